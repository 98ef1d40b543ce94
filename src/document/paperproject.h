#pragma once
// Paper project files (".vtb"): the card as an element table inside the project
// container, enciphered as a whole under the paper algorithm.
//
// Container cells (column 1):
//   1  the element table image (PaperDatabase, one row per element, bottom first)
//   2  the table's memo image
//   3  the preview picture, JPEG fitted into 180 x 180
//   4  the card size text, "9.0*5.5cm", "9.0*5.4cm" or "5.5*9.0cm" (no terminator)
#include <QByteArray>
#include <functional>
#include <QString>
#include <vector>

#include "document/element.h"
#include "platform/tablestore.h"

// The 19 columns of the element table in their order. Tables of the first 18
// (without 修改图像数据) are read as well.
const std::vector<TableField>& PaperDatabaseFields();

// The whole enciphered file; empty when the card does not fit the table (a text
// longer than its column).
QByteArray BuildPaperProjectFile(const ElementVector& elements, const QString& cardSize,
                                 const QByteArray& previewJpeg);
// The most elements a paper card holds. No card drawn by hand comes near; a file
// with more is damaged or made to exhaust memory and is refused as damaged.
inline constexpr int kMostPaperElements = 1000;

// Reads a whole file; false, with elements and cardSize untouched, when anything
// fails a check (cipher, container, table, column types, element count, card size).
bool ReadPaperProjectFile(const QByteArray& fileBytes, ElementVector& elements, QString& cardSize);

// The same two steps on the plain container, before the cipher and after it.
QByteArray BuildPaperProjectContainer(const ElementVector& elements, const QString& cardSize,
                                      const QByteArray& previewJpeg);
bool ReadPaperProjectContainer(const QByteArray& containerBytes, ElementVector& elements, QString& cardSize);

// Asks before an existing file is replaced; true when the file may be written.
// The shell installs its overwrite prompt at start-up; until then a plain 是/否
// question asks.
bool AskOverwrite(const QString& path);
using OverwriteQuestion = std::function<bool(const QString& path)>;
void SetOverwriteQuestion(OverwriteQuestion question);

// Asks for a name and a folder, writes the project of the open card with a preview
// of the whole card, and tells the user the outcome.
void SavePaperProject();
// Opens the project at path into the open card and redraws the whole card. A file
// that fails any check shows a message and leaves the open card as it was; returns
// whether the card changed.
bool LoadPaperProject(const QString& path);

// The message shown for a file that is not a readable paper project.
inline const QString kDamagedProjectMessage = QStringLiteral("文件已损坏或不是名片项目文件");
