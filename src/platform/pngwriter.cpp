#include "platform/pngwriter.h"

#include "platform/areaaverage.h"
#include "platform/files.h"
#include "platform/pngfilters.h"
#include "platform/pooltasks.h"

#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

// The raw rows (filter bytes included) a band holds at least: enough that the
// deflate's fresh start at each band costs next to nothing, few enough that a photo
// of 12 M pixels gives every core several bands.
constexpr size_t kBandBytes = 2 * 1024 * 1024;
// zlib's level 1, as Qt's own writer deflates, with more memory (a larger hash of
// where strings were seen, and blocks of up to 32 K symbols). Under a phone's sensor
// noise, which is what a 48 M pixel photo's rows are mostly made of, zlib finds
// repeats a row apart that libdeflate's levels do not: there every level of
// libdeflate wrote a PNG 1 to 7 % larger than Qt's, zlib's level 1 one a few tenths
// of a percent smaller. A band ends with a sync flush, so the next band's blocks
// follow it on a byte.
constexpr int kLevel = 1;
constexpr int kMemoryLevel = 9;
// zlib's header: deflate with a 32 KiB window, no dictionary, the fastest levels.
constexpr std::array<uchar, 2> kZlibHeader{0x78, 0x01};

// Sixteen bytes at a time (the compiler's vectors): a photo's rows are tried with
// every filter, and byte by byte that would cost more than the deflate.
typedef uchar Bytes16 __attribute__((vector_size(16)));
typedef short Shorts16 __attribute__((vector_size(32)));
typedef unsigned short Sums16 __attribute__((vector_size(32)));

inline Bytes16 Load(const uchar* at)
{
    Bytes16 v;
    std::memcpy(&v, at, 16);
    return v;
}

inline void Store(uchar* at, Bytes16 v)
{
    std::memcpy(at, &v, 16);
}

// The magnitude of a filtered byte read as signed, as libpng weighs a filter: the
// smaller of v and -v.
inline uchar Weight(uchar v)
{
    return std::min<uchar>(v, uchar(-v));
}

// The Paeth predictions of sixteen bytes (Paeth, pngfilters.h), and the weights of
// sixteen filtered bytes added to sums. Both take what they compute into a pointer:
// vectors of 32 bytes passed by value would change with the instruction set.
inline void PaethOf(Bytes16 left, Bytes16 up, Bytes16 corner, Bytes16* predicted)
{
    const Shorts16 a = __builtin_convertvector(left, Shorts16);
    const Shorts16 b = __builtin_convertvector(up, Shorts16);
    const Shorts16 c = __builtin_convertvector(corner, Shorts16);
    const Shorts16 ab = b - c, bb = a - c, cb = a + b - 2 * c;
    const Shorts16 pa = ab < 0 ? -ab : ab, pb = bb < 0 ? -bb : bb, pc = cb < 0 ? -cb : cb;
    const Shorts16 bc = pb <= pc ? b : c;
    *predicted = __builtin_convertvector((pa <= pb) & (pa <= pc) ? a : bc, Bytes16);
}

inline void AddWeights(Bytes16 v, Sums16* sums)
{
    const Bytes16 negative = Bytes16{} - v;
    *sums += __builtin_convertvector(v < negative ? v : negative, Sums16);
}

// The row filtered against the row above (zeros above the first) into out, its filter
// byte first: of None, Sub, Up, Average and Paeth the one whose bytes weigh least
// (Weight), the first of them on a tie. candidates holds four rows of scratch.
void FilterRow(const uchar* row, const uchar* above, size_t bytes, size_t bpp, uchar* candidates, uchar* out)
{
    uchar* const sub = candidates;
    uchar* const up = sub + bytes;
    uchar* const average = up + bytes;
    uchar* const paeth = average + bytes;
    quint64 weights[5] = {};
    const size_t first = std::min(bpp, bytes);
    // The first pixel has nothing to its left: zeros.
    for (size_t i = 0; i < first; ++i) {
        sub[i] = row[i];
        up[i] = uchar(row[i] - above[i]);
        average[i] = uchar(row[i] - (above[i] >> 1));
        paeth[i] = uchar(row[i] - above[i]); // Paeth(0, b, 0) is b
    }
    size_t i = first;
    // Sums of at most 128 weights a lane stay within 16 bits.
    while (i + 16 <= bytes) {
        Sums16 sums[5] = {};
        for (int n = 0; n < 128 && i + 16 <= bytes; ++n, i += 16) {
            const Bytes16 r = Load(row + i), a = Load(row + i - bpp), b = Load(above + i), c = Load(above + i - bpp);
            Bytes16 predicted;
            PaethOf(a, b, c, &predicted);
            const Bytes16 filtered[4] = {r - a, r - b, r - ((a & b) + ((a ^ b) >> 1)), r - predicted};
            Store(sub + i, filtered[0]);
            Store(up + i, filtered[1]);
            Store(average + i, filtered[2]);
            Store(paeth + i, filtered[3]);
            AddWeights(r, &sums[0]);
            for (int f = 0; f < 4; ++f)
                AddWeights(filtered[f], &sums[f + 1]);
        }
        for (int f = 0; f < 5; ++f)
            for (int lane = 0; lane < 16; ++lane)
                weights[f] += sums[f][lane];
    }
    for (; i < bytes; ++i) {
        sub[i] = uchar(row[i] - row[i - bpp]);
        up[i] = uchar(row[i] - above[i]);
        average[i] = uchar(row[i] - ((row[i - bpp] + above[i]) >> 1));
        paeth[i] = uchar(row[i] - Paeth(row[i - bpp], above[i], above[i - bpp]));
    }
    const uchar* const filtered[5] = {row, sub, up, average, paeth};
    // What the vectors did not weigh: the first pixel and the bytes past the last sixteen.
    const size_t vectored = first + (bytes - first) / 16 * 16;
    for (int f = 0; f < 5; ++f) {
        for (size_t j = 0; j < first; ++j)
            weights[f] += Weight(filtered[f][j]);
        for (size_t j = vectored; j < bytes; ++j)
            weights[f] += Weight(filtered[f][j]);
    }
    int best = 0;
    for (int f = 1; f < 5; ++f)
        if (weights[f] < weights[best])
            best = f;
    out[0] = uchar(best);
    std::memcpy(out + 1, filtered[best], bytes);
}

// One band's part of the image data as a whole IDAT chunk (length, type, data, CRC),
// written at chunk: its rows filtered and deflated, ending on a byte (a sync flush)
// or, for the last band, with the final block; the first band's data starts with
// zlib's header.
struct Band {
    uchar* chunk = nullptr;
    size_t size = 0; // of the chunk
    uLong adler = 1; // of the band's filtered rows
    quint64 length = 0; // the filtered rows' bytes
    bool written = false;
};

constexpr size_t kChunkHead = 8; // length and type
constexpr size_t kChunkTail = 4; // CRC
// What a sync flush adds past what deflateBound counts for a stream finished instead:
// an empty stored block (its header, padding, length and complement).
constexpr size_t kFlushBytes = 6;

// The room of a band's chunk for length bytes of filtered rows, whatever they hold.
size_t ChunkRoom(z_stream& z, quint64 length)
{
    return kChunkHead + kZlibHeader.size() + deflateBound(&z, uLong(length)) + kFlushBytes + kChunkTail;
}

// What one thread writing bands holds, made once for all the bands it writes.
struct BandWriter {
    BandWriter(size_t rowBytes, size_t bandRows)
        : above(rowBytes), row(rowBytes), candidates(4 * rowBytes),
          filtered(std::make_unique_for_overwrite<uchar[]>(bandRows * (rowBytes + 1)))
    {
        ready = deflateInit2(&z, kLevel, Z_DEFLATED, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~BandWriter()
    {
        if (ready)
            deflateEnd(&z);
    }
    BandWriter(const BandWriter&) = delete;
    BandWriter& operator=(const BandWriter&) = delete;
    z_stream z{};
    bool ready = false;
    std::vector<uchar> above, row, candidates;
    std::unique_ptr<uchar[]> filtered;
};

// Writes the band into chunk, which holds room bytes (ChunkRoom).
Band WriteBand(const PngRowSource& rows, int width, size_t bpp, int first, int count, bool last, BandWriter& w,
               uchar* chunk, size_t room)
{
    Band band;
    band.chunk = chunk;
    const size_t bytes = size_t(width) * bpp;
    if (first > 0)
        rows(first - 1, w.above.data()); // the row the band's first is filtered against
    else
        std::fill(w.above.begin(), w.above.end(), uchar(0));
    uchar* const filtered = w.filtered.get();
    for (int r = 0; r < count; ++r) {
        rows(first + r, w.row.data());
        FilterRow(w.row.data(), w.above.data(), bytes, bpp, w.candidates.data(), filtered + size_t(r) * (bytes + 1));
        w.row.swap(w.above);
    }
    band.length = quint64(count) * (bytes + 1);
    band.adler = adler32_z(1, filtered, size_t(band.length));
    if (!w.ready || deflateReset(&w.z) != Z_OK)
        return band;

    const size_t head = kChunkHead + (first == 0 ? kZlibHeader.size() : 0);
    std::memcpy(chunk + 4, "IDAT", 4);
    if (first == 0)
        std::memcpy(chunk + kChunkHead, kZlibHeader.data(), kZlibHeader.size());
    w.z.next_in = filtered;
    w.z.avail_in = uInt(band.length);
    w.z.next_out = chunk + head;
    w.z.avail_out = uInt(room - head - kChunkTail);
    const int result = deflate(&w.z, last ? Z_FINISH : Z_SYNC_FLUSH);
    // Everything taken and, room left, every bit of it written out.
    if (result != (last ? Z_STREAM_END : Z_OK) || w.z.avail_in != 0 || w.z.avail_out == 0)
        return band;
    const size_t data = head - kChunkHead + w.z.total_out;
    qToBigEndian(quint32(data), chunk);
    qToBigEndian(quint32(crc32_z(0, chunk + 4, 4 + data)), chunk + kChunkHead + data);
    band.size = kChunkHead + data + kChunkTail;
    band.written = true;
    return band;
}

void AppendBigEndian(QByteArray& to, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    to.append(bytes, 4);
}

// A chunk of type holding data.
void AppendChunk(QByteArray& png, const char* type, const uchar* data, size_t size)
{
    AppendBigEndian(png, quint32(size));
    const qsizetype typed = png.size();
    png.append(type, 4);
    png.append(reinterpret_cast<const char*>(data), qsizetype(size));
    AppendBigEndian(png, quint32(crc32_z(0, reinterpret_cast<const uchar*>(png.constData() + typed), 4 + size)));
}

} // namespace

QByteArray WritePngRows(QSize size, bool alpha, const PngRowSource& rows)
{
    constexpr int kMostSide = 65535;
    if (size.isEmpty() || size.width() > kMostSide || size.height() > kMostSide)
        return {};
    const size_t bpp = alpha ? 4 : 3;
    const size_t rowBytes = size_t(size.width()) * bpp;
    const int bandRows = int(std::min<size_t>(size_t(size.height()), std::max<size_t>(1, kBandBytes / (rowBytes + 1))));
    const int bandCount = (size.height() + bandRows - 1) / bandRows;
    // Each band's chunk is written in a room of its own in one buffer, in large pages
    // (its first touch would otherwise cost more than the deflate), then copied into
    // place.
    z_stream sizing{};
    if (deflateInit2(&sizing, kLevel, Z_DEFLATED, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    const size_t room = ChunkRoom(sizing, quint64(bandRows) * (rowBytes + 1));
    deflateEnd(&sizing);
    QByteArray written;
    written.resize(qsizetype(room) * bandCount);
    AskForLargePages(written);
    uchar* const rooms = reinterpret_cast<uchar*>(written.data());
    std::vector<Band> bands(static_cast<size_t>(bandCount));
    // Each thread takes the next band until none is left, with what it holds made once.
    std::atomic<int> next{0};
    RunOnPool(std::min(bandCount, std::max(1, QThread::idealThreadCount())), [&](int) {
        BandWriter writer(rowBytes, size_t(bandRows));
        for (int b = next++; b < bandCount; b = next++) {
            const int first = b * bandRows;
            bands[size_t(b)] = WriteBand(rows, size.width(), bpp, first, std::min(bandRows, size.height() - first),
                                         b + 1 == bandCount, writer, rooms + room * size_t(b), room);
        }
    });

    size_t chunks = 0;
    uLong adler = 1;
    for (const Band& band : bands) {
        if (!band.written)
            return {};
        chunks += band.size;
        adler = adler32_combine64(adler, band.adler, z_off64_t(band.length));
    }
    uchar header[13] = {};
    qToBigEndian(quint32(size.width()), header);
    qToBigEndian(quint32(size.height()), header + 4);
    header[8] = 8;             // bits a channel
    header[9] = alpha ? 6 : 2; // RGBA or RGB; compression, filter and interlace 0
    uchar check[4];
    qToBigEndian(quint32(adler), check);

    QByteArray png;
    png.reserve(qsizetype(8 + 25 + chunks + 16 + 12));
    png.append("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header, sizeof header);
    // The bands' chunks copied into place on every core.
    const qsizetype start = png.size();
    png.resize(start + qsizetype(chunks));
    AskForLargePages(png);
    std::vector<size_t> at(bands.size(), size_t(start));
    for (size_t b = 1; b < bands.size(); ++b)
        at[b] = at[b - 1] + bands[b - 1].size;
    char* const out = png.data();
    RunOnPool(bandCount, [&](int b) {
        Band& band = bands[size_t(b)];
        std::memcpy(out + at[size_t(b)], band.chunk, band.size);
    });
    AppendChunk(png, "IDAT", check, sizeof check); // the stream's Adler-32
    AppendChunk(png, "IEND", nullptr, 0);
    return png;
}

namespace {

// The picture in a format whose pixels are what the PNG stores: RGB32 and ARGB32 as
// they are, every other one converted as Qt's own writer converts it (a premultiplied
// picture's colours unpremultiplied).
QImage AsStored(const QImage& picture, bool alpha)
{
    const QImage::Format format = picture.format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32)
        return picture;
    return picture.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

QByteArray WritePng(const QImage& picture)
{
    if (picture.isNull())
        return {};
    const bool alpha = picture.hasAlphaChannel();
    const QImage image = AsStored(picture, alpha);
    const int width = image.width();
    return WritePngRows(image.size(), alpha, [&image, alpha, width](int y, uchar* row) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            *row++ = uchar(qRed(p));
            *row++ = uchar(qGreen(p));
            *row++ = uchar(qBlue(p));
            if (alpha)
                *row++ = uchar(qAlpha(p));
        }
    });
}

QImage WrittenPngAt(const QImage& picture, QSize at)
{
    if (picture.isNull() || at.isEmpty() || at.boundedTo(picture.size()) != at)
        return {};
    const bool alpha = picture.hasAlphaChannel();
    const QImage stored = AsStored(picture, alpha);
    // At its own size the reader gives the stored pixels; smaller, their area average
    // by the decoder's own scaler.
    return at == stored.size() ? stored : ScaleOnThisThread(stored, at);
}
