#include "platform/jpegreduced.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/decodewanted.h"

extern "C" {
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

// ---- Huffman tables as libjpeg builds them: canonical codes by their lengths, a
// look-up of nine bits for the short ones.

constexpr int kLookBits = 9;

struct Huffman {
    bool defined = false;
    std::array<quint16, 1 << kLookBits> look{}; // length << 8 | symbol; 0 for longer codes
    std::array<qint32, 18> maxcode{}; // the largest code of each length (-1 for none)
    std::array<qint32, 18> offset{}; // a code of that length less this: its value's index
    std::array<quint8, 256> values{};
    int most = 0; // the largest symbol
};

// False for a table whose counts pass its codes (libjpeg refuses such a table too).
bool BuildHuffman(Huffman* table, const quint8 counts[16], const quint8* values, int count)
{
    *table = Huffman{};
    std::copy(values, values + count, table->values.begin());
    for (int i = 0; i < count; ++i)
        table->most = std::max(table->most, int(values[i]));
    qint32 code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int n = counts[length - 1];
        // The codes of a length pass what it holds (or take its all-ones code): refused
        // before any of them is entered in the look-up, which holds only codes that fit.
        if (code + n >= (qint32(1) << length))
            return false;
        table->offset[size_t(length)] = index - code;
        for (int i = 0; i < n; ++i, ++code, ++index)
            if (length <= kLookBits) {
                const int shift = kLookBits - length;
                for (int fill = 0; fill < (1 << shift); ++fill)
                    table->look[size_t((code << shift) | fill)] = quint16((length << 8) | values[index]);
            }
        table->maxcode[size_t(length)] = n > 0 ? code - 1 : -1;
        code <<= 1;
    }
    table->maxcode[17] = 0x7FFFFFFF;
    table->defined = true;
    return true;
}

// ---- Bits of entropy-coded data, stuffed zeros taken out, ended at a marker: past it
// zero bits (as libjpeg supplies them), and reading any of those marks the data
// starved.
class BitReader {
public:
    BitReader(const uchar* at, const uchar* end) : p_(at), end_(end) {}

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
    int Decode(const Huffman& table)
    {
        const unsigned look = table.look[Peek(kLookBits)];
        if (look != 0) {
            Skip(int(look >> 8));
            return int(look & 0xFF);
        }
        const unsigned code16 = Peek(16);
        for (int length = kLookBits + 1; length <= 16; ++length) {
            const qint32 code = qint32(code16 >> (16 - length));
            if (code <= table.maxcode[size_t(length)]) {
                Skip(length);
                return table.values[size_t(code + table.offset[size_t(length)])];
            }
        }
        Skip(16); // no such code: damaged data, read as libjpeg reads it (a zero)
        return 0;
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
    void Fill()
    {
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

int Extend(int value, int size)
{
    return size == 0 ? 0 : (value < (1 << (size - 1)) ? value - (1 << size) + 1 : value);
}

// ---- The sequential stream handed to libjpeg: fixed-length Huffman codes for every
// symbol an 8-bit picture's coefficients take (DC differences of up to 15 bits, AC
// values of up to 15 bits after runs of up to 15 zeros).

constexpr int kDcLength = 5; // 16 symbols
constexpr int kAcLength = 8; // 242 symbols

std::array<quint8, 242> AcSymbols()
{
    std::array<quint8, 242> symbols{};
    int i = 0;
    symbols[size_t(i++)] = 0x00; // end of block
    symbols[size_t(i++)] = 0xF0; // sixteen zeros
    for (int run = 0; run < 16; ++run)
        for (int size = 1; size < 16; ++size)
            symbols[size_t(i++)] = quint8((run << 4) | size);
    return symbols;
}

class BitWriter {
public:
    explicit BitWriter(std::vector<uchar>* out) : out_(out) {}
    void Put(unsigned bits, int count)
    {
        acc_ = (acc_ << count) | (bits & ((1u << count) - 1));
        n_ += count;
        while (n_ >= 8) {
            n_ -= 8;
            const uchar byte = uchar(acc_ >> n_);
            out_->push_back(byte);
            if (byte == 0xFF)
                out_->push_back(0);
        }
    }
    void Finish()
    {
        if (n_ > 0)
            Put(0x7F, 8 - n_);
    }
    void Into(std::vector<uchar>* out) { out_ = out; }

private:
    std::vector<uchar>* out_;
    quint64 acc_ = 0;
    int n_ = 0;
};

int Category(int value)
{
    const unsigned magnitude = unsigned(value < 0 ? -value : value);
    return magnitude == 0 ? 0 : 32 - __builtin_clz(magnitude);
}

void PutValue(BitWriter& out, int value, int category)
{
    out.Put(unsigned(value < 0 ? value - 1 : value), category);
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

namespace {

// An array of zeroed elements in a large block (TakeLargeBlock).
template <typename T>
class ZeroedArray {
public:
    ZeroedArray() = default;
    ~ZeroedArray() { Reset(0); }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;
    ZeroedArray(ZeroedArray&& other) noexcept : data_(other.data_), count_(other.count_)
    {
        other.data_ = nullptr;
        other.count_ = 0;
    }

    // count zeroed elements in place of what it held; false when they cannot be had.
    bool Reset(size_t count)
    {
        GiveLargeBlock(data_, count_ * sizeof(T));
        data_ = nullptr;
        count_ = 0;
        if (count == 0)
            return true;
        data_ = static_cast<T*>(TakeLargeBlock(count * sizeof(T), true));
        count_ = data_ ? count : 0;
        return data_ != nullptr;
    }
    bool empty() const { return count_ == 0; }
    T& operator[](size_t i) { return data_[i]; }

private:
    T* data_ = nullptr;
    size_t count_ = 0;
};

std::array<int, 64> MakeBitsToCome()
{
    std::array<int, 64> bits{};
    bits.fill(-1);
    return bits;
}

} // namespace

struct ReducedJpeg::Frame {
    struct Component {
        int id = 0, h = 1, v = 1, tq = 0;
        qint64 widthInBlocks = 0, heightInBlocks = 0; // its own blocks
        qint64 paddedWidth = 0, paddedHeight = 0; // in whole MCUs
        // What it keeps: the natural-order mask, each zigzag index's place in a kept
        // block (-1 for none), and the kept zigzag indices in order.
        quint64 keep = ~quint64(0);
        std::array<qint8, 64> slot{};
        std::vector<int> keptOrder;
        int kept = 64;
        ZeroedArray<qint16> store; // the band's blocks, kept coefficients each
        ZeroedArray<quint64> nonzero; // every block's nonzero coefficients, by zigzag index
        bool latched = false;
        std::array<quint16, 64> quant{}; // zigzag order, as the segment has it
        // Of each coefficient (zigzag order), the bits its scans leave to come: -1
        // when no scan holds it.
        std::array<int, 64> bitsToCome = MakeBitsToCome();
        // While a scan is decoded, and while the stream is made.
        int dcPrediction = 0;
        const Huffman* dc = nullptr;
        const Huffman* ac = nullptr;
        int emitted = 0;
    };

    const QByteArray bytes;
    qint64 allowedVisits;
    bool valid = false;
    qint64 width = 0, height = 0;
    int hMost = 1, vMost = 1;
    qint64 mcusPerRow = 0, mcuRows = 0;
    std::vector<Component> components;
    std::vector<QByteArray> colourMarkers; // APP0 and APP14, before the first scan
    bool refines = false; // some scan refines an AC band

    // The plan, the band held and the stream made.
    int wantFrom = 0, wantTo = 0, bandRows = 1;
    int bandFrom = 0, bandTo = 0;
    bool failed = false;
    qint64 visits = 0;
    int stage = 0; // 0 header, 1 rows, 2 end, 3 past the end
    int nextRow = 0;
    std::vector<uchar> out;
    BitWriter writer{&out};
    std::array<quint8, 242> acSymbols = AcSymbols();
    std::array<quint8, 256> acCode{};

    struct Source {
        jpeg_source_mgr mgr;
        Frame* frame;
    } source{};

    // Decoding state of a pass.
    std::array<Huffman, 4> dcTables, acTables;
    std::array<std::array<quint16, 64>, 4> quantTables{};
    std::array<bool, 4> quantDefined{};
    int restartInterval = 0;
    int eobRun = 0;

    Frame(const QByteArray& b, qint64 allowed) : bytes(b), allowedVisits(allowed)
    {
        for (size_t i = 0; i < acSymbols.size(); ++i)
            acCode[acSymbols[i]] = quint8(i);
        ReadFrame();
    }

    // ---- The frame and what the scans are.

    void ReadFrame()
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

    void KeepFor(int index, int dctSide)
    {
        Component& c = components[size_t(index)];
        c.keep = CoefficientsReadAt(dctSide);
        c.kept = 0;
        c.keptOrder.clear();
        for (int k = 0; k < 64; ++k) {
            const bool kept = (c.keep >> jpeg_natural_order[k]) & 1;
            c.slot[size_t(k)] = qint8(kept ? c.kept++ : -1);
            if (kept)
                c.keptOrder.push_back(k);
        }
    }

    qint64 StoreBytesPerRow() const
    {
        qint64 bytesPerRow = 0;
        for (const Component& c : components)
            bytesPerRow += c.paddedWidth * c.v * c.kept * qint64(sizeof(qint16));
        return bytesPerRow;
    }

    // libjpeg smooths the blocks of a picture whose scans leave some of the first
    // ten coefficients of a component unknown, or not known to their last bit,
    // while every component's DC is known.
    bool Incomplete() const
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

    qint64 NonzeroBytes() const
    {
        if (!refines)
            return 0;
        qint64 total = 0;
        for (const Component& c : components)
            total += c.paddedWidth * c.paddedHeight * qint64(sizeof(quint64));
        return total;
    }

    // ---- A pass over every scan, keeping the blocks of the rows of MCUs [from, to).

    qint16* Kept(Component& c, qint64 row, qint64 column)
    {
        const qint64 first = qint64(bandFrom) * c.v, last = qint64(bandTo) * c.v;
        if (row < first || row >= last)
            return nullptr;
        return &c.store[size_t(((row - first) * c.paddedWidth + column) * c.kept)];
    }

    quint64* Nonzero(Component& c, qint64 row, qint64 column)
    {
        return c.nonzero.empty() ? nullptr : &c.nonzero[size_t(row * c.paddedWidth + column)];
    }

    bool Pass(int from, int to)
    {
        bandFrom = from;
        bandTo = to;
        for (Component& c : components) {
            if (!c.store.Reset(size_t(qint64(to - from) * c.v * c.paddedWidth * c.kept)))
                return false;
            if (refines && !c.nonzero.Reset(size_t(c.paddedWidth * c.paddedHeight)))
                return false;
        }
        for (Huffman& t : dcTables)
            t.defined = false;
        for (Huffman& t : acTables)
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

    bool ReadHuffman(qint64 at, qint64 end)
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
            Huffman& table = (kind >> 4) ? acTables[size_t(kind & 3)] : dcTables[size_t(kind & 3)];
            BuildHuffman(&table, counts, values, total);
            at += 17 + total;
        }
        return true;
    }

    bool ReadQuant(qint64 at, qint64 end)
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

    // One scan: its header from at to end, its data to dataEnd.
    bool Scan(qint64 at, qint64 end, qint64 dataEnd, qint64* passVisits)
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
        BitReader reader(reinterpret_cast<const uchar*>(bytes.constData()) + end,
                         reinterpret_cast<const uchar*>(bytes.constData()) + dataEnd);
        const qint64 mcus = count == 1 ? members[0]->widthInBlocks * members[0]->heightInBlocks : mcusPerRow * mcuRows;
        const qint64 across = count == 1 ? members[0]->widthInBlocks : mcusPerRow;
        *passVisits += mcus * inMcu;
        if (*passVisits > allowedVisits)
            return false;
        for (qint64 mcu = 0; mcu < mcus; ++mcu) {
            // A picture no one waits for any more (the program ending, a newer size
            // asked for) stops between rows of blocks.
            if (mcu % (across * 16) == 0 && !DecodeStillWanted())
                return false;
            if (restartInterval > 0 && mcu > 0 && mcu % restartInterval == 0) {
                reader.Restart();
                eobRun = 0;
                for (Component* c : members)
                    c->dcPrediction = 0;
            }
            if (reader.Starved()) {
                if (restartInterval == 0)
                    break;
                continue;
            }
            const qint64 row = mcu / across, column = mcu % across;
            if (count == 1) {
                Block(reader, *members[0], row, column, ss, se, ah, al);
                continue;
            }
            for (Component* c : members)
                for (int y = 0; y < c->v; ++y)
                    for (int x = 0; x < c->h; ++x)
                        Block(reader, *c, row * c->v + y, column * c->h + x, ss, se, ah, al);
        }
        return true;
    }

    void Block(BitReader& reader, Component& c, qint64 row, qint64 column, int ss, int se, int ah, int al)
    {
        qint16* kept = Kept(c, row, column);
        if (ss == 0) {
            if (ah == 0) {
                const int size = reader.Decode(*c.dc);
                const int diff = Extend(reader.Get(size), size);
                c.dcPrediction = int(unsigned(c.dcPrediction) + unsigned(diff));
                if (kept)
                    kept[0] = qint16(unsigned(c.dcPrediction) << al);
            } else if (reader.Get(1) && kept) {
                kept[0] = qint16(kept[0] | (1 << al));
            }
            return;
        }
        quint64* nonzero = Nonzero(c, row, column);
        if (ah == 0)
            FirstAc(reader, c, kept, nonzero, ss, se, al);
        else
            RefineAc(reader, c, kept, nonzero, ss, se, al);
    }

    void Set(Component& c, qint16* kept, quint64* nonzero, int k, qint16 value)
    {
        k = std::min(k, 63);
        if (kept && c.slot[size_t(k)] >= 0)
            kept[c.slot[size_t(k)]] = value;
        if (nonzero && value != 0)
            *nonzero |= quint64(1) << k;
    }

    void FirstAc(BitReader& reader, Component& c, qint16* kept, quint64* nonzero, int ss, int se, int al)
    {
        if (eobRun > 0) {
            --eobRun;
            return;
        }
        for (int k = ss; k <= se; ++k) {
            const int symbol = reader.Decode(*c.ac);
            const int run = symbol >> 4, size = symbol & 15;
            if (size != 0) {
                k += run;
                const int value = Extend(reader.Get(size), size);
                Set(c, kept, nonzero, k, qint16(unsigned(value) << al));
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
    }

    // A coefficient made nonzero before gets a correction bit; kept, it is refined.
    void Correct(BitReader& reader, Component& c, qint16* kept, int k, int p1)
    {
        if (!reader.Get(1) || !kept || c.slot[size_t(k)] < 0)
            return;
        qint16& value = kept[c.slot[size_t(k)]];
        if ((value & p1) == 0)
            value = qint16(value >= 0 ? value + p1 : value - p1);
    }

    void RefineAc(BitReader& reader, Component& c, qint16* kept, quint64* nonzero, int ss, int se, int al)
    {
        const int p1 = 1 << al;
        const auto isNonzero = [&](int k) { return nonzero && ((*nonzero >> k) & 1); };
        int k = ss;
        if (eobRun == 0) {
            for (; k <= se; ++k) {
                const int symbol = reader.Decode(*c.ac);
                int run = symbol >> 4;
                const int size = symbol & 15;
                int value = 0;
                if (size != 0) {
                    value = reader.Get(1) ? p1 : -p1;
                } else if (run != 15) {
                    eobRun = 1 << run;
                    if (run != 0)
                        eobRun += reader.Get(run);
                    break;
                }
                do {
                    if (isNonzero(k)) {
                        Correct(reader, c, kept, k, p1);
                    } else {
                        if (--run < 0)
                            break;
                    }
                    ++k;
                } while (k <= se);
                if (value != 0)
                    Set(c, kept, nonzero, k, qint16(value));
            }
        }
        if (eobRun > 0) {
            for (; k <= se; ++k)
                if (isNonzero(k))
                    Correct(reader, c, kept, k, p1);
            --eobRun;
        }
    }

    // ---- The stream libjpeg reads.

    void PutMarker(int marker, const std::vector<uchar>& body)
    {
        out.push_back(0xFF);
        out.push_back(uchar(marker));
        out.push_back(uchar((body.size() + 2) >> 8));
        out.push_back(uchar((body.size() + 2) & 0xFF));
        out.insert(out.end(), body.begin(), body.end());
    }

    void Header()
    {
        out.push_back(0xFF);
        out.push_back(0xD8);
        for (const QByteArray& segment : colourMarkers)
            out.insert(out.end(), segment.begin(), segment.end());
        for (size_t i = 0; i < components.size(); ++i) {
            const Component& c = components[i];
            const bool wide = std::any_of(c.quant.begin(), c.quant.end(), [](quint16 q) { return q > 255; });
            std::vector<uchar> body{uchar((wide ? 0x10 : 0) | int(i))};
            for (const quint16 q : c.quant) {
                if (wide)
                    body.push_back(uchar(q >> 8));
                body.push_back(uchar(q & 0xFF));
            }
            PutMarker(0xDB, body);
        }
        std::vector<uchar> frame{8, uchar(height >> 8), uchar(height), uchar(width >> 8), uchar(width),
                                 uchar(components.size())};
        for (size_t i = 0; i < components.size(); ++i) {
            frame.push_back(uchar(components[i].id));
            frame.push_back(uchar((components[i].h << 4) | components[i].v));
            frame.push_back(uchar(i));
        }
        PutMarker(0xC0, frame);
        std::vector<uchar> dc{0x00};
        for (int length = 1; length <= 16; ++length)
            dc.push_back(length == kDcLength ? 16 : 0);
        for (int symbol = 0; symbol < 16; ++symbol)
            dc.push_back(uchar(symbol));
        PutMarker(0xC4, dc);
        std::vector<uchar> ac{0x10};
        for (int length = 1; length <= 16; ++length)
            ac.push_back(length == kAcLength ? uchar(acSymbols.size()) : 0);
        ac.insert(ac.end(), acSymbols.begin(), acSymbols.end());
        PutMarker(0xC4, ac);
        std::vector<uchar> scan{uchar(components.size())};
        for (const Component& c : components) {
            scan.push_back(uchar(c.id));
            scan.push_back(0x00);
        }
        scan.push_back(0);
        scan.push_back(63);
        scan.push_back(0);
        PutMarker(0xDA, scan);
    }

    void EmitBlock(Component& c, const qint16* kept)
    {
        const int dc = kept ? std::clamp(int(kept[0]), -16383, 16383) : 0;
        const int diff = dc - c.emitted;
        c.emitted = dc;
        const int dcSize = Category(diff);
        writer.Put(unsigned(dcSize), kDcLength);
        PutValue(writer, diff, dcSize);
        int run = 0;
        int last = 0; // the zigzag index of the last coefficient written
        if (kept)
            for (size_t i = 1; i < c.keptOrder.size(); ++i) {
                const int k = c.keptOrder[i];
                const int value = std::max(-32767, int(kept[c.slot[size_t(k)]]));
                if (value == 0)
                    continue;
                run = k - last - 1;
                while (run > 15) {
                    writer.Put(acCode[0xF0], kAcLength);
                    run -= 16;
                }
                const int size = Category(value);
                writer.Put(acCode[size_t((run << 4) | size)], kAcLength);
                PutValue(writer, value, size);
                last = k;
            }
        if (last < 63)
            writer.Put(acCode[0x00], kAcLength);
    }

    void EmitRow(int m)
    {
        const bool wanted = m >= wantFrom && m < wantTo;
        if (wanted && !failed && (m < bandFrom || m >= bandTo)) {
            if (!Pass(m, std::min(m + bandRows, wantTo)))
                failed = true;
        }
        const bool have = wanted && !failed;
        if (components.size() == 1) {
            Component& c = components[0];
            for (qint64 row = qint64(m) * c.v; row < std::min(qint64(m + 1) * c.v, c.heightInBlocks); ++row)
                for (qint64 column = 0; column < c.widthInBlocks; ++column)
                    EmitBlock(c, have ? Kept(c, row, column) : nullptr);
            return;
        }
        for (qint64 mcu = 0; mcu < mcusPerRow; ++mcu)
            for (Component& c : components)
                for (int y = 0; y < c.v; ++y)
                    for (int x = 0; x < c.h; ++x)
                        EmitBlock(c, have ? Kept(c, qint64(m) * c.v + y, mcu * c.h + x) : nullptr);
    }

    // More of the stream into out; false past its end.
    void Make()
    {
        out.clear();
        constexpr size_t kChunk = 64 * 1024;
        if (stage == 0) {
            Header();
            stage = 1;
            nextRow = 0;
            return;
        }
        while (stage == 1 && out.size() < kChunk) {
            if (nextRow >= mcuRows || failed) {
                writer.Finish();
                stage = 2;
                break;
            }
            EmitRow(nextRow++);
        }
        if (stage == 2) {
            out.push_back(0xFF);
            out.push_back(0xD9);
            stage = 3;
            // What the store held is no longer needed.
            for (Component& c : components) {
                c.store.Reset(0);
                c.nonzero.Reset(0);
            }
            return;
        }
        if (stage == 3 && out.empty()) {
            out.push_back(0xFF);
            out.push_back(0xD9);
        }
    }

    static void InitSource(j_decompress_ptr) {}
    static void TermSource(j_decompress_ptr) {}

    static Frame* Of(j_decompress_ptr info) { return reinterpret_cast<Source*>(info->src)->frame; }

    static boolean FillInput(j_decompress_ptr info)
    {
        Frame* frame = Of(info);
        frame->Make();
        info->src->next_input_byte = frame->out.data();
        info->src->bytes_in_buffer = frame->out.size();
        return TRUE;
    }

    static void SkipInput(j_decompress_ptr info, long count)
    {
        while (count > 0) {
            if (info->src->bytes_in_buffer == 0)
                FillInput(info);
            const size_t step = std::min(size_t(count), info->src->bytes_in_buffer);
            info->src->next_input_byte += step;
            info->src->bytes_in_buffer -= step;
            count -= long(step);
        }
    }
};

ReducedJpeg::ReducedJpeg(const QByteArray& bytes, qint64 allowedVisits)
    : frame_(std::make_unique<Frame>(bytes, allowedVisits))
{
    jpeg_source_mgr& mgr = frame_->source.mgr;
    frame_->source.frame = frame_.get();
    mgr.init_source = Frame::InitSource;
    mgr.fill_input_buffer = Frame::FillInput;
    mgr.skip_input_data = Frame::SkipInput;
    mgr.resync_to_restart = jpeg_resync_to_restart;
    mgr.term_source = Frame::TermSource;
    mgr.next_input_byte = nullptr;
    mgr.bytes_in_buffer = 0;
}

ReducedJpeg::~ReducedJpeg() = default;

bool ReducedJpeg::Valid() const
{
    return frame_->valid;
}

bool ReducedJpeg::Incomplete() const
{
    return frame_->Incomplete();
}

int ReducedJpeg::Components() const
{
    return int(frame_->components.size());
}

int ReducedJpeg::McuRows() const
{
    return int(frame_->mcuRows);
}

void ReducedJpeg::KeepFor(int component, int dctSide)
{
    if (component >= 0 && component < Components())
        frame_->KeepFor(component, dctSide);
}

qint64 ReducedJpeg::StoreBytesPerRow() const
{
    return frame_->StoreBytesPerRow();
}

qint64 ReducedJpeg::NonzeroBytes() const
{
    return frame_->NonzeroBytes();
}

qint64 ReducedJpeg::StreamBytes()
{
    // A chunk of the stream made at a time (and a row of MCUs past it), its
    // colour markers and tables.
    return 512 * 1024;
}

void ReducedJpeg::Plan(int from, int to, int bandRows)
{
    frame_->wantFrom = std::max(0, from);
    frame_->wantTo = std::min(int(frame_->mcuRows), to);
    frame_->bandRows = std::max(1, bandRows);
    frame_->bandFrom = frame_->bandTo = 0;
    frame_->stage = 0;
    for (Frame::Component& c : frame_->components)
        c.emitted = 0;
}

jpeg_source_mgr* ReducedJpeg::Source()
{
    return &frame_->source.mgr;
}

bool ReducedJpeg::Failed() const
{
    return frame_->failed;
}

qint64 ReducedJpeg::Visits() const
{
    return frame_->visits;
}
