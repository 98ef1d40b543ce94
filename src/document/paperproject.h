#pragma once
// Paper project files (".vtb"): the card as an element table inside the project
// container, enciphered as a whole under the paper algorithm.
//
// Container cells (column 1, ProjectCell):
//   kTableCell     the element table image (PaperDatabase, one row per element, bottom first)
//   kMemoCell      the table's memo image
//   kPreviewCell   the preview picture, JPEG fitted into 180 x 180
//   kCardSizeCell  the card size text, "9.0*5.5cm", "9.0*5.4cm" or "5.5*9.0cm" (no terminator)
//
// This module only builds and reads bytes; asking for names and folders, writing
// and messages are the shell's (shell/projectfiles.h).
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "document/element.h"
#include "platform/bounds.h"
#include "platform/projectcontainer.h"
#include "platform/tablestore.h"

// The 19 columns of the element table in their order. Tables of the first 18
// (without 修改图像数据) are read as well.
const std::vector<TableField>& PaperDatabaseFields();

// The container of the file: the four cells; nothing when the card does not fit
// the table (a text longer than its column, more than kMostPaperElements elements).
std::optional<ProjectContainer> PaperProjectContainer(const ElementVector& elements, const QString& cardSize,
                                                      const QByteArray& previewJpeg);
// The size of that container's stored form with a preview of previewBytes bytes,
// worked out from the card without making the container (no picture's bytes are
// copied); nothing when the card does not fit the table.
std::optional<qint64> PaperProjectStoredSize(const ElementVector& elements, const QString& cardSize,
                                             qint64 previewBytes);
// Writes the file of the card at path as WriteProjectFile writes, with the preview
// makePreview gives. A card whose file would pass ProjectFileLimit() is refused
// (TooLarge, the file at path as it was) from that size, before its table is built,
// and before makePreview is asked when the card's own cells already pass the limit.
SaveOutcome WritePaperProjectFile(const QString& path, const ElementVector& elements, const QString& cardSize,
                                  const std::function<QByteArray()>& makePreview);
// The whole enciphered file; empty when the card does not fit the table, or when the
// file would pass ProjectFileLimit().
QByteArray BuildPaperProjectFile(const ElementVector& elements, const QString& cardSize, const QByteArray& previewJpeg);

// Reads a whole file; false, with elements and cardSize untouched, when anything
// fails a check (cipher, container, table, column types, element count, card size).
// Bytes handed over (moved in) are deciphered where they lie, each stage letting go of
// what the next took over, so the read holds them at most twice; bytes the caller
// keeps are first copied once.
bool ReadPaperProjectFile(QByteArray fileBytes, ElementVector& elements, QString& cardSize);

// The plain container the file enciphers.
QByteArray BuildPaperProjectContainer(const ElementVector& elements, const QString& cardSize,
                                      const QByteArray& previewJpeg);

// The preview a project file carries for the open card (gElements, gCardSize): the
// whole card fitted into 180 x 180, JPEG at quality 80. Empty when the card size is
// unknown. Its pictures are made and waited for: on the pool, or in tests.
QByteArray RenderProjectPreview();
// The same for a copy of a card whose whole rectangle is card (WholeCardRect): any
// thread.
QByteArray RenderProjectPreview(const ElementVector& elements, const CardRect& card);
