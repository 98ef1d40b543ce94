#include "platform/projectcontainer.h"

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

bool ProjectContainer::FromBytes(const QByteArray& bytes)
{
    ByteReader in(bytes);
    if (in.Bytes(4) != kMagic || in.Uint32() != kRows || in.Uint32() != kColumns)
        return false;
    std::array<QByteArray, kRows * kColumns> cells;
    for (QByteArray& cell : cells)
        cell = in.Bytes(in.Uint32());
    if (!in.ok() || !in.atEnd())
        return false;
    cells_ = std::move(cells);
    return true;
}

bool OpenProjectFile(const QByteArray& sealed, int algorithm, ProjectContainer& container)
{
    bool ok = false;
    const QByteArray plain = DecipherProject(sealed, algorithm, &ok);
    return ok && container.FromBytes(plain);
}
