// PNG pictures read row by row: the chunk walk that runs before any reader, and the
// rows decoded at the picture's own size (exactly as Qt's whole decode reads them),
// smaller (as Qt's whole decode smoothly scaled) or a part of them at its own size
// (as that part of the whole decode), for every kind of PNG. The pictures are written
// here with libpng's writer.
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <png.h>
#include <vector>
#include <zlib.h>

#include "platform/decodebudget.h"
#include "platform/picturedecoder.h"
#include "platform/pngrows.h"
#include "testsupport.h"

namespace {

// ---- Pictures made with libpng's writer.

struct PngKind {
    const char* what;
    int width;
    int height;
    int depth;
    int colourType; // PNG_COLOR_TYPE_*
    bool interlaced = false;
    int colours = 0; // palette entries
    bool trns = false; // a tRNS chunk (palette alphas or the transparent grey / colour)
    bool gamma = false; // a gAMA chunk of 0.8
    int alphaPercent = -1; // every pixel at this alpha, else a pattern
    int filter = 0; // the one row filter (PNG_FILTER_*), else libpng's choice row by row
    int idatBytes = 0; // the image data in chunks of this many bytes, else libpng's
};

int Channels(int colourType)
{
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        default: return 4;
    }
}

quint32 Hash(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// One sample: bands of noise, gradients and sharp edges, different in every channel.
quint32 Sample(const PngKind& kind, int x, int y, int channel)
{
    const quint32 top = kind.colourType == PNG_COLOR_TYPE_PALETTE ? quint32(kind.colours - 1) : (1u << kind.depth) - 1;
    const bool alpha = (kind.colourType & PNG_COLOR_MASK_ALPHA) && channel == Channels(kind.colourType) - 1;
    if (alpha && kind.alphaPercent >= 0)
        return (top * quint32(kind.alphaPercent) + 50) / 100;
    switch ((x * 4 / kind.width + y * 3 / kind.height + channel) % 3) {
        case 0: return quint32(quint64(top) * quint32(x + y * channel) / quint32(kind.width + kind.height * 3)) % (top + 1);
        case 1: return Hash(quint32(x * 7919 + y * 104729 + channel * 31)) % (top + 1);
        default: return ((x / 5 + y / 4 + channel) & 1) ? top : 0;
    }
}

// The palette (and its alphas): colours from the hash, some entries clear, some half.
std::vector<png_color> Palette(const PngKind& kind)
{
    std::vector<png_color> palette(size_t(kind.colours));
    for (int i = 0; i < kind.colours; ++i) {
        const quint32 h = Hash(quint32(i) + 99);
        palette[size_t(i)] = png_color{png_byte(h), png_byte(h >> 8), png_byte(h >> 16)};
    }
    return palette;
}

std::vector<png_byte> PaletteAlphas(const PngKind& kind)
{
    std::vector<png_byte> alphas(size_t(kind.colours));
    for (int i = 0; i < kind.colours; ++i)
        alphas[size_t(i)] = i % 5 == 0 ? 0 : png_byte(Hash(quint32(i) + 7) >> 24);
    return alphas;
}

// Packs row y of the picture as PNG stores it.
void FillRow(const PngKind& kind, int y, unsigned char* row)
{
    const int channels = Channels(kind.colourType);
    const size_t bytes = (size_t(kind.width) * size_t(channels) * size_t(kind.depth) + 7) / 8;
    std::memset(row, 0, bytes);
    size_t bit = 0;
    for (int x = 0; x < kind.width; ++x)
        for (int c = 0; c < channels; ++c) {
            const quint32 v = Sample(kind, x, y, c);
            if (kind.depth == 16) {
                qToBigEndian(quint16(v), row + bit / 8);
            } else {
                row[bit / 8] |= uchar(v << (8 - kind.depth - int(bit % 8)));
            }
            bit += size_t(kind.depth);
        }
}

struct WriteTarget {
    const PngKind* kind;
    QByteArray* out;
    unsigned char* row;
};

void AppendBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<WriteTarget*>(png_get_io_ptr(png))->out->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void FlushNothing(png_structp) {}

// libpng's writer, C style (nothing with a destructor across its jump point).
bool WritePngC(png_structp png, png_infop info, WriteTarget* target, const png_color* palette,
               const png_byte* alphas)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const PngKind& kind = *target->kind;
    png_set_write_fn(png, target, AppendBytes, FlushNothing);
    png_set_compression_level(png, 3);
    if (kind.filter)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, kind.filter);
    if (kind.idatBytes)
        png_set_compression_buffer_size(png, size_t(kind.idatBytes));
    png_set_IHDR(png, info, png_uint_32(kind.width), png_uint_32(kind.height), kind.depth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, kind.colours);
    if (kind.trns) {
        png_color_16 colour{};
        const png_uint_16 top = png_uint_16((1u << kind.depth) - 1);
        colour.gray = png_uint_16(kind.depth == 1 ? 1 : top / 3);
        colour.red = top;
        colour.green = 0;
        colour.blue = top;
        png_set_tRNS(png, info, alphas, kind.colourType == PNG_COLOR_TYPE_PALETTE ? kind.colours : 0, &colour);
    }
    if (kind.gamma)
        png_set_gAMA(png, info, 0.8);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < kind.height; ++y) {
            FillRow(kind, y, target->row);
            png_write_row(png, target->row);
        }
    png_write_end(png, info);
    return true;
}

QByteArray WritePng(const PngKind& kind)
{
    QByteArray out;
    std::vector<unsigned char> row(size_t(kind.width) * 8 + 8);
    WriteTarget target{&kind, &out, row.data()};
    const std::vector<png_color> palette = Palette(kind);
    const std::vector<png_byte> alphas = PaletteAlphas(kind);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool written = WritePngC(png, info, &target, palette.data(), alphas.data());
    png_destroy_write_struct(&png, &info);
    return written ? out : QByteArray();
}

// ---- Chunks, to damage pictures with.

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray Chunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += type + data;
    QByteArray crc(4, '\0');
    qToBigEndian(Crc32(type + data), crc.data());
    return chunk + crc;
}

// A chunk header declaring length bytes that are not there.
QByteArray LyingChunk(const QByteArray& type, quint32 length)
{
    QByteArray header(4, '\0');
    qToBigEndian(length, header.data());
    return header + type + QByteArray(12, 'x');
}

struct Chunks {
    QList<QByteArray> types;
    QList<QByteArray> data;
};

Chunks Split(const QByteArray& png)
{
    Chunks chunks;
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        chunks.types << png.mid(at + 4, 4);
        chunks.data << png.mid(at + 8, length);
        at += 12 + length;
    }
    return chunks;
}

QByteArray Join(const Chunks& chunks)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    for (qsizetype i = 0; i < chunks.types.size(); ++i)
        png += Chunk(chunks.types[i], chunks.data[i]);
    return png;
}

// The chunks with extra inserted before the index'th.
QByteArray WithChunkAt(const QByteArray& png, qsizetype index, const QByteArray& extra)
{
    const Chunks chunks = Split(png);
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    for (qsizetype i = 0; i < chunks.types.size(); ++i) {
        if (i == index)
            out += extra;
        out += Chunk(chunks.types[i], chunks.data[i]);
    }
    return out;
}

// ---- Qt's own whole decode, what the rows are held to.

QImage QtWholeDecode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoTransform(false);
    return reader.read();
}

bool SamePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) != 0)
            return false;
    return true;
}

struct Difference {
    double mean = 0;
    int largest = 0;
};

// Channel by channel on premultiplied pixels.
Difference Compare(const QImage& a, const QImage& b)
{
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Difference d;
    if (pa.size() != pb.size() || pa.isNull()) {
        d.mean = d.largest = 255;
        return d;
    }
    quint64 total = 0;
    for (int y = 0; y < pa.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(pa.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(pb.constScanLine(y));
        for (int x = 0; x < pa.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8) {
                const int diff = std::abs(int((la[x] >> shift) & 0xFF) - int((lb[x] >> shift) & 0xFF));
                total += quint64(diff);
                d.largest = std::max(d.largest, diff);
            }
    }
    d.mean = double(total) / (double(pa.width()) * pa.height() * 4);
    return d;
}

// Qt 6.4 reads 16-bit RGB with a transparent colour (tRNS) into 64-bit pixels from
// rows of 8-bit ones: every pixel comes out wrong.
bool QtMisreads(const PngKind& kind)
{
    return kind.colourType == PNG_COLOR_TYPE_RGB && kind.depth == 16 && kind.trns;
}

// An RGB picture from its samples, each rounded to 8 bits, the transparent colour clear.
QImage FromSamples(const PngKind& kind)
{
    QImage image(kind.width, kind.height, QImage::Format_ARGB32);
    const quint32 top = (1u << kind.depth) - 1;
    for (int y = 0; y < kind.height; ++y)
        for (int x = 0; x < kind.width; ++x) {
            quint32 v[3];
            int eight[3];
            for (int c = 0; c < 3; ++c) {
                v[c] = Sample(kind, x, y, c);
                eight[c] = int((v[c] * 2 * 255 + top) / (2 * top));
            }
            const bool clear = kind.trns && v[0] == top && v[1] == 0 && v[2] == top;
            image.setPixel(x, y, qRgba(eight[0], eight[1], eight[2], clear ? 0 : 255));
        }
    return image;
}

// Qt's whole decode, or where Qt misreads the kind, the picture from its samples.
QImage Reference(const PngKind& kind, const QByteArray& bytes)
{
    return QtMisreads(kind) ? FromSamples(kind) : QtWholeDecode(bytes);
}

QImage QtScaled(const PngKind& kind, const QByteArray& bytes, QSize at)
{
    return Reference(kind, bytes)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(at, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

constexpr int G = PNG_COLOR_TYPE_GRAY;
constexpr int GA = PNG_COLOR_TYPE_GRAY_ALPHA;
constexpr int RGB = PNG_COLOR_TYPE_RGB;
constexpr int RGBA = PNG_COLOR_TYPE_RGB_ALPHA;
constexpr int P = PNG_COLOR_TYPE_PALETTE;

const PngKind kKinds[] = {
    {"grey 1", 97, 61, 1, G},
    {"grey 2", 97, 61, 2, G},
    {"grey 4", 97, 61, 4, G},
    {"grey 8", 97, 61, 8, G},
    {"grey 16", 97, 61, 16, G},
    {"grey 1 tRNS", 97, 61, 1, G, false, 0, true},
    {"grey 2 tRNS", 97, 61, 2, G, false, 0, true},
    {"grey 8 tRNS", 97, 61, 8, G, false, 0, true},
    {"grey 16 tRNS", 97, 61, 16, G, false, 0, true},
    {"grey+alpha 8", 97, 61, 8, GA},
    {"grey+alpha 16", 97, 61, 16, GA},
    {"RGB 8", 97, 61, 8, RGB},
    {"RGB 16", 97, 61, 16, RGB},
    {"RGB 8 tRNS", 97, 61, 8, RGB, false, 0, true},
    {"RGB 16 tRNS", 97, 61, 16, RGB, false, 0, true},
    {"RGBA 8", 97, 61, 8, RGBA},
    {"RGBA 16", 97, 61, 16, RGBA},
    {"palette 1", 97, 61, 1, P, false, 2},
    {"palette 2", 97, 61, 2, P, false, 4},
    {"palette 4", 97, 61, 4, P, false, 16},
    {"palette 8", 97, 61, 8, P, false, 256},
    {"palette 4 tRNS", 97, 61, 4, P, false, 13, true},
    {"palette 8 tRNS", 97, 61, 8, P, false, 256, true},
    // Qt's scaled read kept it indexed and scaled it nearest-neighbour.
    {"palette of 200 colours", 600, 400, 8, P, false, 200},
    {"RGB 8 with gAMA", 97, 61, 8, RGB, false, 0, false, true},
    {"interlaced grey 1", 97, 61, 1, G, true},
    {"interlaced grey 4 tRNS", 97, 61, 4, G, true, 0, true},
    {"interlaced grey 16", 97, 61, 16, G, true},
    {"interlaced grey+alpha 8", 97, 61, 8, GA, true},
    {"interlaced RGB 8", 97, 61, 8, RGB, true},
    {"interlaced RGB 16 tRNS", 97, 61, 16, RGB, true, 0, true},
    {"interlaced RGBA 8", 97, 61, 8, RGBA, true},
    {"interlaced RGBA 16", 97, 61, 16, RGBA, true},
    {"interlaced palette 8 tRNS", 97, 61, 8, P, true, 200, true},
    {"interlaced RGBA 8, 3 x 2", 3, 2, 8, RGBA, true},
    // Qt's scaled read applied alpha twice: 0x7D for 0xB3.
    {"RGBA 16 at alpha 70 %", 1200, 900, 16, RGBA, false, 0, false, false, 70},
    // Plain 8-bit RGB and RGBA rows are unfiltered by the reader itself: every filter.
    {"RGB 8, filter None", 97, 61, 8, RGB, false, 0, false, false, -1, PNG_FILTER_NONE},
    {"RGB 8, filter Sub", 97, 61, 8, RGB, false, 0, false, false, -1, PNG_FILTER_SUB},
    {"RGB 8, filter Up", 97, 61, 8, RGB, false, 0, false, false, -1, PNG_FILTER_UP},
    {"RGB 8, filter Average", 97, 61, 8, RGB, false, 0, false, false, -1, PNG_FILTER_AVG},
    {"RGB 8, filter Paeth", 97, 61, 8, RGB, false, 0, false, false, -1, PNG_FILTER_PAETH},
    {"RGBA 8, filter None", 97, 61, 8, RGBA, false, 0, false, false, -1, PNG_FILTER_NONE},
    {"RGBA 8, filter Sub", 97, 61, 8, RGBA, false, 0, false, false, -1, PNG_FILTER_SUB},
    {"RGBA 8, filter Up", 97, 61, 8, RGBA, false, 0, false, false, -1, PNG_FILTER_UP},
    {"RGBA 8, filter Average", 97, 61, 8, RGBA, false, 0, false, false, -1, PNG_FILTER_AVG},
    {"RGBA 8, filter Paeth", 97, 61, 8, RGBA, false, 0, false, false, -1, PNG_FILTER_PAETH},
    // The zlib stream across many small chunks.
    {"RGBA 8 in chunks of 6 bytes", 97, 61, 8, RGBA, false, 0, false, false, -1, 0, 6},
    {"RGB 8 in chunks of 7 bytes", 97, 61, 8, RGB, false, 0, false, false, -1, 0, 7},
};

const PngKind& Kind(const char* what)
{
    for (const PngKind& kind : kKinds)
        if (std::strcmp(kind.what, what) == 0)
            return kind;
    return kKinds[0];
}

bool Transparent(const PngKind& kind)
{
    return (kind.colourType & PNG_COLOR_MASK_ALPHA) || kind.trns;
}

} // namespace

TEST(PngRows, EveryKindAtItsOwnSizeIsEveryPixelOfQtsWholeDecode)
{
    for (const PngKind& kind : kKinds) {
        const QByteArray png = WritePng(kind);
        ASSERT_FALSE(png.isEmpty()) << kind.what;
        QSize own;
        ASSERT_TRUE(PngStructureSound(png, &own)) << kind.what;
        EXPECT_EQ(own, QSize(kind.width, kind.height)) << kind.what;

        const QImage rows = DecodePngRows(png, own);
        ASSERT_FALSE(rows.isNull()) << kind.what;
        EXPECT_EQ(rows.format(), Transparent(kind) ? QImage::Format_ARGB32 : QImage::Format_RGB32) << kind.what;
        const QImage qt = Reference(kind, png);
        ASSERT_FALSE(qt.isNull()) << kind.what;
        EXPECT_EQ(qt.hasAlphaChannel(), Transparent(kind)) << kind.what;
        // Pixels only: Qt gives a picture with gAMA the colour space it declares.
        EXPECT_TRUE(SamePixels(rows, qt.convertToFormat(rows.format()))) << kind.what;
    }
}

TEST(PngRows, EveryKindSmallerIsTheAreaAverageOfQtsWholeDecode)
{
    for (const PngKind& kind : kKinds) {
        const QByteArray png = WritePng(kind);
        const QSize own(kind.width, kind.height);
        const QSize third = (own / 3).expandedTo(QSize(1, 1));
        // A thumbnail by a factor that is no whole number, in neither direction the same.
        const QSize thumbnail = QSize(kind.width * 2 / 7, kind.height * 3 / 11).expandedTo(QSize(1, 1));
        for (const QSize at : {own, third, thumbnail}) {
            const std::string what = std::string(kind.what) + " at " + std::to_string(at.width()) + " x "
                                     + std::to_string(at.height());
            const QImage rows = DecodePngRows(png, at);
            ASSERT_EQ(rows.size(), at) << what;
            if (at != own) {
                EXPECT_EQ(rows.format(),
                          Transparent(kind) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
                    << what;
            }
            const Difference d = Compare(rows, QtScaled(kind, png, at));
            EXPECT_LE(d.mean, 0.75) << what;
            EXPECT_LE(d.largest, 12) << what;
        }
    }
}

// At a third of its size each way, a pixel of an opaque picture is the mean of the
// nine it covers, rounded half up, in every channel: noise puts many means on the
// half.
TEST(PngRows, AThirdEachWayIsTheRoundedMeanOfNinePixels)
{
    QImage noise(300, 240, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            noise.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(noise.save(&buffer, "PNG"));
    const QImage whole = QImage::fromData(png, "PNG");
    const QImage third = DecodePngRows(png, QSize(100, 80));
    ASSERT_EQ(third.size(), QSize(100, 80));
    int wrong = 0;
    for (int y = 0; y < third.height(); ++y)
        for (int x = 0; x < third.width(); ++x)
            for (const int shift : {16, 8, 0}) {
                int sum = 0;
                for (int dy = 0; dy < 3; ++dy)
                    for (int dx = 0; dx < 3; ++dx)
                        sum += int((whole.pixel(3 * x + dx, 3 * y + dy) >> shift) & 0xFF);
                wrong += int((third.pixel(x, y) >> shift) & 0xFF) != (2 * sum + 9) / 18;
            }
    EXPECT_EQ(wrong, 0);
}

namespace {

// Parts of a picture of w x h: its corners, inside it off any grid, one row (first,
// middle, last), one column, one pixel, the whole, reaching past its edges (cut to
// it), around it, and beside it (nothing).
std::vector<QRect> PartsOf(int w, int h)
{
    const int pw = std::max(1, w / 3), ph = std::max(1, h / 4);
    return {{0, 0, pw, ph},
            {w - pw, 0, pw, ph},
            {0, h - ph, pw, ph},
            {w - pw, h - ph, pw, ph},
            {w / 5 + 1, h / 3 + 1, std::max(1, w / 2), std::max(1, h / 3)},
            {0, 0, w, 1},
            {3, h / 2, std::max(1, w - 6), 1},
            {0, h - 1, w, 1},
            {w - 1, 0, 1, h},
            {w / 2, h / 2, 1, 1},
            {0, 0, w, h},
            {-10, -7, w / 2 + 10, h / 2 + 7},
            {w / 2, h / 2, w, h},
            {-5, -5, w + 10, h + 10},
            {w, 0, 10, 10},
            {0, h, 10, 10}};
}

std::string Describe(const char* what, QRect part)
{
    return std::string(what) + ", part " + std::to_string(part.x()) + "," + std::to_string(part.y()) + " " +
           std::to_string(part.width()) + " x " + std::to_string(part.height());
}

// A picture of 16 colours (4-bit palette) that tells where each pixel lies: its
// colour hashed from its column and its band of 64 rows (every row of a band the same).
int WhereIndex(int x, int y)
{
    return int(Hash(quint32(x) + quint32(y >> 6) * 16384u) & 15u);
}

const PngKind kWhereKind{"palette 4", 16384, 12288, 4, P, false, 16};

// libpng's writer, C style: each row filtered by the one above, so that it is zeros
// but for the first of a band, and deflated in runs, which takes a moment however
// large the picture.
bool WriteWhereC(png_structp png, png_infop info, WriteTarget* target, const png_color* palette)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const PngKind& kind = *target->kind;
    png_set_write_fn(png, target, AppendBytes, FlushNothing);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(kind.width), png_uint_32(kind.height), 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, kind.colours);
    png_write_info(png, info);
    for (int y = 0; y < kind.height; ++y) {
        for (int x = 0; x < kind.width && y % 64 == 0; x += 2)
            target->row[x / 2] = uchar(WhereIndex(x, y) << 4 | WhereIndex(x + 1, y));
        png_write_row(png, target->row);
    }
    png_write_end(png, info);
    return true;
}

QByteArray WriteWhereEachPixelLies()
{
    QByteArray out;
    std::vector<unsigned char> row(size_t(kWhereKind.width) / 2);
    WriteTarget target{&kWhereKind, &out, row.data()};
    const std::vector<png_color> palette = Palette(kWhereKind);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool written = WriteWhereC(png, info, &target, palette.data());
    png_destroy_write_struct(&png, &info);
    return written ? out : QByteArray();
}

} // namespace

TEST(PngRows, APartOfEveryKindIsThatPartOfTheWholeDecode)
{
    for (const PngKind& kind : kKinds) {
        // The large picture of the alpha test is a kind the small ones have already.
        if (kind.width * kind.height > 600 * 400)
            continue;
        const QByteArray png = WritePng(kind);
        const QImage whole = DecodePictureBytes(png);
        ASSERT_EQ(whole.size(), QSize(kind.width, kind.height)) << kind.what;
        const QImage qt = Reference(kind, png).convertToFormat(whole.format());
        for (const QRect& part : PartsOf(kind.width, kind.height)) {
            const std::string what = Describe(kind.what, part);
            const QRect shows = part & whole.rect();
            QByteArray format;
            const QImage decoded = DecodePicturePart(png, part, &format);
            if (shows.isEmpty()) {
                EXPECT_TRUE(decoded.isNull()) << what;
                continue;
            }
            ASSERT_EQ(decoded.size(), shows.size()) << what;
            EXPECT_EQ(format, "png") << what;
            EXPECT_EQ(decoded, whole.copy(shows)) << what;
            // And pixel for pixel what Qt's own reader makes of that part.
            EXPECT_TRUE(SamePixels(decoded, qt.copy(shows))) << what;
        }
    }
}

TEST(PngRows, APartTakesTheRoomOfItselfAndAFewRowsNotOfThePicture)
{
    // A plain picture (inflated here), one libpng reads, and an interlaced one.
    const PngKind kinds[] = {{"RGB 8", 1200, 900, 8, RGB},
                             {"RGBA 16", 1200, 900, 16, RGBA},
                             {"interlaced palette 8 tRNS", 1200, 900, 8, P, true, 200, true}};
    const QRect parts[] = {{600, 450, 200, 150}, {0, 899, 1200, 1}, {1100, 800, 400, 400}};
    for (const PngKind& kind : kinds) {
        const QByteArray png = WritePng(kind);
        const QRect whole(0, 0, kind.width, kind.height);
        const qint64 wholePixels = qint64(kind.width) * kind.height;
        for (const QRect& part : parts) {
            const std::string what = Describe(kind.what, part);
            const QRect shows = part & whole;
            const qint64 partPixels = qint64(shows.width()) * shows.height();
            TakePeakDecodeRoom();
            const QImage decoded = DecodePicturePart(png, part);
            const qint64 peak = TakePeakDecodeRoom();
            EXPECT_EQ(decoded.size(), shows.size()) << what;
            EXPECT_EQ(peak, PngPartRoom(png, part)) << what;
            // The part and a few rows of the picture's width (a row of 32 bytes a
            // pixel at most, and the inflater's own), far below the whole.
            EXPECT_GE(peak, partPixels) << what;
            EXPECT_LE(peak, partPixels + 8 * qint64(kind.width) + 65536) << what;
            EXPECT_LT(peak, wholePixels / 10) << what;
        }
    }
}

TEST(PngRows, APartOfAPictureTooLargeToDecodeWholeDecodes)
{
    // 16384 x 12288 (200 M pixels): past the decode budget whole.
    const QByteArray png = WriteWhereEachPixelLies();
    ASSERT_FALSE(png.isEmpty());
    const QSize size(kWhereKind.width, kWhereKind.height);
    EXPECT_EQ(DecodedPictureSize(png, QSize(), Qt::IgnoreAspectRatio), size);
    EXPECT_TRUE(DecodePictureBytes(png).isNull());

    const std::vector<png_color> palette = Palette(kWhereKind);
    // Inside, across bands of rows; past the right edge; the first pixel.
    const QRect parts[] = {{1000, 2000, 800, 600}, {16000, 3000, 1000, 100}, {0, 0, 1, 1}};
    for (const QRect& part : parts) {
        const std::string what = Describe("16384 x 12288", part);
        const QRect shows = part & QRect(QPoint(0, 0), size);
        TakePeakDecodeRoom();
        const QImage decoded = DecodePicturePart(png, part);
        EXPECT_EQ(TakePeakDecodeRoom(), PngPartRoom(png, part)) << what;
        ASSERT_EQ(decoded.size(), shows.size()) << what;
        EXPECT_EQ(decoded.format(), QImage::Format_RGB32) << what;
        int wrong = 0;
        for (int y = 0; y < decoded.height(); ++y)
            for (int x = 0; x < decoded.width(); ++x) {
                const png_color c = palette[size_t(WhereIndex(shows.x() + x, shows.y() + y))];
                wrong += decoded.pixel(x, y) != qRgb(c.red, c.green, c.blue);
            }
        EXPECT_EQ(wrong, 0) << what;
    }
}

TEST(PngRows, AlphaIsAppliedOnceWhenScaled)
{
    const PngKind& kind = Kind("RGBA 16 at alpha 70 %");
    const QImage rows = DecodePngRows(WritePng(kind), QSize(300, 200));
    ASSERT_EQ(rows.format(), QImage::Format_ARGB32_Premultiplied);
    for (const QPoint p : {QPoint(0, 0), QPoint(150, 100), QPoint(299, 199)})
        EXPECT_EQ(qAlpha(rows.pixel(p)), 0xB3) << p.x() << "," << p.y();
}

TEST(PngRows, A16BitPictureTooLargeForQtsReaderStillDecodesSmaller)
{
    // Left half one colour, right half another, 16 bits a channel: 251 MB whole.
    struct Halves {
        static void Fill(unsigned char* row, int width)
        {
            for (int x = 0; x < width; ++x) {
                const quint16 v[4] = {quint16(x < width / 2 ? 0x2020 : 0xF0F0), 0x8080, quint16(x < width / 2 ? 0 : 0xFFFF),
                                      0xFFFF};
                for (int c = 0; c < 4; ++c)
                    qToBigEndian(v[c], row + (x * 4 + c) * 2);
            }
        }
    };
    const PngKind kind{"RGBA 16, 5600 x 5600", 5600, 5600, 16, RGBA};
    std::vector<unsigned char> row(5600 * 8);
    Halves::Fill(row.data(), 5600);
    // The picture is all the same row, so it is written from that one row.
    QByteArray png;
    {
        WriteTarget target{&kind, &png, row.data()};
        png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(writer);
        struct Once {
            static bool Write(png_structp png, png_infop info, WriteTarget* target)
            {
                if (setjmp(png_jmpbuf(png)))
                    return false;
                png_set_write_fn(png, target, AppendBytes, FlushNothing);
                png_set_compression_level(png, 1);
                png_set_IHDR(png, info, 5600, 5600, 16, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                             PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
                png_write_info(png, info);
                for (int y = 0; y < 5600; ++y)
                    png_write_row(png, target->row);
                png_write_end(png, info);
                return true;
            }
        };
        ASSERT_TRUE(Once::Write(writer, info, &target));
        png_destroy_write_struct(&writer, &info);
    }
    const ScopedPictureAllocationLimit limit(128);
    EXPECT_TRUE(QtWholeDecode(png).isNull());

    const QImage rows = DecodePictureBytes(png, QSize(200, 150), Qt::IgnoreAspectRatio);
    ASSERT_EQ(rows.size(), QSize(200, 150));
    EXPECT_EQ(rows.pixel(0, 0), qRgba(0x20, 0x80, 0, 0xFF));
    EXPECT_EQ(rows.pixel(99, 149), qRgba(0x20, 0x80, 0, 0xFF));
    EXPECT_EQ(rows.pixel(100, 0), qRgba(0xF0, 0x80, 0xFF, 0xFF));
    EXPECT_EQ(rows.pixel(199, 149), qRgba(0xF0, 0x80, 0xFF, 0xFF));
}

TEST(PngStructure, AChunkLongerThanTheBytesIsRefusedWhereverItLies)
{
    const QByteArray png = WritePng(PngKind{"RGBA 8", 16, 16, 8, RGBA});
    // IHDR, IDAT, IEND as libpng writes them; a text chunk after the image data.
    const QByteArray text = Chunk("tEXt", QByteArray("Comment\0small", 13));
    const QByteArray sound = WithChunkAt(png, 2, text);
    ASSERT_TRUE(PngStructureSound(sound));
    ASSERT_FALSE(DecodePictureBytes(sound).isNull());

    const Chunks chunks = Split(sound);
    ASSERT_EQ(chunks.types, (QList<QByteArray>{"IHDR", "IDAT", "tEXt", "IEND"}));
    for (const quint32 length : {0x25000025u, 0x7FFFFFF0u, 0x80000000u, 0xFFFFFFFFu, 1000u}) {
        for (qsizetype lying = 0; lying < chunks.types.size(); ++lying) {
            const std::string what = chunks.types[lying].toStdString() + " declaring " + std::to_string(length);
            QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
            for (qsizetype i = 0; i < chunks.types.size(); ++i)
                bytes += i == lying ? LyingChunk(chunks.types[i], length) : Chunk(chunks.types[i], chunks.data[i]);
            EXPECT_FALSE(PngStructureSound(bytes)) << what;
            EXPECT_TRUE(DecodePictureBytes(bytes, QSize(10, 10), Qt::KeepAspectRatio).isNull()) << what;
        }
        // Before IHDR, and between IHDR and the image data.
        for (const qsizetype at : {0, 1}) {
            const QByteArray bytes = WithChunkAt(sound, at, LyingChunk("tEXt", length));
            EXPECT_FALSE(PngStructureSound(bytes)) << at << " " << length;
            EXPECT_TRUE(DecodePictureBytes(bytes).isNull()) << at << " " << length;
        }
    }
}

TEST(PngStructure, TheHeaderAndChunkOrderArePngs)
{
    const QByteArray png = WritePng(PngKind{"RGB 8", 16, 16, 8, RGB});
    const Chunks chunks = Split(png);
    const QByteArray ihdr = chunks.data[0];
    auto withHeader = [&](const QByteArray& header) {
        Chunks changed = chunks;
        changed.data[0] = header;
        return Join(changed);
    };
    auto field = [&](int at, quint32 value, int size) {
        QByteArray header = ihdr;
        if (size == 4)
            qToBigEndian(value, header.data() + at);
        else
            header[at] = char(value);
        return withHeader(header);
    };
    Chunks noData = chunks;
    noData.types.removeAt(1);
    noData.data.removeAt(1);
    Chunks noEnd = chunks;
    noEnd.types.removeLast();
    noEnd.data.removeLast();

    struct Case {
        const char* what;
        QByteArray bytes;
        bool sound;
    } const cases[] = {
        {"as written", png, true},
        {"bytes after IEND", png + QByteArray(100, '\x55'), true},
        {"not a PNG", "GIF89a" + png.mid(6), false},
        {"signature alone", png.left(8), false},
        {"header cut", png.left(20), false},
        {"IHDR of 12 bytes", withHeader(ihdr.left(12)), false},
        {"IHDR of 14 bytes", withHeader(ihdr + 'x'), false},
        // Read past the bytes under the address sanitizer, as found by the fuzz target.
        {"IHDR of 1 byte ending the bytes", png.left(8) + Chunk("IHDR", ihdr.left(1)), false},
        {"width 0", field(0, 0, 4), false},
        {"height 0", field(4, 0, 4), false},
        {"width 2^31", field(0, 0x80000000u, 4), false},
        {"height 2^24 + 1", field(4, (1u << 24) + 1, 4), false},
        {"RGB at 4 bits", field(8, 4, 1), false},
        {"palette at 16 bits", withHeader(QByteArray(ihdr).replace(8, 2, QByteArray("\x10\x03", 2))), false},
        {"grey at 3 bits", withHeader(QByteArray(ihdr).replace(8, 2, QByteArray("\x03\x00", 2))), false},
        {"colour type 5", field(9, 5, 1), false},
        {"compression 1", field(10, 1, 1), false},
        {"filter 1", field(11, 1, 1), false},
        {"interlace 2", field(12, 2, 1), false},
        {"no image data", Join(noData), false},
        {"no IEND, ending after the image data", Join(noEnd), true},
        {"no IEND, a partial chunk after the image data", Join(noEnd) + QByteArray("\0\0\0\x05IE", 6), false},
        {"IHDR twice", WithChunkAt(png, 1, Chunk("IHDR", ihdr)), false},
    };
    for (const Case& c : cases) {
        QSize own(-5, -5);
        EXPECT_EQ(PngStructureSound(c.bytes, &own), c.sound) << c.what;
        EXPECT_EQ(own, c.sound ? QSize(16, 16) : QSize()) << c.what;
        if (!c.sound) {
            EXPECT_TRUE(DecodePictureBytes(c.bytes).isNull()) << c.what;
        }
    }
}

// The image data of a 120 x 90 RGBA picture with the filter byte of row y set.
QByteArray Refiltered(const QByteArray& idat, int y, char filter)
{
    constexpr int kRowBytes = 120 * 4 + 1;
    QByteArray length(4, '\0');
    qToBigEndian(quint32(kRowBytes * 90), length.data()); // Qt's length before the zlib stream
    QByteArray rows = qUncompress(length + idat);
    if (rows.size() != kRowBytes * 90)
        return {};
    rows[y * kRowBytes] = filter;
    return qCompress(rows).mid(4);
}

TEST(PngRows, DamagedPicturesDecodeToNothing)
{
    // Its image data in one chunk.
    const PngKind kind{"RGBA 8", 120, 90, 8, RGBA, false, 0, false, false, -1, 0, 1 << 20};
    const QByteArray png = WritePng(kind);
    const Chunks chunks = Split(png);
    ASSERT_EQ(chunks.types, (QList<QByteArray>{"IHDR", "IDAT", "IEND"}));
    const QByteArray data = chunks.data[1];
    auto withData = [&](const QByteArray& idat) {
        Chunks changed = chunks;
        changed.data[1] = idat;
        return Join(changed);
    };
    QByteArray badCrc = png;
    const qsizetype idatEnd = 8 + 25 + 8 + data.size();
    badCrc[idatEnd] = char(badCrc[idatEnd] ^ 0x40);
    QByteArray zlibError = data;
    for (qsizetype i = 2; i < zlibError.size(); i += 7)
        zlibError[i] = char(0xFF);
    QByteArray badHeader = data;
    badHeader[0] = char(0x79); // not deflate

    struct Case {
        const char* what;
        QByteArray bytes;
    } const cases[] = {
        {"image data cut short", withData(data.left(data.size() / 2))},
        {"image data of nothing", withData(QByteArray())},
        {"bad CRC on the image data", badCrc},
        {"zlib error", withData(zlibError)},
        {"not a zlib stream", withData(badHeader)},
        {"a row filter PNG does not have", withData(Refiltered(data, 45, 5))},
        {"a row filter PNG does not have, first row", withData(Refiltered(data, 0, char(0xFF)))},
        {"the file cut in the image data", png.left(8 + 25 + 8 + data.size() / 2)},
    };
    ASSERT_FALSE(Refiltered(data, 0, 0).isEmpty());
    for (const Case& c : cases)
        for (const QSize at : {QSize(120, 90), QSize(40, 30), QSize(7, 5)}) {
            EXPECT_TRUE(DecodePngRows(c.bytes, at).isNull()) << c.what << " at " << at.width();
            EXPECT_TRUE(DecodePictureBytes(c.bytes, at, Qt::IgnoreAspectRatio).isNull()) << c.what;
            // A part down to the last row reads every row.
            const QRect part(QPoint(120 - at.width(), 90 - at.height()), at);
            EXPECT_TRUE(DecodePicturePart(c.bytes, part).isNull()) << c.what << " part at " << part.x();
        }
    // Nothing asked for, nothing made.
    EXPECT_TRUE(DecodePngRows(png, QSize()).isNull());
    EXPECT_TRUE(DecodePngRows(png, QSize(0, 5)).isNull());
}

TEST(PngRows, LargerThanItsOwnSizeIsQtsSmoothScale)
{
    const PngKind& kind = Kind("RGBA 8");
    const QByteArray png = WritePng(kind);
    const QImage rows = DecodePngRows(png, QSize(150, 40));
    ASSERT_EQ(rows.size(), QSize(150, 40));
    const Difference d = Compare(rows, QtScaled(kind, png, QSize(150, 40)));
    EXPECT_EQ(d.largest, 0);
}

TEST(PngRows, TheHostileFixturesAreRefusedByTheChunkWalk)
{
    for (const char* name : {"png_text_after_idat_0x25000025.png", "png_text_after_idat_0x7ffffff0.png"}) {
        QFile file(FixturePath(QStringLiteral("hostile/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(PngStructureSound(bytes)) << name;
        EXPECT_TRUE(DecodePictureBytes(bytes, QSize(100, 100), Qt::KeepAspectRatio).isNull()) << name;
    }
}
