#include "platform/projectcontainer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/bytefields.h"
#include "platform/projectcipher.h"

namespace {
const QByteArray kMagic = QByteArrayLiteral("SDTW");

int CellIndex(int row)
{
    return (row - 1) * ProjectContainer::kColumns; // column 1 of the row
}

bool RowInRange(int row)
{
    return row >= 1 && row <= ProjectContainer::kRows;
}

qint64 PiecesSize(const QByteArrayList& pieces)
{
    qint64 size = 0;
    for (const QByteArray& piece : pieces)
        size += piece.size();
    return size;
}

// The pieces as one byte string: the piece itself when there is one.
QByteArray Joined(QByteArrayList pieces)
{
    return pieces.size() == 1 ? std::move(pieces.front()) : pieces.join();
}

} // namespace

void ProjectContainer::SetCell(int row, const QByteArray& bytes)
{
    SetCellPieces(row, bytes.isEmpty() ? QByteArrayList() : QByteArrayList{bytes});
}

void ProjectContainer::SetCellPieces(int row, QByteArrayList pieces)
{
    if (RowInRange(row))
        cells_[size_t(CellIndex(row))] = std::move(pieces);
}

QByteArray ProjectContainer::Cell(int row) const
{
    return RowInRange(row) ? Joined(cells_[size_t(CellIndex(row))]) : QByteArray();
}

QByteArray ProjectContainer::TakeCell(int row)
{
    return RowInRange(row) ? Joined(std::exchange(cells_[size_t(CellIndex(row))], QByteArrayList())) : QByteArray();
}

qint64 ProjectContainer::StoredSize() const
{
    qint64 cellBytes = 0;
    for (const QByteArrayList& cell : cells_)
        cellBytes += PiecesSize(cell);
    return StoredSizeHolding(cellBytes);
}

qint64 ProjectContainer::StoredSizeHolding(qint64 cellBytes)
{
    // The magic, the grid size, and a length before every cell.
    return kMagic.size() + 8 + 4 * kRows * kColumns + cellBytes;
}

QByteArray ProjectContainer::ToBytes() const
{
    QByteArray out;
    out.reserve(qsizetype(StoredSize()));
    AppendTo(out);
    return out;
}

void ProjectContainer::AppendTo(QByteArray& out) const
{
    ForEachPiece([&](QByteArrayView piece) { out.append(piece); });
}

void ProjectContainer::ForEachPiece(const std::function<void(QByteArrayView piece)>& take) const
{
    QByteArray start = kMagic;
    AppendUint32(start, kRows);
    AppendUint32(start, kColumns);
    take(start);
    for (const QByteArrayList& cell : cells_) {
        QByteArray length;
        AppendUint32(length, uint32_t(PiecesSize(cell)));
        take(length);
        for (const QByteArray& piece : cell)
            take(piece);
    }
}

namespace {

constexpr int kCellCount = ProjectContainer::kRows * ProjectContainer::kColumns;

// Where a cell's bytes lie in the stored form.
struct CellSpan {
    qsizetype at = 0;
    qsizetype size = 0;
};
using CellSpans = std::array<CellSpan, kCellCount>;

// Where every cell lies in bytes; nothing when bytes are not a whole container
// (magic, grid size, a length past the bytes that remain, bytes after the last cell).
std::optional<CellSpans> FindCells(const QByteArray& bytes)
{
    ByteReader in(bytes);
    if (in.Bytes(4) != kMagic || in.Uint32() != ProjectContainer::kRows || in.Uint32() != ProjectContainer::kColumns)
        return std::nullopt;
    CellSpans spans;
    for (CellSpan& span : spans) {
        const uint32_t size = in.Uint32();
        span = {in.Skip(size), qsizetype(size)};
    }
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return spans;
}

} // namespace

bool ProjectContainer::FromBytes(QByteArray bytes)
{
    const std::optional<CellSpans> spans = FindCells(bytes);
    if (!spans)
        return false;
    // Bytes shared with another QByteArray cannot be cut to a cell without copying:
    // every cell is then copied out of them.
    const bool heldAlone = bytes.isDetached();
    const auto bySize = [](CellSpan a, CellSpan b) { return a.size < b.size; };
    const size_t largest = size_t(std::max_element(spans->begin(), spans->end(), bySize) - spans->begin());
    for (size_t i = 0; i < cells_.size(); ++i)
        if (i != largest || !heldAlone)
            cells_[i] = (*spans)[i].size ? QByteArrayList{bytes.mid((*spans)[i].at, (*spans)[i].size)} : QByteArrayList();
    if (heldAlone) {
        // The largest cell keeps the buffer: dropping the front of a buffer held alone
        // only moves where it starts, and cutting its end moves nothing.
        bytes.remove(0, (*spans)[largest].at);
        bytes.truncate((*spans)[largest].size);
        cells_[largest] = bytes.isEmpty() ? QByteArrayList() : QByteArrayList{std::move(bytes)};
    }
    return true;
}

bool ProjectFileFits(qint64 storedSize)
{
    return SealedProjectSize(storedSize) <= ProjectFileLimit();
}

QByteArray SealProjectContainer(const ProjectContainer& container, int algorithm)
{
    const qint64 stored = container.StoredSize();
    if (!ProjectFileFits(stored))
        return {};
    return EncipherProject(qsizetype(stored), [&](QByteArray& out) { container.AppendTo(out); }, algorithm);
}

SaveOutcome WriteProjectFile(const QString& path, const ProjectContainer& container, int algorithm)
{
    const qint64 stored = container.StoredSize();
    if (!ProjectFileFits(stored))
        return SaveOutcome::TooLarge;
    // Enciphered a part at a time straight into the file: made whole first, the file
    // took fresh memory of its size, and a first save of a card of photos spent most
    // of its time having the system hand that memory over.
    const bool written = WriteFileAtomically(path, [&](const PartWriter& write) {
        return EncipherProjectInParts(
            stored, [&](const PlainSink& take) { container.ForEachPiece(take); }, algorithm, write);
    });
    return written ? SaveOutcome::Saved : SaveOutcome::Failed;
}

QByteArray ReadProjectFile(const QString& path, bool* ok)
{
    return ReadWholeFile(path, ok, ProjectFileLimit(), SealedProjectStart());
}

bool OpenProjectFile(QByteArray sealed, int algorithm, ProjectContainer& container)
{
    bool ok = false;
    QByteArray plain = DecipherProject(std::move(sealed), algorithm, &ok);
    return ok && container.FromBytes(std::move(plain));
}
