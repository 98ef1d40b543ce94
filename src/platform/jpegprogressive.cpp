#include "platform/jpegprogressive.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/decodewanted.h"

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

int Extend(int value, int size)
{
    return size == 0 ? 0 : (value < (1 << (size - 1)) ? value - (1 << size) + 1 : value);
}

} // namespace

// ---- Bits of entropy-coded data, stuffed zeros taken out, ended at a marker: past it
// zero bits (as libjpeg supplies them), and reading any of those marks the data
// starved.
class ScanBits {
public:
    ScanBits(const uchar* at, const uchar* end) : p_(at), end_(end) {}

    unsigned Peek(int count)
    {
        if (n_ < count)
            Fill();
        return unsigned(buf_ >> (64 - count));
    }
    void Skip(int count)
    {
        buf_ <<= count;
        n_ -= count;
        if (n_ < padded_) {
            starved_ = true;
            padded_ = n_;
        }
    }
    int Get(int count)
    {
        if (count == 0)
            return 0;
        const unsigned value = Peek(count);
        Skip(count);
        return int(value);
    }

    int Decode(const HuffmanTable& table)
    {
        const unsigned look = table.look[Peek(kHuffmanLookBits)];
        if (look != 0) {
            Skip(int(look >> 8));
            return int(look & 0xFF);
        }
        const unsigned code16 = Peek(16);
        for (int length = kHuffmanLookBits + 1; length <= 16; ++length) {
            const qint32 code = qint32(code16 >> (16 - length));
            if (code <= table.maxcode[size_t(length)]) {
                Skip(length);
                return table.values[size_t(code + table.offset[size_t(length)])];
            }
        }
        Skip(16); // no such code: damaged data, read as libjpeg reads it (a zero)
        return 0;
    }
    // A symbol of table and the bits after it its low four bits count, as the value
    // they code (a DC difference, or an AC coefficient after a run of zeros).
    int DecodeValue(const HuffmanTable& table, int* symbol = nullptr)
    {
        int length = 0;
        const int decoded = LookUp(table, &length);
        const int size = decoded & 15;
        const int raw = size == 0 ? 0 : int((buf_ << length) >> (64 - size));
        Skip(length + size);
        if (symbol)
            *symbol = decoded;
        return Extend(raw, size);
    }
    // A symbol of table and, where its low four bits are not zero, the bit after it
    // into bit (a refinement scan's new coefficient and its sign).
    int DecodeAndBit(const HuffmanTable& table, int* bit)
    {
        int length = 0;
        const int decoded = LookUp(table, &length);
        const int more = (decoded & 15) != 0 ? 1 : 0;
        *bit = int((buf_ >> (63 - length)) & 1) & more;
        Skip(length + more);
        return decoded;
    }
    bool Starved() const { return starved_; }
    // At a restart point: the bits left dropped, the marker there read. True when it
    // is a restart marker, after which the data goes on.
    bool Restart()
    {
        buf_ = 0;
        n_ = padded_ = 0;
        atMarker_ = false;
        while (p_ < end_ && *p_ != 0xFF)
            ++p_; // bytes before the marker, which libjpeg passes over too
        while (p_ + 1 < end_ && p_[1] == 0xFF)
            ++p_;
        if (p_ + 1 < end_ && p_[1] >= 0xD0 && p_[1] <= 0xD7) {
            p_ += 2;
            starved_ = false;
            return true;
        }
        starved_ = true;
        atMarker_ = true;
        return false;
    }

private:
    // The symbol of table the buffer starts with, and its code's length, the buffer
    // holding 32 bits or more (a code and the bits after it) once it is read.
    int LookUp(const HuffmanTable& table, int* length)
    {
        if (n_ < 32)
            Fill();
        const unsigned look = table.look[size_t(buf_ >> (64 - kHuffmanLookBits))];
        if (look != 0) {
            *length = int(look >> 8);
            return int(look & 0xFF);
        }
        int decoded = 0;
        LongCode(table, length, &decoded);
        return decoded;
    }
    // A code longer than the look-up takes, from the buffer (holding 16 bits or more):
    // its length and symbol; none (16 bits, a zero) for damaged data, read as libjpeg
    // reads it.
    void LongCode(const HuffmanTable& table, int* length, int* decoded) const
    {
        const qint32 code16 = qint32(buf_ >> 48);
        for (int l = kHuffmanLookBits + 1; l <= 16; ++l) {
            const qint32 code = code16 >> (16 - l);
            if (code <= table.maxcode[size_t(l)]) {
                *length = l;
                *decoded = table.values[size_t(code + table.offset[size_t(l)])];
                return;
            }
        }
        *length = 16;
        *decoded = 0;
    }

    void Fill()
    {
        // Eight bytes at once where none of them is 0xFF (a stuffed byte or a marker).
        if (!atMarker_ && end_ - p_ >= 8) {
            quint64 word;
            std::memcpy(&word, p_, 8);
            const quint64 inverted = ~word;
            if (((inverted - 0x0101010101010101ULL) & ~inverted & 0x8080808080808080ULL) == 0) {
                word = qFromBigEndian(word);
                const int take = (64 - n_) >> 3;
                const int bits = take * 8;
                const quint64 top = bits == 64 ? word : word >> (64 - bits) << (64 - bits);
                buf_ |= top >> n_;
                n_ += bits;
                p_ += take;
                return;
            }
        }
        while (n_ <= 56) {
            // Plain data bytes, taken straight.
            while (n_ <= 56 && p_ < end_ && *p_ != 0xFF && !atMarker_) {
                buf_ |= quint64(*p_++) << (56 - n_);
                n_ += 8;
            }
            if (n_ > 56)
                break;
            unsigned byte = 0;
            if (!atMarker_) {
                if (p_ >= end_) {
                    atMarker_ = true;
                } else {
                    byte = *p_;
                    if (byte != 0xFF) {
                        ++p_;
                    } else {
                        const uchar* q = p_ + 1;
                        while (q < end_ && *q == 0xFF)
                            ++q;
                        if (q < end_ && *q == 0) {
                            p_ = q + 1;
                        } else {
                            atMarker_ = true;
                            byte = 0;
                        }
                    }
                }
            }
            if (atMarker_)
                padded_ += 8;
            buf_ |= quint64(byte) << (56 - n_);
            n_ += 8;
        }
    }

    const uchar* p_;
    const uchar* end_;
    quint64 buf_ = 0;
    int n_ = 0;
    int padded_ = 0;
    bool atMarker_ = false;
    bool starved_ = false;
};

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

bool ProgressiveCoefficients::Scan(qint64 at, qint64 end, qint64 dataEnd, qint64* passVisits)
{
    if (at >= end)
        return false;
    const int count = Byte(bytes, at);
    if (count < 1 || count > 4 || at + 1 + 2 * count + 3 > end)
        return false;
    std::vector<Component*> members;
    for (int i = 0; i < count; ++i) {
        const int id = Byte(bytes, at + 1 + 2 * i), tables = Byte(bytes, at + 2 + 2 * i);
        Component* found = nullptr;
        for (Component& c : components)
            if (c.id == id)
                found = &c;
        if (!found || std::find(members.begin(), members.end(), found) != members.end())
            return false;
        found->dc = &dcTables[size_t((tables >> 4) & 3)];
        found->ac = &acTables[size_t(tables & 3)];
        if ((tables >> 4) > 3 || (tables & 15) > 3)
            return false;
        members.push_back(found);
    }
    const qint64 bands = at + 1 + 2 * count;
    const int ss = Byte(bytes, bands), se = Byte(bytes, bands + 1);
    const int ah = Byte(bytes, bands + 2) >> 4, al = Byte(bytes, bands + 2) & 15;
    // The progressions libjpeg reads.
    if (ss == 0 ? se != 0 : (se < ss || se > 63 || count != 1))
        return false;
    if ((ah != 0 && al != ah - 1) || al > 13)
        return false;
    int inMcu = 0;
    for (Component* c : members) {
        inMcu += count == 1 ? 1 : c->h * c->v;
        // A DC difference has at most 15 bits.
        if (ss == 0 && ah == 0 && (!c->dc->defined || c->dc->most > 15))
            return false;
        if (ss > 0 && !c->ac->defined)
            return false;
        c->dcPrediction = 0;
    }
    if (inMcu > D_MAX_BLOCKS_IN_MCU)
        return false;
    eobRun = 0;
    ScanBits reader(reinterpret_cast<const uchar*>(bytes.constData()) + end,
                     reinterpret_cast<const uchar*>(bytes.constData()) + dataEnd);
    const qint64 mcus = count == 1 ? members[0]->widthInBlocks * members[0]->heightInBlocks : mcusPerRow * mcuRows;
    *passVisits += mcus * inMcu;
    if (*passVisits > allowedVisits)
        return false;
    const Kind kind = ss == 0 ? (ah == 0 ? Kind::FirstDc : Kind::RefineDc) : (ah == 0 ? Kind::FirstAc : Kind::RefineAc);
    if (count == 1)
        return OneComponent(reader, *members[0], kind, ss, se, al);
    // Several components: a scan of their DC coefficients, MCU by MCU.
    qint64 toRestart = restartInterval;
    for (qint64 row = 0; row < mcuRows; ++row) {
        // A picture no one waits for any more (the program ending, a newer size
        // asked for) stops between rows of blocks.
        if (row % 16 == 0 && !DecodeStillWanted())
            return false;
        for (qint64 column = 0; column < mcusPerRow; ++column) {
            if (restartInterval > 0 && toRestart-- == 0) {
                toRestart = restartInterval - 1;
                reader.Restart();
                eobRun = 0;
                for (Component* c : members)
                    c->dcPrediction = 0;
            }
            if (reader.Starved()) {
                if (restartInterval == 0)
                    return true;
                continue;
            }
            for (Component* c : members)
                for (int y = 0; y < c->v; ++y)
                    for (int x = 0; x < c->h; ++x)
                        Block(reader, *c, Kept(*c, row * c->v + y, column * c->h + x), nullptr, kind, ss, se, al);
        }
    }
    return true;
}

namespace {

// The bits of a mask below n (zigzag indices; n from 0 to 64).
inline quint64 BitsBelow(int n)
{
    return ((quint64(1) << (n & 63)) - 1) | (quint64(0) - quint64(n >> 6));
}

// Of each byte, the places of its set bits, lowest first.
constexpr std::array<std::array<quint8, 8>, 256> MakeBitPlaces()
{
    std::array<std::array<quint8, 8>, 256> places{};
    for (int byte = 0; byte < 256; ++byte) {
        int n = 0;
        for (int bit = 0; bit < 8; ++bit)
            if ((byte >> bit) & 1)
                places[size_t(byte)][size_t(n++)] = quint8(bit);
    }
    return places;
}
constexpr std::array<std::array<quint8, 8>, 256> kBitPlaces = MakeBitPlaces();

// The place of the set bit of x that has skip set bits below it, or 64 where x has
// fewer. Without branches on the bits (a run's end in a refinement scan is where
// they would be least foreseeable): the set bits of each byte counted at once, and
// of the bytes up to each by a multiplication.
inline int SetBitAfter(quint64 x, int skip)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    quint64 counts = x - ((x >> 1) & 0x5555555555555555ULL);
    counts = (counts & 0x3333333333333333ULL) + ((counts >> 2) & 0x3333333333333333ULL);
    counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    const quint64 upTo = counts * kOnes; // byte i: the set bits of bytes 0 to i
    const quint64 reached = ((upTo | kHigh) - quint64(skip + 1) * kOnes) & kHigh;
    if (reached == 0)
        return 64;
    const int byte = __builtin_ctzll(reached) >> 3;
    const int before = int(((upTo << 8) >> (8 * byte)) & 0xFF);
    return 8 * byte + kBitPlaces[size_t((x >> (8 * byte)) & 0xFF)][size_t(skip - before)];
}

} // namespace

// A scan of one component, block by block across its rows. Where a run of blocks
// holds nothing more in the band (an end-of-band run), a first scan passes over them
// at once, and a refinement scan only corrects what its blocks hold already.
bool ProgressiveCoefficients::OneComponent(ScanBits& reader, Component& c, Kind kind, int ss, int se, int al)
{
    const quint64 band = BitsBelow(se + 1) & ~BitsBelow(ss);
    const int p1 = 1 << al;
    const qint64 across = c.widthInBlocks;
    const qint64 first = qint64(bandFrom) * c.v, last = qint64(bandTo) * c.v;
    // Where the blocks outside the band are decoded to.
    std::array<qint16, 64> aside{};
    qint64 toRestart = restartInterval;
    for (qint64 row = 0; row < c.heightInBlocks; ++row) {
        // A picture no one waits for any more (the program ending, a newer size
        // asked for) stops between rows of blocks.
        if (row % 16 == 0 && !DecodeStillWanted())
            return false;
        qint16* keptRow = row >= first && row < last ? &c.store[size_t((row - first) * c.paddedWidth * c.kept)] : nullptr;
        quint64* nonzeroRow = c.nonzero.empty() ? nullptr : &c.nonzero[size_t(row * c.paddedWidth)];
        for (qint64 column = 0; column < across; ++column) {
            if (restartInterval > 0 && toRestart-- == 0) {
                toRestart = restartInterval - 1;
                reader.Restart();
                eobRun = 0;
                c.dcPrediction = 0;
            }
            if (reader.Starved()) {
                if (restartInterval == 0)
                    return true;
                continue;
            }
            qint16* kept = keptRow ? keptRow + column * c.kept : aside.data();
            quint64* nonzero = nonzeroRow ? nonzeroRow + column : nullptr;
            if (eobRun > 0 && kind == Kind::FirstAc) {
                // This block and those after it in the run, within the row and
                // before the next restart.
                qint64 passed = std::min<qint64>(eobRun, across - column);
                if (restartInterval > 0)
                    passed = std::min(passed, toRestart + 1);
                eobRun -= int(passed);
                column += passed - 1;
                if (restartInterval > 0)
                    toRestart -= passed - 1;
                continue;
            }
            if (eobRun > 0 && kind == Kind::RefineAc) {
                if (nonzero && (*nonzero & band) != 0)
                    Correct(reader, c, kept, *nonzero & band, p1);
                --eobRun;
                continue;
            }
            Block(reader, c, kept, nonzero, kind, ss, se, al);
        }
    }
    return true;
}

inline void ProgressiveCoefficients::Block(ScanBits& reader, Component& c, qint16* kept, quint64* nonzero, Kind kind,
                                           int ss, int se, int al)
{
    switch (kind) {
        case Kind::FirstDc: {
            const int diff = reader.DecodeValue(*c.dc);
            c.dcPrediction = int(unsigned(c.dcPrediction) + unsigned(diff));
            if (kept)
                kept[0] = qint16(unsigned(c.dcPrediction) << al);
            return;
        }
        case Kind::RefineDc: {
            const int bit = reader.Get(1);
            if (kept)
                kept[0] = qint16(kept[0] | (bit << al));
            return;
        }
        case Kind::FirstAc: FirstAc(reader, c, kept, nonzero, ss, se, al); return;
        case Kind::RefineAc: RefineAc(reader, c, kept, nonzero, ss, se, al); return;
    }
}

// Whether the coefficient is kept is no branch: one not kept leaves the block's DC,
// in its place, as it is.
inline void ProgressiveCoefficients::Set(Component& c, qint16* kept, quint64* nonzero, int k, qint16 value)
{
    k = std::min(k, 63);
    qint16& cell = kept[c.place[size_t(k)]];
    const int keep = -int((c.keptZigzag >> k) & 1);
    cell = qint16(cell + ((value - cell) & keep));
    *nonzero |= quint64(value != 0) << k;
}

void ProgressiveCoefficients::FirstAc(ScanBits& reader, Component& c, qint16* kept, quint64* nonzero, int ss, int se,
                                      int al)
{
    if (eobRun > 0) {
        --eobRun;
        return;
    }
    quint64 made = 0;
    for (int k = ss; k <= se; ++k) {
        int symbol = 0;
        const int value = reader.DecodeValue(*c.ac, &symbol);
        const int run = symbol >> 4;
        if ((symbol & 15) != 0) {
            k += run;
            Set(c, kept, &made, k, qint16(unsigned(value) << al));
        } else if (run == 15) {
            k += 15;
        } else {
            eobRun = 1 << run;
            if (run != 0)
                eobRun += reader.Get(run);
            --eobRun;
            break;
        }
    }
    if (nonzero)
        *nonzero |= made;
}

// The coefficients of mask (each made nonzero by an earlier scan) get a correction bit
// each, in their order; those kept are refined (without branches on the bits, as Set).
inline void ProgressiveCoefficients::Correct(ScanBits& reader, Component& c, qint16* kept, quint64 mask, int p1)
{
    const quint64 refined = c.keptZigzag;
    while (mask != 0) {
        // Up to 32 of the bits at once, the first for the first coefficient.
        const quint32 bits = reader.Peek(32);
        int used = 0;
        for (; mask != 0 && used < 32; ++used) {
            const int k = __builtin_ctzll(mask);
            mask &= mask - 1;
            qint16& cell = kept[c.place[size_t(k)]];
            const int now = cell;
            const int refine = -(int((bits >> (31 - used)) & (refined >> k) & 1) & int((now & p1) == 0));
            const int sign = now >> 15; // -1 for a negative coefficient, else 0
            cell = qint16(now + (((p1 ^ sign) - sign) & refine));
        }
        reader.Skip(used);
    }
}

void ProgressiveCoefficients::RefineAc(ScanBits& reader, Component& c, qint16* kept, quint64* nonzero, int ss,
                                       int se, int al)
{
    const int p1 = 1 << al;
    const quint64 band = BitsBelow(se + 1);
    quint64 made = nonzero ? *nonzero : 0;
    int k = ss;
    if (eobRun == 0) {
        for (; k <= se; ++k) {
            int bit = 0;
            const int symbol = reader.DecodeAndBit(*c.ac, &bit);
            const int run = symbol >> 4;
            if ((symbol & 15) == 0 && run != 15) {
                eobRun = 1 << run;
                if (run != 0)
                    eobRun += reader.Get(run);
                break;
            }
            // The run passes that many coefficients still zero, correcting those
            // already nonzero on its way, and ends at the next one still zero (or past
            // the band).
            const quint64 from = ~BitsBelow(k);
            const int at = std::min(SetBitAfter(~made & band & from, run), se + 1);
            Correct(reader, c, kept, made & BitsBelow(at) & from, p1);
            k = at;
            if ((symbol & 15) != 0)
                Set(c, kept, &made, k, qint16((bit << (al + 1)) - p1)); // p1 or -p1
        }
    }
    if (eobRun > 0) {
        Correct(reader, c, kept, made & band & ~BitsBelow(k), p1);
        --eobRun;
    }
    if (nonzero)
        *nonzero = made;
}

void ProgressiveCoefficients::Release()
{
    for (Component& c : components) {
        c.store.Reset(0);
        c.nonzero.Reset(0);
    }
}
