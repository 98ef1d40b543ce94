#pragma once
// Platform's own: the scans of a Huffman-coded progressive JPEG decoded by our own
// entropy decoder (spectral selection and successive approximation, first and
// refinement scans, restart markers, one to four components, any sampling) into a
// store holding, of each block, only the coefficients a component's inverse DCT
// reads at the size decoded, and only for the rows of MCUs a band covers; besides it
// a bit a coefficient for every block, which coefficients are nonzero, where the
// picture has refinement scans of its AC bands (their data can only be read knowing
// that). A band is decoded by a pass over every scan; the next band by another.
// Used by ReducedJpeg (platform/jpegreduced.h) alone.
#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/jpeglargeblocks.h"

// The rows and columns of a block's coefficients libjpeg's inverse DCT of that side
// (1 to 8) reads, as a mask of natural-order positions.
quint64 CoefficientsReadAt(int dctSide);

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

// A Huffman table as libjpeg builds it: canonical codes by their lengths, a look-up
// of kHuffmanLookBits bits for the short ones.
constexpr int kHuffmanLookBits = 9;

struct HuffmanTable {
    bool defined = false;
    std::array<quint16, 1 << kHuffmanLookBits> look{}; // length << 8 | symbol; 0 for longer codes
    std::array<qint32, 18> maxcode{}; // the largest code of each length (-1 for none)
    std::array<qint32, 18> offset{}; // a code of that length less this: its value's index
    std::array<quint8, 256> values{};
    int most = 0; // the largest symbol
};

class ScanBits;

struct ProgressiveCoefficients {
    struct Component {
        int id = 0, h = 1, v = 1, tq = 0;
        qint64 widthInBlocks = 0, heightInBlocks = 0; // its own blocks
        qint64 paddedWidth = 0, paddedHeight = 0; // in whole MCUs
        // What it keeps: the natural-order mask, each zigzag index's place in a kept
        // block (-1 for none), and the kept zigzag indices in order.
        quint64 keep = ~quint64(0);
        std::array<qint8, 64> slot{};
        std::array<quint8, 64> place{}; // the same, 0 (the DC's) for none
        std::vector<int> keptOrder;
        std::vector<int> keptNatural; // the natural-order place of each
        quint64 keptZigzag = ~quint64(0); // the kept zigzag indices as a mask
        int kept = 64;
        ZeroedArray<qint16> store; // the band's blocks, kept coefficients each
        ZeroedArray<quint64> nonzero; // every block's nonzero coefficients, by zigzag index
        bool latched = false;
        std::array<quint16, 64> quant{}; // zigzag order, as the segment has it
        // Of each coefficient (zigzag order), the bits its scans leave to come: -1
        // when no scan holds it.
        std::array<int, 64> bitsToCome = UnknownBits();
        // While a scan is decoded.
        int dcPrediction = 0;
        const HuffmanTable* dc = nullptr;
        const HuffmanTable* ac = nullptr;

        static std::array<int, 64> UnknownBits()
        {
            std::array<int, 64> bits{};
            bits.fill(-1);
            return bits;
        }
    };

    // The picture's bytes (kept by the caller for the object's life) and the most
    // blocks one pass over its scans may visit.
    ProgressiveCoefficients(const QByteArray& bytes, qint64 allowedVisits);

    const QByteArray bytes;
    qint64 allowedVisits;
    bool valid = false;
    qint64 width = 0, height = 0;
    int hMost = 1, vMost = 1;
    qint64 mcusPerRow = 0, mcuRows = 0;
    std::vector<Component> components;
    std::vector<QByteArray> colourMarkers; // APP0 and APP14, before the first scan
    bool refines = false; // some scan refines an AC band

    // The band held, and the blocks the passes visited.
    int bandFrom = 0, bandTo = 0;
    qint64 visits = 0;

    // Decoding state of a pass.
    std::array<HuffmanTable, 4> dcTables, acTables;
    std::array<std::array<quint16, 64>, 4> quantTables{};
    std::array<bool, 4> quantDefined{};
    int restartInterval = 0;
    int eobRun = 0;

    // ---- The frame and what the scans are.
    void ReadFrame();
    void KeepFor(int index, int dctSide);
    qint64 StoreBytesPerRow() const;
    // libjpeg smooths the blocks of a picture whose scans leave some of the first
    // ten coefficients of a component unknown, or not known to their last bit,
    // while every component's DC is known.
    bool Incomplete() const;
    qint64 NonzeroBytes() const;

    // ---- A pass over every scan, keeping the blocks of the rows of MCUs [from, to).
    // A block's kept coefficients (none outside the band), and its nonzero bits (none
    // where the picture has no refinement scan of an AC band).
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
    bool Pass(int from, int to);
    // What the store holds given back.
    void Release();

private:
    enum class Kind { FirstDc, RefineDc, FirstAc, RefineAc };

    bool ReadHuffman(qint64 at, qint64 end);
    bool ReadQuant(qint64 at, qint64 end);
    // One scan: its header from at to end, its data to dataEnd.
    bool Scan(qint64 at, qint64 end, qint64 dataEnd, qint64* passVisits);
    bool OneComponent(ScanBits& reader, Component& c, Kind kind, int ss, int se, int al);
    void Block(ScanBits& reader, Component& c, qint16* kept, quint64* nonzero, Kind kind, int ss, int se, int al);
    void Set(Component& c, qint16* kept, quint64* nonzero, int k, qint16 value);
    void FirstAc(ScanBits& reader, Component& c, qint16* kept, quint64* nonzero, int ss, int se, int al);
    void Correct(ScanBits& reader, Component& c, qint16* kept, quint64 mask, int p1);
    void RefineAc(ScanBits& reader, Component& c, qint16* kept, quint64* nonzero, int ss, int se, int al);
};
