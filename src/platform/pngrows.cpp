#include "platform/pngrows.h"

#include "platform/areaaverage.h"
#include "platform/decodewanted.h"
#include "platform/pngfilters.h"
#include "platform/picturesize.h"
#include "platform/qtpicturereader.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <memory>
#include <png.h>
#include <vector>

namespace {

constexpr qsizetype kSignatureSize = 8;
// Sides beyond the ceiling on what a picture may declare (platform/picturesize.h)
// are refused before any reader sees them; the area average's 64-bit sums hold every
// picture within it.
constexpr quint32 kMostSide = quint32(kMostPictureSide);
// What libpng may allocate for one ancillary chunk (after inflating it) and how many
// it keeps; all but tRNS are discarded unread, so these only back the chunk walk.
constexpr png_alloc_size_t kMostChunkMemory = 8 * 1024 * 1024;
constexpr png_uint_32 kMostCachedChunks = 128;

quint32 BigEndian32(const char* at)
{
    return qFromBigEndian<quint32>(at);
}

// The bit depths PNG allows for a colour type.
bool DepthAllowed(int colourType, int depth)
{
    switch (colourType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6: return depth == 8 || depth == 16;
        default: return false;
    }
}

// ---- libpng, C style: every function that sets a jump point holds nothing with a
// destructor, and no C++ frame lies between it and libpng's longjmp.

struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->at)
        png_error(png, "read past the end of the bytes");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

void Fail(png_structp png, png_const_charp)
{

    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// What the header says and how the rows arrive once the transforms are set.
struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    int depth;
    int colourType;
    int interlaced;
    int transparent; // an alpha channel or a tRNS chunk
    size_t rowBytes;
};

// Reads up to the image data. False when libpng refuses the bytes.
bool ReadPngInfo(png_structp png, png_infop info, PngHeader* header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, kMostSide, kMostSide);
    png_set_chunk_malloc_max(png, kMostChunkMemory);
    png_set_chunk_cache_max(png, kMostCachedChunks);
    // Only the chunks that make the pixels are read: text, colour profiles and the
    // rest are skipped over (their CRC still checked).
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // The zlib stream's own checksum covers the inflated rows (the costly part); the
    // chunks' CRCs, over the far fewer compressed bytes, still catch damage.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);

    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->depth = png_get_bit_depth(png, info);
    header->colourType = png_get_color_type(png, info);
    header->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    header->transparent =
        (header->colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    return true;
}

// Asks for rows of 8-bit pixels whatever the picture's kind. Assembled (the whole
// picture at once), in QImage's 32-bit byte order, the passes of an interlaced
// picture put together; otherwise R G B, and A when the picture has transparency, so
// that 8-bit RGB and RGBA rows arrive untouched.
bool SetPngTransforms(png_structp png, png_infop info, int assembled, PngHeader* header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_expand(png); // palette, grey below 8 bits and tRNS to 8-bit channels and alpha
    png_set_scale_16(png); // 16 bits to 8, rounded
    png_set_gray_to_rgb(png);
    if (assembled) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        png_set_bgr(png);
        if (!header->transparent)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
#else
        if (header->transparent)
            png_set_swap_alpha(png);
        else
            png_set_add_alpha(png, 0xFF, PNG_FILLER_BEFORE);
#endif
        png_set_interlace_handling(png);
    }
    png_read_update_info(png, info);
    header->rowBytes = png_get_rowbytes(png, info);
    const size_t channels = assembled || header->transparent ? 4 : 3;
    return header->rowBytes == size_t(header->width) * channels;
}

// The whole picture into rows.
bool ReadPngImage(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

// Where a row read lies in the picture: its first pixel's column, the step between
// its pixels, and its row.
typedef void (*RowSink)(void* sink, const unsigned char* row, quint32 count, quint32 x0, quint32 dx, quint32 y);

// Every row down to row last, one at a time into row, handed to the sink; an
// interlaced picture's passes each as the small picture they are, never assembled.
// Only the last pass stops at last: the passes before it lie before it in the image
// data, so all of their rows are read.
bool ReadPngRowsInto(png_structp png, const PngHeader* header, png_uint_32 last, unsigned char* row, RowSink take,
                     void* sink)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int passes = header->interlaced ? 7 : 1;
    int lastPass = 0;
    for (int pass = 0; pass < passes; ++pass)
        if (!header->interlaced ||
            (PNG_PASS_COLS(header->width, pass) != 0 && PNG_PASS_ROWS(header->height, pass) != 0))
            lastPass = pass;
    for (int pass = 0; pass <= lastPass; ++pass) {
        const png_uint_32 columns = header->interlaced ? PNG_PASS_COLS(header->width, pass) : header->width;
        const png_uint_32 rows = header->interlaced ? PNG_PASS_ROWS(header->height, pass) : header->height;
        if (columns == 0 || rows == 0)
            continue; // libpng skips an empty pass
        const png_uint_32 x0 = header->interlaced ? PNG_PASS_START_COL(pass) : 0;
        const png_uint_32 dx = header->interlaced ? 1u << PNG_PASS_COL_SHIFT(pass) : 1;
        for (png_uint_32 i = 0; i < rows; ++i) {
            const png_uint_32 y = header->interlaced ? PNG_ROW_FROM_PASS_ROW(i, pass) : i;
            if (pass == lastPass && y > last)
                break;
            if (!DecodeStillWanted())
                return false; // no one waits for the picture any more
            png_read_row(png, row, nullptr);
            take(sink, row, columns, x0, dx, y);
        }
    }
    return true;
}

// libpng's reader over the bytes, destroyed with this.
class PngReader {
public:
    explicit PngReader(const QByteArray& bytes)
        : source_{reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()), 0}
    {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, IgnoreWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
        if (info_)
            png_set_read_fn(png_, &source_, ReadFromMemory);
    }
    ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool ReadInfo() { return info_ && ReadPngInfo(png_, info_, &header_); }
    bool SetTransforms(bool assembled) { return SetPngTransforms(png_, info_, assembled, &header_); }
    const PngHeader& Header() const { return header_; }
    QSize Own() const { return QSize(int(header_.width), int(header_.height)); }
    png_structp Png() const { return png_; }

private:
    PngSource source_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    PngHeader header_{};
};

// Qt reads grey of 2 to 8 bits through a colour table whose transparent grey is
// 0x00000000; the pictures read before this reader held that colour under it.
bool ClearsTransparentGrey(const PngHeader& header)
{
    return header.colourType == PNG_COLOR_TYPE_GRAY && header.transparent && header.depth >= 2 && header.depth <= 8;
}

// Every pixel exactly, unpremultiplied.
QImage DecodeWhole(PngReader& reader)
{
    if (!WithinAllocationLimit(qint64(reader.Own().width()) * reader.Own().height() * 4))
        return {};
    QImage image(reader.Own(), reader.Header().transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    std::vector<png_bytep> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[size_t(y)] = image.scanLine(y);
    if (!ReadPngImage(reader.Png(), rows.data()))
        return {};
    if (ClearsTransparentGrey(reader.Header())) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(line[x]) == 0)
                    line[x] = 0;
        }
    }
    return image;
}

// ---- Plain pictures (8-bit RGB and RGBA; 16-bit grey, grey and alpha, RGB and RGBA):
// their image data inflated by ISA-L's igzip a row at a time (several times faster
// than zlib on the long runs of a picture of few colours), each row unfiltered here,
// a 16-bit one then brought to 8-bit R G B (A) as libpng's transforms bring it. libpng
// has read and checked everything before the image data.

// The chunks of image data one after another, each checked against its CRC.
class ImageData {
public:
    explicit ImageData(const QByteArray& bytes)
        : data_(reinterpret_cast<const unsigned char*>(bytes.constData())), size_(size_t(bytes.size()))
    {
    }

    enum class Next { Data, End, Damaged };

    // The body of the next IDAT chunk, the first when none was taken yet.
    Next Take(const unsigned char** body, quint32* length)
    {
        while (size_ - at_ >= 12) {
            const quint32 n = BigEndian32(reinterpret_cast<const char*>(data_ + at_));
            if (n >= 0x80000000u || n > size_ - at_ - 12)
                return Next::Damaged;
            const unsigned char* type = data_ + at_ + 4;
            const bool idat = std::memcmp(type, "IDAT", 4) == 0;
            if (!idat && started_)
                return Next::End; // the image data is one run of chunks
            const size_t chunk = at_;
            at_ += 12 + n;
            if (!idat)
                continue;
            started_ = true;
            if (crc32_gzip_refl(0, type, 4 + quint64(n))
                != BigEndian32(reinterpret_cast<const char*>(type + 4 + n)))
                return Next::Damaged;
            *body = data_ + chunk + 8;
            *length = n;
            return Next::Data;
        }
        return started_ ? Next::End : Next::Damaged;
    }

private:
    const unsigned char* data_;
    size_t size_;
    size_t at_ = kSignatureSize;
    bool started_ = false;
};

// r[i] += u[i], 16 bytes at a time: nearly every row of a picture of few colours is
// filtered by the row above.
void AddRowAbove(unsigned char* r, const unsigned char* u, size_t bytes)
{
    typedef unsigned char Bytes16 __attribute__((vector_size(16)));
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        Bytes16 a, b;
        std::memcpy(&a, r + i, 16);
        std::memcpy(&b, u + i, 16);
        a += b;
        std::memcpy(r + i, &a, 16);
    }
    for (; i < bytes; ++i)
        r[i] = uchar(r[i] + u[i]);
}

// Undoes the filter of one row (its filter byte first) against the row above (zeros
// above the first). False for a filter PNG does not have.
bool Unfilter(unsigned char* row, const unsigned char* above, size_t bytes, size_t bpp)
{
    unsigned char* r = row + 1;
    const unsigned char* u = above + 1;
    switch (row[0]) {
        case 0: return true;
        case 1:
            for (size_t i = bpp; i < bytes; ++i)
                r[i] = uchar(r[i] + r[i - bpp]);
            return true;
        case 2: AddRowAbove(r, u, bytes); return true;
        // The first pixel has nothing to its left: zeros.
        case 3:
            for (size_t i = 0; i < bpp && i < bytes; ++i)
                r[i] = uchar(r[i] + u[i] / 2);
            for (size_t i = bpp; i < bytes; ++i)
                r[i] = uchar(r[i] + (r[i - bpp] + u[i]) / 2);
            return true;
        case 4:
            for (size_t i = 0; i < bpp && i < bytes; ++i)
                r[i] = uchar(r[i] + u[i]);
            for (size_t i = bpp; i < bytes; ++i)
                r[i] = uchar(r[i] + Paeth(r[i - bpp], u[i], u[i - bpp]));
            return true;
        default: return false;
    }
}

// Whether the picture is a plain (not interlaced, no tRNS) one whose rows this reader
// inflates and unfilters itself: 8-bit RGB or RGBA, or 16 bits of any kind but a
// palette. A 16-bit picture's image data is twice that of 8 bits for the same pixels,
// so zlib's inflate would make the costliest pictures of their size.
bool Plain(const PngHeader& header)
{
    if (header.interlaced)
        return false;
    const bool alpha = (header.colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (header.transparent && !alpha)
        return false; // a tRNS colour: libpng expands it to alpha
    if (header.depth == 8)
        return header.colourType == PNG_COLOR_TYPE_RGB_ALPHA || header.colourType == PNG_COLOR_TYPE_RGB;
    return header.depth == 16 && header.colourType != PNG_COLOR_TYPE_PALETTE;
}

// The channels of a plain picture's stored pixels.
size_t StoredChannels(const PngHeader& header)
{
    switch (header.colourType) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        default: return 4;
    }
}

// The first count pixels of a row of 16-bit samples (channels of them a pixel, big
// endian) as 8-bit R G B, or R G B A, into out: each sample scaled as libpng's
// png_set_scale_16 scales it (v * 255 / 65535, rounded), grey repeated over R, G and B.
void EightBitRow(const unsigned char* stored, size_t channels, size_t count, unsigned char* out)
{
    const auto scaled = [](const unsigned char* sample) {
        const int high = sample[0];
        return uchar(high + (((int(sample[1]) - high + 128) * 65535) >> 24));
    };
    switch (channels) {
        case 1:
            for (size_t i = 0; i < count; ++i, stored += 2, out += 3)
                out[0] = out[1] = out[2] = scaled(stored);
            return;
        case 2:
            for (size_t i = 0; i < count; ++i, stored += 4, out += 4) {
                out[0] = out[1] = out[2] = scaled(stored);
                out[3] = scaled(stored + 2);
            }
            return;
        default:
            for (size_t i = 0; i < count * channels; ++i, stored += 2)
                out[i] = scaled(stored);
            return;
    }
}

// The rows of a plain picture down to row last, each handed to the sink. Of each
// row only its first kept bytes are unfiltered: no filter takes a byte from the right
// of the one it undoes, so they are whole, and the rest of the row is left as it was
// inflated.
bool InflateRowsInto(const QByteArray& bytes, const PngHeader& header, png_uint_32 last, size_t kept, RowSink take,
                     void* sink)
{
    // kept counts bytes of the 8-bit rows handed on; of a 16-bit picture, the stored
    // bytes of the same pixels are unfiltered and brought to 8 bits.
    const size_t outChannels = header.transparent ? 4 : 3;
    const bool wide = header.depth == 16;
    const size_t channels = wide ? StoredChannels(header) : outChannels;
    const size_t bpp = channels * (wide ? 2 : 1);
    const size_t rowBytes = size_t(header.width) * bpp;
    const size_t keptPixels = std::min(size_t(header.width), (kept + outChannels - 1) / outChannels);
    kept = std::min(keptPixels * bpp, rowBytes);
    std::vector<unsigned char> above(rowBytes + 1, 0), row(rowBytes + 1);
    std::vector<unsigned char> eight(wide ? size_t(header.width) * outChannels : 0);
    auto state = std::make_unique<inflate_state>();
    isal_inflate_init(state.get());
    ImageData data(bytes);
    // The zlib header, read here so that the deflate data after it is inflated raw:
    // zlib's checksum of the rows would cost as much again as unfiltering them.
    unsigned char zlib[2];
    for (int got = 0; got < 2; ++got) {
        while (state->avail_in == 0) {
            const unsigned char* body = nullptr;
            quint32 length = 0;
            if (data.Take(&body, &length) != ImageData::Next::Data)
                return false;
            state->next_in = const_cast<unsigned char*>(body);
            state->avail_in = length;
        }
        zlib[got] = *state->next_in++;
        --state->avail_in;
    }
    if ((zlib[0] & 0x0F) != 8 || (zlib[0] >> 4) > 7 || (zlib[0] * 256 + zlib[1]) % 31 != 0 || (zlib[1] & 0x20))
        return false; // not deflate, a window past 32 KB, a bad check, or a preset dictionary
    state->crc_flag = ISAL_DEFLATE;
    for (png_uint_32 y = 0; y <= last && y < header.height; ++y) {
        if (!DecodeStillWanted())
            return false; // no one waits for the picture any more
        state->next_out = row.data();
        state->avail_out = quint32(rowBytes + 1);
        for (;;) {
            const quint32 before = state->avail_out;
            if (isal_inflate(state.get()) != ISAL_DECOMP_OK)
                return false;
            if (state->avail_out == 0)
                break;
            if (state->block_state == ISAL_BLOCK_FINISH)
                return false; // the stream ended before the rows did
            if (state->avail_in == 0) {
                const unsigned char* body = nullptr;
                quint32 length = 0;
                const ImageData::Next next = data.Take(&body, &length);
                if (next == ImageData::Next::Damaged || (next == ImageData::Next::End && state->avail_out == before))
                    return false;
                if (next == ImageData::Next::Data) {
                    state->next_in = const_cast<unsigned char*>(body);
                    state->avail_in = length;
                }
            }
        }
        if (!Unfilter(row.data(), above.data(), kept, bpp))
            return false;
        if (wide) {
            EightBitRow(row.data() + 1, channels, keptPixels, eight.data());
            take(sink, eight.data(), header.width, 0, 1, y);
        } else {
            take(sink, row.data() + 1, header.width, 0, 1, y);
        }
        row.swap(above);
    }
    return true;
}

// The rows down to row last handed to the sink, R G B (A) 8 bits a channel (transforms
// set unassembled): a plain picture's inflated and unfiltered here, of each row its
// first kept bytes; every other one's by libpng.
bool ReadRowsInto(const QByteArray& bytes, PngReader& reader, png_uint_32 last, size_t kept, RowSink take, void* sink)
{
    const PngHeader& header = reader.Header();
    if (Plain(header))
        return InflateRowsInto(bytes, header, last, kept, take, sink);
    std::vector<unsigned char> row(header.rowBytes);
    return ReadPngRowsInto(reader.Png(), &header, last, row.data(), take, sink);
}

QImage DecodeAveraged(const QByteArray& bytes, PngReader& reader, QSize at)
{
    const PngHeader& header = reader.Header();
    // An interlaced picture keeps sums for every destination pixel.
    if (!WithinAllocationLimit(qint64(at.width()) * at.height() * (header.interlaced ? 36 : 4)))
        return {};
    AreaAverage average(reader.Own(), at, header.transparent != 0, header.interlaced != 0);
    if (!average.Valid())
        return {};
    if (!ReadRowsInto(bytes, reader, header.height - 1, header.rowBytes, AreaAverage::Take, &average))
        return {};
    return average.Finish();
}

// The part's pixels taken from rows of 8-bit R G B, or R G B A, as they arrive, in
// QImage's 32-bit pixels (unpremultiplied); the rest of each row is not looked at.
struct PartRows {
    QImage* image;
    QRect part;
    int channels;
    bool clearsTransparent; // a pixel of alpha 0 becomes 0x00000000

    static void Take(void* self, const unsigned char* row, quint32 count, quint32 x0, quint32 dx, quint32 y)
    {
        const auto* rows = static_cast<const PartRows*>(self);
        const QRect& part = rows->part;
        const quint32 left = quint32(part.left()), right = quint32(part.right());
        if (y < quint32(part.top()) || y > quint32(part.bottom()) || x0 > right)
            return;
        // The pixels x0 + i dx of the row that lie within left .. right.
        const quint32 first = x0 >= left ? 0 : (left - x0 + dx - 1) / dx;
        const quint32 end = std::min(count, (right - x0) / dx + 1);
        auto* line = reinterpret_cast<QRgb*>(rows->image->scanLine(int(y) - part.top()));
        for (quint32 i = first; i < end; ++i) {
            const unsigned char* p = row + size_t(i) * size_t(rows->channels);
            QRgb pixel = rows->channels == 4 ? qRgba(p[0], p[1], p[2], p[3]) : qRgb(p[0], p[1], p[2]);
            if (rows->clearsTransparent && qAlpha(pixel) == 0)
                pixel = 0;
            line[x0 + i * dx - left] = pixel;
        }
    }
};

QImage DecodePart(const QByteArray& bytes, PngReader& reader, QRect part)
{
    const PngHeader& header = reader.Header();
    if (!WithinAllocationLimit(qint64(part.width()) * part.height() * 4))
        return {};
    QImage image(part.size(), header.transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const int channels = header.transparent ? 4 : 3;
    PartRows rows{&image, part, channels, ClearsTransparentGrey(header)};
    // Of a plain picture's rows, only the bytes up to the part's right edge are
    // unfiltered.
    if (!ReadRowsInto(bytes, reader, png_uint_32(part.bottom()), size_t(part.right() + 1) * size_t(channels),
                      PartRows::Take, &rows))
        return {};
    return image;
}

// What reading rows of a picture width pixels wide holds, in pixels of four bytes: up
// to eight bytes a pixel in libpng's rows (its row and the one before) and four in
// ours (two rows), the inflater's state and window.
qint64 RowsRoom(int width)
{
    return 8 * qint64(width) + 65536;
}

} // namespace

bool IsPngBytes(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", kSignatureSize));
}

bool PngStructureSound(const QByteArray& bytes, QSize* own)
{
    if (own)
        *own = QSize();
    if (!IsPngBytes(bytes))
        return false;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype at = kSignatureSize;
    QSize declared;
    bool idat = false;
    for (int index = 0;; ++index) {
        if (at == size && idat)
            break; // no IEND, but every chunk whole: libpng needs none after the image data
        if (size - at < 12) // length, type and CRC of the next chunk
            return false;
        const quint32 length = BigEndian32(data + at);
        if (length >= 0x80000000u || qint64(length) > size - at - 12)
            return false;
        const char* type = data + at + 4;
        const char* body = data + at + 8;
        const bool ihdr = std::memcmp(type, "IHDR", 4) == 0;
        if (ihdr != (index == 0))
            return false;
        if (ihdr) {
            if (length != 13)
                return false; // its fields are not all there to read
            const quint32 width = BigEndian32(body);
            const quint32 height = BigEndian32(body + 4);
            const int depth = uchar(body[8]);
            const int colourType = uchar(body[9]);
            if (width == 0 || height == 0 || width > kMostSide || height > kMostSide ||
                !WithinPictureCeiling(QSize(int(width), int(height))) || !DepthAllowed(colourType, depth) ||
                body[10] != 0 || body[11] != 0 || uchar(body[12]) > 1)
                return false;
            declared = QSize(int(width), int(height));
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            idat = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + qsizetype(length);
    }
    if (!idat)
        return false;
    if (own)
        *own = declared;
    return true;
}

QImage DecodePngRows(const QByteArray& bytes, QSize at)
{
    if (at.isEmpty() || !IsPngBytes(bytes))
        return {};
    PngReader reader(bytes);
    if (!reader.ReadInfo())
        return {};
    const QSize own = reader.Own();
    const bool larger = at.width() > own.width() || at.height() > own.height();
    if (!reader.SetTransforms(at == own || larger))
        return {};
    if (at == own)
        return DecodeWhole(reader);
    if (larger) {
        // Larger in a direction: the whole picture, scaled on this thread.
        const QImage whole = DecodeWhole(reader);
        return whole.isNull() ? QImage() : ScaleOnThisThread(whole, at);
    }
    return DecodeAveraged(bytes, reader, at);
}

QImage DecodePngPart(const QByteArray& bytes, QRect part)
{
    if (!IsPngBytes(bytes))
        return {};
    PngReader reader(bytes);
    if (!reader.ReadInfo())
        return {};
    part &= QRect(QPoint(0, 0), reader.Own());
    if (part.isEmpty() || !reader.SetTransforms(false))
        return {};
    return DecodePart(bytes, reader, part);
}

qint64 PngRowsRoom(const QByteArray& bytes, QSize at)
{
    QSize own;
    if (!PngStructureSound(bytes, &own) || at.isEmpty())
        return 0;
    // IHDR comes first: its interlace method is the 29th byte of the file.
    const bool interlaced = bytes.at(28) != 0;
    const qint64 whole = qint64(own.width()) * own.height();
    const qint64 rows = RowsRoom(own.width());
    if (at == own)
        return whole + 2 * qint64(own.height()); // the picture and its row pointers
    if (at.width() > own.width() || at.height() > own.height())
        return whole + 2 * qint64(own.height()) + ScaleOnThisThreadRoom(own, at);
    return AreaAverage::Room(at, interlaced) + rows;
}

qint64 PngPartRoom(const QByteArray& bytes, QRect part)
{
    QSize own;
    if (!PngStructureSound(bytes, &own))
        return 0;
    part &= QRect(QPoint(0, 0), own);
    return part.isEmpty() ? 0 : qint64(part.width()) * part.height() + RowsRoom(own.width());
}
