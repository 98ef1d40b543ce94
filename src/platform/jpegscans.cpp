#include "platform/jpegprogressive.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <vector>

#include "platform/decodewanted.h"

extern "C" {
#include <cstdio>
#include <jpeglib.h>
// D_MAX_BLOCKS_IN_MCU.
#include <jpegint.h>
}

// The entropy-coded data of a progressive picture's scans, read into the store of
// what the scale drawn reads: the bits, the MCUs of a scan and each block's first and
// refinement bands.

namespace {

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

bool ProgressiveCoefficients::Scan(qint64 at, qint64 end, qint64 dataEnd, qint64* passVisits)
{
    if (at >= end)
        return false;
    const auto byte = [this](qint64 i) { return int(uchar(bytes.at(qsizetype(i)))); };
    const int count = byte(at);
    if (count < 1 || count > 4 || at + 1 + 2 * count + 3 > end)
        return false;
    std::vector<Component*> members;
    for (int i = 0; i < count; ++i) {
        const int id = byte(at + 1 + 2 * i), tables = byte(at + 2 + 2 * i);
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
    const int ss = byte(bands), se = byte(bands + 1);
    const int ah = byte(bands + 2) >> 4, al = byte(bands + 2) & 15;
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
