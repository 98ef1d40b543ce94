#include "platform/jpegprogressive.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

extern "C" {
#include <cstdio>
#include <jpeglib.h>
// D_MAX_BLOCKS_IN_MCU, jpeg_natural_order.
#include <jpegint.h>
}

namespace {

// ---- The picture's bytes as markers and segments.

int Byte(const QByteArray& bytes, qint64 at)
{
    return uchar(bytes.at(qsizetype(at)));
}

int Big16(const QByteArray& bytes, qint64 at)
{
    return (Byte(bytes, at) << 8) | Byte(bytes, at + 1);
}

// Where the entropy-coded data from at ends: the marker after it that is not a
// restart marker (or the end of the bytes).
qint64 DataEnd(const QByteArray& bytes, qint64 at)
{
    const char* const data = bytes.constData();
    const qint64 size = bytes.size();
    while (at < size) {
        const void* found = std::memchr(data + at, 0xFF, size_t(size - at));
        if (!found)
            return size;
        qint64 ff = static_cast<const char*>(found) - data;
        while (ff + 1 < size && uchar(data[ff + 1]) == 0xFF)
            ++ff;
        if (ff + 1 >= size)
            return size;
        const int next = uchar(data[ff + 1]);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
            at = ff + 2;
        else
            return ff;
    }
    return size;
}

// Walks the segments after the start of the picture, as libjpeg reads them: take is
// given each marker that has a length, where it lies and that length, and answers
// where the walk goes on (past the segment, or past a scan's data), or -1 to stop.
// Fill and bytes between segments are passed over; the walk ends at the end of the
// picture or where a segment would pass the bytes.
template <typename Take>
void WalkSegments(const QByteArray& bytes, Take take)
{
    const qint64 size = bytes.size();
    qint64 at = 2;
    while (at >= 0 && at + 1 < size) {
        if (Byte(bytes, at) != 0xFF || Byte(bytes, at + 1) == 0xFF) {
            ++at;
            continue;
        }
        const int marker = Byte(bytes, at + 1);
        if (marker == 0xD9)
            break;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        if (at + 4 > size)
            break;
        const qint64 length = Big16(bytes, at + 2);
        if (length < 2 || at + 2 + length > size)
            break;
        at = take(marker, at, length);
    }
}

// False for a table whose counts pass its codes (libjpeg refuses such a table too).
bool BuildHuffman(HuffmanTable* table, const quint8 counts[16], const quint8* values, int count)
{
    *table = HuffmanTable{};
    std::copy(values, values + count, table->values.begin());
    for (int i = 0; i < count; ++i)
        table->most = std::max(table->most, int(values[i]));
    qint32 code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int n = counts[length - 1];
        table->offset[size_t(length)] = index - code;
        for (int i = 0; i < n; ++i, ++code, ++index) {
            // The codes of a length pass what it holds (or take its all-ones code):
            // refused before the code is entered, which would lie past the look-up.
            if (code + 1 >= (qint32(1) << length))
                return false;
            if (length <= kHuffmanLookBits) {
                const int shift = kHuffmanLookBits - length;
                for (int fill = 0; fill < (1 << shift); ++fill)
                    table->look[size_t((code << shift) | fill)] = quint16((length << 8) | values[index]);
            }
        }
        table->maxcode[size_t(length)] = n > 0 ? code - 1 : -1;
        code <<= 1;
    }
    table->maxcode[17] = 0x7FFFFFFF;
    table->defined = true;
    return true;
}

} // namespace

quint64 CoefficientsReadAt(int dctSide)
{
    // libjpeg's inverse DCTs of sides 3, 5, 6 and 7 read the first rows and columns;
    // those of sides 2 and 4 (reduced from the whole transform) its odd ones besides.
    quint32 lines = 0;
    switch (dctSide) {
        case 1: lines = 0x01; break;
        case 2: lines = 0x01 | 0x02 | 0x08 | 0x20 | 0x80; break;
        case 4: lines = 0xFF & ~0x10; break;
        default: lines = (dctSide >= 8 ? 0xFF : (1u << dctSide) - 1); break;
    }
    quint64 mask = 0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            if ((lines >> row & 1) && (lines >> column & 1))
                mask |= quint64(1) << (row * 8 + column);
    return mask;
}

ProgressiveCoefficients::ProgressiveCoefficients(const QByteArray& b, qint64 allowed) : bytes(b), allowedVisits(allowed)
{
    ReadFrame();
}

void ProgressiveCoefficients::ReadFrame()
{
    const qint64 size = bytes.size();
    if (size < 4 || Byte(bytes, 0) != 0xFF || Byte(bytes, 1) != 0xD8)
        return;
    bool frame = false, scanned = false;
    bool broken = false;
    const auto stop = [&broken] {
        broken = true;
        return qint64(-1);
    };
    WalkSegments(bytes, [&](int marker, qint64 at, qint64 length) -> qint64 {
        const qint64 body = at + 4;
        if (marker == 0xDB && !ReadQuant(body, at + 2 + length))
            return stop();
        if (marker == 0xDA) {
            if (!frame || length < 6)
                return stop();
            scanned = true;
            // Each component takes the quantisation table its frame names as its
            // first scan starts, as libjpeg latches it.
            const int count = Byte(bytes, body);
            for (int i = 0; i < count && body + 1 + 2 * i < at + 2 + length; ++i)
                for (Component& c : components)
                    if (c.id == Byte(bytes, body + 1 + 2 * i) && !c.latched) {
                        if (!quantDefined[size_t(c.tq)])
                            return stop();
                        c.quant = quantTables[size_t(c.tq)];
                        c.latched = true;
                    }
            const qint64 bands = body + 1 + 2 * count;
            if (bands + 2 >= at + 2 + length)
                return stop();
            const int ss = Byte(bytes, bands), se = std::min(63, Byte(bytes, bands + 1));
            if (ss > 0 && (Byte(bytes, bands + 2) >> 4) > 0)
                refines = true;
            // The bits of each coefficient a scan leaves to come, as libjpeg
            // records them as the scan starts.
            for (int i = 0; i < count; ++i)
                for (Component& c : components)
                    if (c.id == Byte(bytes, body + 1 + 2 * i))
                        for (int k = ss; k <= se; ++k)
                            c.bitsToCome[size_t(k)] = Byte(bytes, bands + 2) & 15;
            return DataEnd(bytes, at + 2 + length);
        }
        if ((marker == 0xE0 || marker == 0xEE) && !scanned)
            colourMarkers.push_back(bytes.mid(qsizetype(at), qsizetype(2 + length)));
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            if (frame || marker != 0xC2 || length < 8 || Byte(bytes, body) != 8)
                return stop();
            frame = true;
            height = Big16(bytes, body + 1);
            width = Big16(bytes, body + 3);
            const int count = Byte(bytes, body + 5);
            if (count < 1 || count > 4 || length < 8 + 3 * count || width == 0 || height == 0)
                return stop();
            for (int c = 0; c < count; ++c) {
                Component component;
                component.id = Byte(bytes, body + 6 + 3 * c);
                component.h = Byte(bytes, body + 7 + 3 * c) >> 4;
                component.v = Byte(bytes, body + 7 + 3 * c) & 15;
                component.tq = Byte(bytes, body + 8 + 3 * c);
                if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4 || component.tq > 3)
                    return stop();
                hMost = std::max(hMost, component.h);
                vMost = std::max(vMost, component.v);
                components.push_back(std::move(component));
            }
            mcusPerRow = (width + 8 * hMost - 1) / (8 * hMost);
            mcuRows = (height + 8 * vMost - 1) / (8 * vMost);
            int inMcu = 0;
            for (Component& c : components) {
                c.widthInBlocks = ((width * c.h + hMost - 1) / hMost + 7) / 8;
                c.heightInBlocks = ((height * c.v + vMost - 1) / vMost + 7) / 8;
                c.paddedWidth = mcusPerRow * c.h;
                c.paddedHeight = mcuRows * c.v;
                inMcu += c.h * c.v;
            }
            // One interleaved scan of several components holds at most ten blocks
            // an MCU.
            if (components.size() > 1 && inMcu > D_MAX_BLOCKS_IN_MCU)
                return stop();
        }
        return at + 2 + length;
    });
    valid = frame && !broken;
    // A component no scan holds decodes to zero blocks; any table does for them.
    for (Component& c : components)
        if (!c.latched)
            c.quant.fill(1);
    for (size_t c = 0; c < components.size(); ++c)
        KeepFor(int(c), 8);
}

void ProgressiveCoefficients::KeepFor(int index, int dctSide)
{
    Component& c = components[size_t(index)];
    c.keep = CoefficientsReadAt(dctSide);
    c.kept = 0;
    c.keptOrder.clear();
    c.keptNatural.clear();
    c.keptZigzag = 0;
    for (int k = 0; k < 64; ++k) {
        const bool kept = (c.keep >> jpeg_natural_order[k]) & 1;
        c.place[size_t(k)] = quint8(kept ? c.kept : 0);
        c.slot[size_t(k)] = qint8(kept ? c.kept++ : -1);
        if (kept) {
            c.keptOrder.push_back(k);
            c.keptNatural.push_back(jpeg_natural_order[k]);
            c.keptZigzag |= quint64(1) << k;
        }
    }
}

qint64 ProgressiveCoefficients::StoreBytesPerRow() const
{
    qint64 bytesPerRow = 0;
    for (const Component& c : components)
        bytesPerRow += c.paddedWidth * c.v * c.kept * qint64(sizeof(qint16));
    return bytesPerRow;
}

bool ProgressiveCoefficients::Incomplete() const
{
    bool lacking = false;
    for (const Component& c : components) {
        if (c.bitsToCome[0] < 0)
            return false;
        for (int k = 1; k < 10; ++k)
            lacking = lacking || c.bitsToCome[size_t(k)] != 0;
    }
    return lacking;
}

qint64 ProgressiveCoefficients::NonzeroBytes() const
{
    if (!refines)
        return 0;
    qint64 total = 0;
    for (const Component& c : components)
        total += c.paddedWidth * c.paddedHeight * qint64(sizeof(quint64));
    return total;
}

bool ProgressiveCoefficients::Pass(int from, int to)
{
    bandFrom = from;
    bandTo = to;
    for (Component& c : components) {
        if (!c.store.Reset(size_t(qint64(to - from) * c.v * c.paddedWidth * c.kept)))
            return false;
        if (refines && !c.nonzero.Reset(size_t(c.paddedWidth * c.paddedHeight)))
            return false;
    }
    for (HuffmanTable& t : dcTables)
        t.defined = false;
    for (HuffmanTable& t : acTables)
        t.defined = false;
    quantDefined.fill(false);
    restartInterval = 0;
    qint64 passVisits = 0;
    bool broken = false;
    const auto stop = [&broken] {
        broken = true;
        return qint64(-1);
    };
    WalkSegments(bytes, [&](int marker, qint64 at, qint64 length) -> qint64 {
        const qint64 body = at + 4, end = at + 2 + length;
        if ((marker == 0xC4 && !ReadHuffman(body, end)) || (marker == 0xDB && !ReadQuant(body, end)))
            return stop();
        if (marker == 0xDD && length >= 4)
            restartInterval = Big16(bytes, body);
        if (marker == 0xDA) {
            const qint64 dataEnd = DataEnd(bytes, end);
            if (!Scan(body, end, dataEnd, &passVisits))
                return stop();
            return dataEnd;
        }
        return end;
    });
    visits += passVisits;
    return !broken;
}

bool ProgressiveCoefficients::ReadHuffman(qint64 at, qint64 end)
{
    while (at < end) {
        if (at + 17 > end)
            return false;
        const int kind = Byte(bytes, at);
        quint8 counts[16];
        int total = 0;
        for (int i = 0; i < 16; ++i) {
            counts[i] = quint8(Byte(bytes, at + 1 + i));
            total += counts[i];
        }
        if ((kind & 0x0F) > 3 || total > 256 || at + 17 + total > end)
            return false;
        quint8 values[256];
        for (int i = 0; i < total; ++i)
            values[i] = quint8(Byte(bytes, at + 17 + i));
        // A table whose codes pass their lengths fails only the scan that uses it,
        // as libjpeg builds a table only for a scan.
        HuffmanTable& table = (kind >> 4) ? acTables[size_t(kind & 3)] : dcTables[size_t(kind & 3)];
        BuildHuffman(&table, counts, values, total);
        at += 17 + total;
    }
    return true;
}

bool ProgressiveCoefficients::ReadQuant(qint64 at, qint64 end)
{
    while (at < end) {
        const int kind = Byte(bytes, at);
        const int precision = kind >> 4, index = kind & 0x0F;
        const qint64 count = precision ? 128 : 64;
        if (index > 3 || at + 1 + count > end)
            return false;
        std::array<quint16, 64>& table = quantTables[size_t(index)];
        for (int k = 0; k < 64; ++k)
            table[size_t(k)] = quint16(precision ? Big16(bytes, at + 1 + 2 * k) : Byte(bytes, at + 1 + k));
        quantDefined[size_t(index)] = true;
        at += 1 + count;
    }
    return true;
}


void ProgressiveCoefficients::Release()
{
    for (Component& c : components) {
        c.store.Reset(0);
        c.nonzero.Reset(0);
    }
}
