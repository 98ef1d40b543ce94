#include "platform/picturescan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/picturesize.h"
#include "platform/pngrows.h"
#include "platform/webprows.h"

namespace {

// Fields read from a byte string in either byte order, every read checked against
// the bytes there are: a read past the end gives 0 and marks the reader failed.
class Fields {
public:
    Fields(const QByteArray& bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    bool Within(qint64 at, qint64 length) const
    {
        return at >= 0 && length >= 0 && at <= bytes_.size() && length <= bytes_.size() - at;
    }
    quint64 Unsigned(qint64 at, int size)
    {
        if (!Within(at, size)) {
            failed_ = true;
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < size; ++i) {
            const quint64 byte = uchar(bytes_.at(qsizetype(at + (bigEndian_ ? i : size - 1 - i))));
            value = (value << 8) | byte;
        }
        return value;
    }
    qint32 Signed32(qint64 at) { return qint32(quint32(Unsigned(at, 4))); }
    bool failed() const { return failed_; }
    qint64 size() const { return bytes_.size(); }

private:
    const QByteArray& bytes_;
    bool bigEndian_;
    bool failed_ = false;
};

PictureScan Refused(PictureKind kind)
{
    PictureScan scan;
    scan.kind = kind;
    scan.sound = false;
    return scan;
}

// Bytes of one row of a BMP (rows are padded to four bytes).
qint64 BmpStride(qint64 width, int bits)
{
    return ((width * bits + 31) / 32) * 4;
}

bool KnownBmpDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// ---- GIF ----------------------------------------------------------------------

// The most pixels LZW data of that many bytes gives, codeBits being its first code
// width (one more than its minimum code size). The k-th code after a clear makes a
// string of at most k pixels (none past the table's 4096), and is read at least
// codeBits wide and at least as wide as k's own bits (the table has grown by one a
// code since the clear, and the width with it, up to 12 bits). One run without a
// clear makes the most.
qint64 MostLzwPixels(qint64 dataBytes, int codeBits)
{
    qint64 bits = dataBytes * 8;
    qint64 pixels = 0;
    constexpr qint64 kTable = 4096;
    for (qint64 k = 1; k <= kTable; ++k) {
        const int width = std::max(codeBits, std::min(12, int(std::bit_width(quint64(k)))));
        if (bits < width)
            return pixels;
        bits -= width;
        pixels += k;
    }
    return pixels + bits / std::max(codeBits, 12) * kTable;
}

// Skips the data sub-blocks starting at at; returns where they end (past the
// terminator, or the end of the bytes) and adds the data bytes they hold to data.
qint64 SkipSubBlocks(const QByteArray& bytes, qint64 at, qint64* data = nullptr)
{
    while (at < bytes.size()) {
        const int length = uchar(bytes.at(qsizetype(at)));
        ++at;
        if (length == 0)
            return at;
        const qint64 held = std::min<qint64>(length, bytes.size() - at);
        if (data)
            *data += held;
        at += length;
    }
    return bytes.size();
}

PictureScan ScanGif(const QByteArray& bytes)
{
    Fields f(bytes, false);
    PictureScan scan;
    scan.kind = PictureKind::Gif;
    const int screenWidth = int(f.Unsigned(6, 2)), screenHeight = int(f.Unsigned(8, 2));
    const int packed = int(f.Unsigned(10, 1));
    if (f.failed())
        return Refused(PictureKind::Gif);
    qint64 at = 13;
    if (packed & 0x80)
        at += 3LL << ((packed & 7) + 1);
    // Extensions up to the first image; its descriptor and data must be there. A
    // frame to be put back when the next one comes (disposal 3) is kept by the reader.
    bool restores = false;
    while (at < bytes.size() && uchar(bytes.at(qsizetype(at))) == 0x21) {
        if (f.Unsigned(at + 1, 1) == 0xF9 && f.Unsigned(at + 2, 1) >= 1)
            restores = ((f.Unsigned(at + 3, 1) >> 2) & 7) == 3;
        at = SkipSubBlocks(bytes, at + 2);
    }
    if (at >= bytes.size() || uchar(bytes.at(qsizetype(at))) != 0x2C)
        return Refused(PictureKind::Gif);
    const qint64 left = qint64(f.Unsigned(at + 1, 2)), top = qint64(f.Unsigned(at + 3, 2));
    const qint64 width = qint64(f.Unsigned(at + 5, 2)), height = qint64(f.Unsigned(at + 7, 2));
    const int framePacked = int(f.Unsigned(at + 9, 1));
    if (f.failed() || width == 0 || height == 0)
        return Refused(PictureKind::Gif);
    at += 10;
    if (framePacked & 0x80)
        at += 3LL << ((framePacked & 7) + 1);
    const int codeBits = int(f.Unsigned(at, 1)) + 1;
    qint64 data = 0;
    SkipSubBlocks(bytes, at + 1, &data);
    // The reader makes a picture of the screen's size (a side the screen lacks it
    // takes from the frame's far edge), clears it and fills it from the first frame.
    // A picture of up to a million pixels is taken whatever that frame holds (a
    // first frame smaller than its screen, as optimisers write them); a larger one
    // must be one the frame's codes could fill, or a few bytes would have the
    // reader make and clear millions of pixels of nothing.
    scan.own = QSize(screenWidth ? screenWidth : int(left + width), screenHeight ? screenHeight : int(top + height));
    // A frame placed past the screen's edge widens the picture the reader makes.
    const QSize reachSize(int(std::max<qint64>(scan.own.width(), left + width)),
                          int(std::max<qint64>(scan.own.height(), top + height)));
    const qint64 reach = qint64(reachSize.width()) * reachSize.height();
    constexpr qint64 kPixelsWhateverTheData = qint64(1) << 20;
    if (!WithinPictureCeiling(reachSize) || reach > std::max(kPixelsWhateverTheData, MostLzwPixels(data, codeBits)))
        return Refused(PictureKind::Gif);
    if (restores)
        scan.readerBytes = SaturatedProduct(4, std::min(width * height, qint64(scan.own.width()) * scan.own.height()));
    return scan;
}

// ---- BMP ----------------------------------------------------------------------

PictureScan ScanBmp(const QByteArray& bytes)
{
    Fields f(bytes, false);
    PictureScan scan;
    scan.kind = PictureKind::Bmp;
    const qint64 pixelsAt = qint64(f.Unsigned(10, 4));
    const qint64 headerSize = qint64(f.Unsigned(14, 4));
    if (f.failed() || headerSize < 12 || !f.Within(14, headerSize) || pixelsAt > bytes.size())
        return Refused(PictureKind::Bmp);
    qint64 width = 0, height = 0;
    int bits = 0, compression = 0;
    if (headerSize < 40 && headerSize != 12 && headerSize != 16)
        return Refused(PictureKind::Bmp);
    if (headerSize == 12) {
        width = qint64(f.Unsigned(18, 2));
        height = qint64(f.Unsigned(20, 2));
        bits = int(f.Unsigned(24, 2));
    } else {
        width = f.Signed32(18);
        height = f.Signed32(22);
        bits = int(f.Unsigned(28, 2));
        compression = headerSize >= 20 ? int(f.Unsigned(30, 4)) : 0;
    }
    if (f.failed() || width <= 0 || height == 0 || !KnownBmpDepth(bits))
        return Refused(PictureKind::Bmp);
    height = std::abs(height);
    scan.own = width <= INT_MAX && height <= INT_MAX ? QSize(int(width), int(height)) : QSize();
    if (!scan.own.isValid())
        return Refused(PictureKind::Bmp);
    const bool runLength = compression == 1 || compression == 2;
    if (runLength)
        return scan; // run-length rows may skip: weighed by the budget only
    if (compression != 0 && compression != 3 && compression != 6)
        return scan; // a kind the reader refuses by itself
    // Plain rows: every row the header declares must be in the file (the last one
    // may go without its padding).
    const qint64 dataAt = pixelsAt >= 14 + headerSize ? pixelsAt : 14 + headerSize;
    const qint64 need = SaturatedProduct(BmpStride(width, bits), height - 1) + (width * bits + 7) / 8;
    if (need > bytes.size() - dataAt)
        return Refused(PictureKind::Bmp);
    return scan;
}

// ---- TIFF ---------------------------------------------------------------------

qint64 TiffTypeSize(quint64 type)
{
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: case 16: case 17: case 18: return 8;
        default: return 0;
    }
}

// The most bytes one stored byte decodes to under a TIFF compression: none 1,
// PackBits 64 (a run of 128 from 2 bytes), Deflate 1032, LZW 3641 (a code of at
// least 9 bits for a string of at most 4096 bytes); 0 for the others (fax, JPEG),
// which are weighed by the budget alone.
qint64 TiffMostExpansion(qint64 compression)
{
    switch (compression) {
        case 1: return 1;
        case 32773: return 64;
        case 8: case 32946: return 1032;
        case 5: return 4096 * 8 / 9;
        default: return 0;
    }
}

PictureScan ScanTiff(const QByteArray& bytes)
{
    const bool big = bytes.at(0) == 'M';
    Fields f(bytes, big);
    const bool bigTiff = f.Unsigned(2, 2) == 43;
    // Classic TIFF: 2-byte entry counts, 12-byte entries, 4-byte offsets; BigTIFF 8, 20, 8.
    const int offsetSize = bigTiff ? 8 : 4;
    const int countSize = bigTiff ? 8 : 2;
    const int entrySize = bigTiff ? 20 : 12;
    const qint64 directory = qint64(f.Unsigned(bigTiff ? 8 : 4, offsetSize));
    const quint64 entries = f.Unsigned(directory, countSize);
    if (f.failed() || entries == 0 ||
        !f.Within(directory + countSize, qint64(std::min<quint64>(entries, quint64(bytes.size()))) * entrySize))
        return Refused(PictureKind::Tiff);

    qint64 width = 0, height = 0, rowsPerStrip = -1, tileWidth = 0, tileHeight = 0;
    qint64 samples = 1, bitsPerSample = 1, compression = 1;
    // Where the strip (or tile) offsets and byte counts lie: their count, type size and place.
    struct Array {
        quint64 count = 0;
        qint64 size = 0;
        qint64 at = -1;
    } offsets, counts;
    for (quint64 i = 0; i < entries; ++i) {
        const qint64 entry = directory + countSize + qint64(i) * entrySize;
        const quint64 tag = f.Unsigned(entry, 2), type = f.Unsigned(entry + 2, 2);
        const quint64 count = f.Unsigned(entry + 4, offsetSize);
        const qint64 typeSize = TiffTypeSize(type);
        if (typeSize == 0)
            continue; // a type the reader skips
        if (count > quint64(bytes.size()))
            return Refused(PictureKind::Tiff);
        const qint64 length = qint64(count) * typeSize;
        const qint64 valueAt = length <= offsetSize ? entry + 4 + offsetSize
                                                    : qint64(f.Unsigned(entry + 4 + offsetSize, offsetSize));
        if (!f.Within(valueAt, length))
            return Refused(PictureKind::Tiff);
        const qint64 first = count == 0 ? 0 : qint64(f.Unsigned(valueAt, int(std::min<qint64>(typeSize, 8))));
        switch (tag) {
            case 256: width = first; break;
            case 257: height = first; break;
            case 258: bitsPerSample = first; break;
            case 259: compression = first; break;
            case 277: samples = first; break;
            case 278: rowsPerStrip = first; break;
            case 322: tileWidth = first; break;
            case 323: tileHeight = first; break;
            case 273: case 324: offsets = {count, typeSize, valueAt}; break;
            case 279: case 325: counts = {count, typeSize, valueAt}; break;
            default: break;
        }
    }
    if (f.failed() || width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX || samples <= 0 ||
        samples > 64 || bitsPerSample <= 0 || bitsPerSample > 64)
        return Refused(PictureKind::Tiff);
    PictureScan scan;
    scan.kind = PictureKind::Tiff;
    scan.own = QSize(int(width), int(height));
    // Every strip (or tile) within the file, and what they hold together.
    qint64 held = 0;
    if (offsets.at >= 0 && counts.at >= 0) {
        const quint64 n = std::min(offsets.count, counts.count);
        for (quint64 i = 0; i < n; ++i) {
            const qint64 at = qint64(f.Unsigned(offsets.at + qint64(i) * offsets.size, int(offsets.size)));
            const qint64 length = qint64(f.Unsigned(counts.at + qint64(i) * counts.size, int(counts.size)));
            if (!f.Within(at, length))
                return Refused(PictureKind::Tiff);
            held = std::min(held + length, qint64(std::numeric_limits<qint64>::max() / 8192));
        }
    }
    const qint64 rowBytes = (width * samples * bitsPerSample + 7) / 8;
    // The pixels declared must fit in the strips as stored: all of them when
    // uncompressed, at the most the compression makes of one byte otherwise.
    const qint64 expansion = TiffMostExpansion(compression);
    if (counts.at >= 0 && expansion > 0 && SaturatedProduct(rowBytes, height) > held * expansion)
        return Refused(PictureKind::Tiff);
    // The reader's strip (or tile) buffer, decoded.
    if (tileWidth > 0 && tileHeight > 0)
        scan.readerBytes = SaturatedProduct(SaturatedProduct(tileWidth, tileHeight), samples * bitsPerSample) / 8;
    else
        scan.readerBytes = SaturatedProduct(rowBytes, rowsPerStrip > 0 ? std::min(rowsPerStrip, height) : height);
    return scan;
}

// ---- JPEG ----------------------------------------------------------------------

// What the walk found of a JPEG's coding: its frame, every scan's header and the
// entropy-coded data each scan holds, so that the work and the room a decode will
// take are known before libjpeg reads a byte of it.
struct JpegScans {
    bool frame = false; // a frame header was found (the rest is then filled)
    bool arithmetic = false;
    bool progressive = false;
    // Every component's blocks in whole MCUs, as libjpeg keeps their coefficients.
    qint64 blocks = 0;
    // Every component's own blocks, without the padding of whole MCUs.
    qint64 codedBlocks = 0;
    // The blocks the scans visit together, counted as libjpeg goes over them: a scan of
    // one component every block of its rows of blocks, a scan of several every block of
    // every MCU.
    qint64 visits = 0;
    int scans = 0;
    // The bytes of entropy-coded data of every scan (a stuffed zero not counted, nor a
    // restart marker): what can code blocks. Comments, application segments, tables
    // and whatever lies past the last scan are not.
    qint64 dataBytes = 0;
};

// A component of the frame: its identifier, sampling factors and blocks as libjpeg
// counts them.
struct JpegComponent {
    int id = 0;
    int h = 1, v = 1;
    qint64 widthInBlocks = 0, heightInBlocks = 0;
};

struct JpegFrame {
    std::vector<JpegComponent> components;
    qint64 mcusPerRow = 0; // of a scan of several components
    qint64 imcuRows = 0; // rows of MCUs of a scan of several components
};

// The bytes of entropy-coded data from at, to the marker that ends them: end receives
// where that marker lies (or the end of the bytes). A stuffed zero is not data, nor a
// restart marker, nor the fill before a marker.
qint64 ScanData(const QByteArray& bytes, qint64 at, qint64* end)
{
    const char* const data = bytes.constData();
    const qint64 size = bytes.size();
    qint64 counted = 0;
    while (at < size) {
        const void* found = std::memchr(data + at, 0xFF, size_t(size - at));
        if (!found) {
            counted += size - at;
            at = size;
            break;
        }
        const qint64 ff = static_cast<const char*>(found) - data;
        counted += ff - at;
        if (ff + 1 >= size) {
            at = ff;
            break;
        }
        const int next = uchar(data[ff + 1]);
        if (next == 0x00) {
            ++counted; // the 0xFF byte of the data
            at = ff + 2;
        } else if (next == 0xFF) {
            at = ff + 1; // fill before a marker
        } else if (next >= 0xD0 && next <= 0xD7) {
            at = ff + 2; // a restart marker within the scan
        } else {
            at = ff;
            break;
        }
    }
    *end = at;
    return counted;
}

// The blocks a scan of these components visits, as libjpeg goes over them: the whole
// rows of blocks of a single component (as many rows of them, in each row of MCUs of
// the frame, as its vertical sampling factor), or every block of every MCU of several.
qint64 ScanVisits(const JpegFrame& frame, const std::vector<int>& members)
{
    if (members.size() == 1) {
        const JpegComponent& c = frame.components[size_t(members[0])];
        return frame.imcuRows * c.v * c.widthInBlocks;
    }
    qint64 inMcu = 0;
    for (const int m : members)
        inMcu += qint64(frame.components[size_t(m)].h) * frame.components[size_t(m)].v;
    return SaturatedProduct(SaturatedProduct(frame.mcusPerRow, frame.imcuRows), inMcu);
}

// The markers are walked to the frame header, then over every scan: its header and
// the data that follows it to the next marker (what comes after the end of the image
// is not read). Refused: a picture past the ceiling on what it may declare (from its
// frame header, before its scans are walked), one whose scans' data is too little to
// code its blocks (HuffmanJpegHoldsBlocks, ArithmeticJpegHoldsPixels), whose scans
// visit more blocks than its coding's passes allow, or which, arithmetic-coded in
// more than one scan, would keep more coefficients than its data lets it.
PictureScan ScanJpeg(const QByteArray& bytes)
{
    Fields f(bytes, true);
    PictureScan scan;
    scan.kind = PictureKind::Jpeg;
    JpegScans jpeg;
    JpegFrame frame;
    int firstScanComponents = 0;
    qint64 at = 2;
    while (f.Within(at, 2)) {
        const int marker = uchar(bytes.at(qsizetype(at + 1)));
        if (uchar(bytes.at(qsizetype(at))) != 0xFF || marker == 0xFF) {
            ++at; // fill, or bytes the reader skips to the next marker
            continue;
        }
        if (marker == 0xD9)
            break;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2; // a stuffed zero, which is no marker, or a marker without a length
            continue;
        }
        if (!f.Within(at, 4))
            break;
        const qint64 length = qint64(f.Unsigned(at + 2, 2));
        if (marker == 0xDA) {
            if (!jpeg.frame)
                break; // a scan before any frame header: libjpeg reads none
            const int count = int(f.Unsigned(at + 4, 1));
            std::vector<int> members;
            for (int i = 0; i < count; ++i) {
                const int id = int(f.Unsigned(at + 5 + 2 * i, 1));
                for (size_t c = 0; c < frame.components.size(); ++c)
                    if (frame.components[c].id == id) {
                        members.push_back(int(c));
                        break;
                    }
            }
            if (f.failed() || members.empty())
                break; // libjpeg refuses such a scan header
            if (jpeg.scans == 0)
                firstScanComponents = int(members.size());
            jpeg.visits = std::min(jpeg.visits + ScanVisits(frame, members), std::numeric_limits<qint64>::max() / 4);
            ++jpeg.scans;
            qint64 end = 0;
            jpeg.dataBytes += ScanData(bytes, at + 2 + length, &end);
            at = end;
            continue;
        }
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader && !jpeg.frame) {
            const qint64 height = qint64(f.Unsigned(at + 5, 2)), width = qint64(f.Unsigned(at + 7, 2));
            jpeg.arithmetic = marker > 0xC8;
            jpeg.progressive = marker == 0xC2 || marker == 0xCA;
            // The blocks of each component, as libjpeg counts them: a side of the
            // picture in the component's share of the largest sampling factor.
            const int components = int(f.Unsigned(at + 9, 1));
            int hMost = 1, vMost = 1;
            for (int c = 0; c < components; ++c) {
                const int factors = int(f.Unsigned(at + 11 + 3 * c, 1));
                hMost = std::max(hMost, factors >> 4);
                vMost = std::max(vMost, factors & 15);
            }
            for (int c = 0; c < components; ++c) {
                const int factors = int(f.Unsigned(at + 11 + 3 * c, 1));
                JpegComponent component;
                component.id = int(f.Unsigned(at + 10 + 3 * c, 1));
                component.h = std::max(1, factors >> 4);
                component.v = std::max(1, factors & 15);
                component.widthInBlocks = ((width * component.h + hMost - 1) / hMost + 7) / 8;
                component.heightInBlocks = ((height * component.v + vMost - 1) / vMost + 7) / 8;
                frame.components.push_back(component);
                jpeg.codedBlocks += component.widthInBlocks * component.heightInBlocks;
            }
            frame.mcusPerRow = (width + 8 * hMost - 1) / (8 * hMost);
            frame.imcuRows = (height + 8 * vMost - 1) / (8 * vMost);
            for (const JpegComponent& c : frame.components)
                jpeg.blocks += frame.mcusPerRow * c.h * frame.imcuRows * c.v;
            // A picture past the ceiling is refused before its scans are walked.
            if (f.failed() || components == 0 || !WithinPictureCeiling(QSize(int(width), int(height))))
                return Refused(PictureKind::Jpeg);
            jpeg.frame = true;
            scan.own = QSize(int(width), int(height));
        }
        at += 2 + length;
    }
    // No frame header before the first scan: libjpeg reads none either.
    if (!jpeg.frame)
        return Refused(PictureKind::Jpeg);
    JpegCost& cost = scan.jpegCost;
    if (jpeg.arithmetic) {
        // libjpeg keeps every coefficient of a picture whose first scan does not hold
        // all its components, or of a progressive one.
        const bool keepsCoefficients =
            jpeg.progressive || firstScanComponents < int(frame.components.size());
        cost.scans = SaturatedProduct(jpeg.visits, kArithmeticVisitWork);
        cost.allowed = ArithmeticJpegWorkAllowed(jpeg.visits, jpeg.dataBytes);
        if (!ArithmeticJpegHoldsPixels(qint64(scan.own.width()) * scan.own.height(), jpeg.progressive,
                                       jpeg.dataBytes) ||
            !ArithmeticJpegVisitsAllowed(jpeg.visits, jpeg.blocks) ||
            (keepsCoefficients && jpeg.blocks > MostKeptArithmeticBlocks(jpeg.dataBytes)))
            return Refused(PictureKind::Jpeg);
    } else {
        cost.scans = jpeg.visits;
        cost.allowed = HuffmanJpegWorkAllowed(jpeg.blocks, jpeg.dataBytes);
        if (!HuffmanJpegHoldsBlocks(jpeg.codedBlocks, jpeg.dataBytes) || cost.scans > cost.allowed)
            return Refused(PictureKind::Jpeg);
    }
    return scan;
}

// ---- ICO ----------------------------------------------------------------------

PictureScan ScanIco(const QByteArray& bytes)
{
    Fields f(bytes, false);
    const qint64 count = qint64(f.Unsigned(4, 2));
    if (f.failed() || count == 0 || !f.Within(6, count * 16))
        return Refused(PictureKind::Ico);
    // The reader decodes the first entry.
    const qint64 size = qint64(f.Unsigned(6 + 8, 4)), at = qint64(f.Unsigned(6 + 12, 4));
    if (at < 6 + count * 16 || !f.Within(at, 40))
        return Refused(PictureKind::Ico);
    PictureScan scan;
    scan.kind = PictureKind::Ico;
    const qint64 entrySize = std::min<qint64>(size, bytes.size() - at);
    const QByteArray entry = QByteArray::fromRawData(bytes.constData() + at, qsizetype(entrySize));
    if (IsPngBytes(entry)) {
        // Its size is the PNG's own: a directory's 0 means only 256 or more.
        if (!PngStructureSound(entry, &scan.own))
            return Refused(PictureKind::Ico);
        scan.icoPngAt = at;
        scan.icoPngSize = entrySize;
        return scan;
    }
    // A bitmap: its header declares twice the height (colours, then the mask).
    const qint64 width = f.Signed32(at + 4), height = f.Signed32(at + 8) / 2;
    const int bits = int(f.Unsigned(at + 14, 2));
    if (f.failed() || width <= 0 || height <= 0 || !KnownBmpDepth(bits))
        return Refused(PictureKind::Ico);
    if (SaturatedProduct(BmpStride(width, bits), height) > bytes.size() - at - 40)
        return Refused(PictureKind::Ico);
    scan.own = QSize(int(width), int(height));
    return scan;
}

// ---- WebP ---------------------------------------------------------------------

// The canvas libwebp's demuxer finds, and a first frame whose header its decoder reads.
PictureScan ScanWebp(const QByteArray& bytes)
{
    const WebpShape shape = ReadWebpShape(bytes);
    if (!shape.valid)
        return Refused(PictureKind::Webp);
    PictureScan scan;
    scan.kind = PictureKind::Webp;
    scan.own = shape.canvas;
    return scan;
}

} // namespace

PictureKind PictureKindOf(const QByteArray& format)
{
    if (format == "jpeg" || format == "jpg")
        return PictureKind::Jpeg;
    if (format == "gif")
        return PictureKind::Gif;
    if (format == "bmp")
        return PictureKind::Bmp;
    if (format == "tiff" || format == "tif")
        return PictureKind::Tiff;
    if (format == "ico" || format == "cur")
        return PictureKind::Ico;
    if (format == "webp")
        return PictureKind::Webp;
    return PictureKind::Other;
}

PictureScan ScanPictureStructure(const QByteArray& bytes, const QByteArray& format)
{
    const PictureKind kind = PictureKindOf(format);
    // Each walk reads its signature's bytes as fields: the reader took them by it.
    if (bytes.size() < 16 && kind != PictureKind::Other)
        return Refused(kind);
    PictureScan scan;
    switch (kind) {
        case PictureKind::Gif: scan = ScanGif(bytes); break;
        case PictureKind::Bmp: scan = ScanBmp(bytes); break;
        case PictureKind::Tiff: scan = ScanTiff(bytes); break;
        case PictureKind::Ico: scan = ScanIco(bytes); break;
        case PictureKind::Jpeg: scan = ScanJpeg(bytes); break;
        case PictureKind::Webp: scan = ScanWebp(bytes); break;
        case PictureKind::Other: break;
    }
    if (kind != PictureKind::Other)
        return scan.sound && !WithinPictureCeiling(scan.own) ? Refused(kind) : scan;
    // The MNG reader (libmng) allocates what a frame header declares without the
    // image reader's allocation limit: a 110-byte MNG took 7 s and 750 MB. No part
    // of the program asks for MNG, so none is decoded.
    if (format == "mng")
        return Refused(kind);
    return {};
}
