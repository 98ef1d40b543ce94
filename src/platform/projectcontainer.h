#pragma once
// The project container: a grid of 5 x 10 cells, each a byte string, kept in one
// file. Paper and electronic projects use column 1 of rows 1..4.
//
// Stored form (all integers 32-bit little-endian):
//   "SDTW", rows (5), columns (10),
//   then every cell row by row: its length, then its bytes.
// A load checks the magic, the grid size, every length against the bytes that
// remain, and that nothing trails the last cell.
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <array>
#include <functional>

#include "platform/files.h"

// The cells a project file uses, in column 1.
enum ProjectCell : int {
    kTableCell = 1,    // the element table image
    kMemoCell = 2,     // the table's memo image
    kPreviewCell = 3,  // the preview picture (JPEG)
    kCardSizeCell = 4, // the card size text
};

class ProjectContainer {
public:
    static constexpr int kRows = 5;
    static constexpr int kColumns = 10;

    // Cell (row, 1), row 1..5; other rows are ignored (set) or empty (get).
    void SetCell(int row, const QByteArray& bytes);
    // The same with the cell's bytes given as pieces in order, kept as they are (a
    // table's memo image with the photos it shares, see TableStore::MemoPieces): the
    // stored form is written from them, so they are copied once, into it.
    void SetCellPieces(int row, QByteArrayList pieces);
    QByteArray Cell(int row) const;
    // Hands cell (row, 1) over and leaves it empty, so the container lets go of it.
    QByteArray TakeCell(int row);

    // The size of ToBytes(), known without making them.
    qint64 StoredSize() const;
    // The size ToBytes() has when the cells hold cellBytes bytes together.
    static qint64 StoredSizeHolding(qint64 cellBytes);
    QByteArray ToBytes() const;
    // Appends the same bytes to out.
    void AppendTo(QByteArray& out) const;
    // Hands take the same bytes in pieces, in order, without making them whole.
    void ForEachPiece(const std::function<void(QByteArrayView piece)>& take) const;
    // Replaces the contents with the container held in bytes; on any fault
    // returns false and keeps the contents as they were. Bytes handed over (moved in,
    // held nowhere else): the largest cell keeps their buffer (its bytes are not
    // copied, only where the buffer starts and ends moves) and the others are copied
    // out of it, so the container holds the bytes about once.
    bool FromBytes(QByteArray bytes);

private:
    std::array<QByteArrayList, kRows * kColumns> cells_; // each cell's pieces, in order
};

// Whether the project file of a container of storedSize bytes stays within
// ProjectFileLimit(), so that every reader takes it.
bool ProjectFileFits(qint64 storedSize);

// The whole project file of container enciphered under algorithm; empty when the
// file would pass ProjectFileLimit() (no reader would take it) or the cipher cannot
// start. The size is checked before any bytes are made.
QByteArray SealProjectContainer(const ProjectContainer& container, int algorithm);
// Writes that file at path as WriteFileAtomically writes; TooLarge, with nothing
// written and the file at path as it was, when it would pass ProjectFileLimit().
SaveOutcome WriteProjectFile(const QString& path, const ProjectContainer& container, int algorithm);

// Reads the project file at path (.vtb or .vte) as every reader of project files
// does: within ProjectFileLimit(), and refused from its first bytes, before the rest
// is read, when it does not start as an enciphered project file. ok tells whether it
// was read.
QByteArray ReadProjectFile(const QString& path, bool* ok = nullptr);

// Deciphers a whole project file under algorithm (see projectcipher.h) and opens the
// container it holds; false, with container untouched, when either step fails.
// Bytes handed over are deciphered where they lie.
bool OpenProjectFile(QByteArray sealed, int algorithm, ProjectContainer& container);
