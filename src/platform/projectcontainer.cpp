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
} // namespace

void ProjectContainer::SetCell(int row, const QByteArray& bytes)
{
    if (RowInRange(row))
        cells_[size_t(CellIndex(row))] = bytes;
}

QByteArray ProjectContainer::Cell(int row) const
{
    return RowInRange(row) ? cells_[size_t(CellIndex(row))] : QByteArray();
}

QByteArray ProjectContainer::TakeCell(int row)
{
    return RowInRange(row) ? std::exchange(cells_[size_t(CellIndex(row))], QByteArray()) : QByteArray();
}

QByteArray ProjectContainer::ToBytes() const
{
    qsizetype total = kMagic.size() + 8;
    for (const QByteArray& cell : cells_)
        total += 4 + cell.size();
    QByteArray out;
    out.reserve(total);
    out.append(kMagic);
    AppendUint32(out, kRows);
    AppendUint32(out, kColumns);
    for (const QByteArray& cell : cells_) {
        AppendUint32(out, uint32_t(cell.size()));
        out.append(cell);
    }
    return out;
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
    constexpr qsizetype kStart = 12;
    if (bytes.size() < kStart || !bytes.startsWith(kMagic) || GetUint(bytes.constData() + 4, 4) != uint64_t(ProjectContainer::kRows) ||
        GetUint(bytes.constData() + 8, 4) != uint64_t(ProjectContainer::kColumns))
        return std::nullopt;
    CellSpans spans;
    qsizetype at = kStart;
    for (CellSpan& span : spans) {
        if (bytes.size() - at < 4)
            return std::nullopt;
        const uint64_t size = GetUint(bytes.constData() + at, 4);
        at += 4;
        if (size > uint64_t(bytes.size() - at))
            return std::nullopt;
        span = {at, qsizetype(size)};
        at += qsizetype(size);
    }
    if (at != bytes.size())
        return std::nullopt;
    return spans;
}

} // namespace

bool ProjectContainer::FromBytes(const QByteArray& bytes)
{
    const std::optional<CellSpans> spans = FindCells(bytes);
    if (!spans)
        return false;
    for (int i = 0; i < kCellCount; ++i)
        cells_[size_t(i)] = bytes.mid((*spans)[size_t(i)].at, (*spans)[size_t(i)].size);
    return true;
}

bool ProjectContainer::FromBytes(QByteArray&& bytes)
{
    QByteArray held = std::move(bytes);
    // Bytes shared with another QByteArray cannot be cut to a cell without copying.
    if (!held.isDetached())
        return FromBytes(std::as_const(held));
    const std::optional<CellSpans> spans = FindCells(held);
    if (!spans)
        return false;
    const auto largest =
        std::max_element(spans->begin(), spans->end(), [](CellSpan a, CellSpan b) { return a.size < b.size; });
    for (int i = 0; i < kCellCount; ++i)
        if (&(*spans)[size_t(i)] != &*largest)
            cells_[size_t(i)] = held.mid((*spans)[size_t(i)].at, (*spans)[size_t(i)].size);
    if (largest->size == 0) {
        cells_[size_t(largest - spans->begin())].clear();
        return true;
    }
    // Dropping the front of a buffer held alone only moves where it starts.
    held.remove(0, largest->at);
    held.truncate(largest->size);
    cells_[size_t(largest - spans->begin())] = std::move(held);
    return true;
}

bool OpenProjectFile(const QByteArray& sealed, int algorithm, ProjectContainer& container)
{
    bool ok = false;
    QByteArray plain = DecipherProject(sealed, algorithm, &ok);
    return ok && container.FromBytes(std::move(plain));
}

bool OpenProjectFile(QByteArray&& sealed, int algorithm, ProjectContainer& container)
{
    bool ok = false;
    QByteArray plain = DecipherProject(std::move(sealed), algorithm, &ok);
    return ok && container.FromBytes(std::move(plain));
}
