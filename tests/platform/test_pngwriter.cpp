// The PNG writer that deflates its rows in bands on every core: what it writes is read
// back by libpng (every chunk's CRC checked) and its image data inflated by zlib (the
// stream's Adler-32 checked), row for row the rows it was given; and a photo comes out
// no larger than Qt's own writer makes it at zlib's level 1.
#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtEndian>
#include <png.h>
#include <vector>
#include <zlib.h>

#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "platform/pngwriter.h"
#include "smoothphotos.h"
#include "testsupport.h"

namespace {

// A picture whose rows call for every filter: flat runs, gradients, stripes and noise,
// and (with alpha) every opacity from clear to solid.
std::vector<uchar> Pixels(QSize size, bool alpha, quint32 seed)
{
    const size_t bpp = alpha ? 4 : 3;
    std::vector<uchar> pixels(size_t(size.width()) * size_t(size.height()) * bpp);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        const int kind = (y / 5) % 4;
        for (int x = 0; x < size.width(); ++x) {
            uchar* p = &pixels[(size_t(y) * size_t(size.width()) + size_t(x)) * bpp];
            for (size_t c = 0; c < bpp; ++c) {
                switch (kind) {
                    case 0: p[c] = uchar(40 * c + 7); break; // flat
                    case 1: p[c] = uchar(x + 3 * y + 50 * int(c)); break; // gradient
                    case 2: p[c] = uchar((x / 3 + y) % 2 ? 250 : 5); break; // stripes
                    default: p[c] = uchar(random.bounded(256)); break; // noise
                }
            }
        }
    }
    return pixels;
}

struct Read {
    bool ok = false;
    int colourType = -1;
    int depth = 0;
    int interlace = -1;
    QSize size;
    std::vector<uchar> pixels;
};

void ReadFromBytes(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<QBuffer*>(png_get_io_ptr(png));
    if (source->read(reinterpret_cast<char*>(out), qint64(length)) != qint64(length))
        png_error(png, "read past the end");
}

// libpng's reader, C style (nothing with a destructor across its jump point).
bool ReadC(png_structp png, png_infop info, QBuffer* source, Read* read, std::vector<png_bytep>* rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, ReadFromBytes);
    png_read_info(png, info);
    read->size = QSize(int(png_get_image_width(png, info)), int(png_get_image_height(png, info)));
    read->colourType = png_get_color_type(png, info);
    read->depth = png_get_bit_depth(png, info);
    read->interlace = png_get_interlace_type(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    read->pixels.resize(rowBytes * size_t(read->size.height()));
    rows->resize(size_t(read->size.height()));
    for (size_t y = 0; y < rows->size(); ++y)
        (*rows)[y] = read->pixels.data() + y * rowBytes;
    png_read_image(png, rows->data());
    png_read_end(png, info);
    return true;
}

Read ReadWithLibpng(const QByteArray& bytes)
{
    Read read;
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    read.ok = ReadC(png, info, &source, &read, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return read;
}

// The image data of every IDAT chunk, in order.
QByteArray ImageData(const QByteArray& png)
{
    QByteArray data;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "IDAT")
            data += png.mid(at + 8, qsizetype(length));
        at += 12 + qsizetype(length);
    }
    return data;
}

// A photo of realistic detail under a sensor's grain, as a phone writes it.
QImage Photo(QSize size, int grain = 8)
{
    return DecodePictureBytes(cardtest::SensorJpeg(size, grain));
}

} // namespace

TEST(PngWriter, LibpngAndZlibReadBackTheRowsGivenForEveryShape)
{
    const struct {
        QSize size;
        bool alpha;
    } cases[] = {
        {{1, 1}, false},     {{1, 1}, true},      {{7, 1}, false},    {{333, 1}, true}, // one row
        {{5, 3}, false},     {{1, 9}, true},      {{257, 31}, true},  // odd widths
        {{1001, 1200}, true}, {{999, 2200}, false},                   // several bands
        {{65535, 25}, false},                                         // the widest rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height() << (c.alpha ? " RGBA" : " RGB"));
        const size_t rowBytes = size_t(c.size.width()) * (c.alpha ? 4 : 3);
        const std::vector<uchar> pixels = Pixels(c.size, c.alpha, quint32(c.size.width() * 31 + c.size.height()));
        const QByteArray png = WritePngRows(c.size, c.alpha, [&](int y, uchar* row) {
            std::memcpy(row, pixels.data() + size_t(y) * rowBytes, rowBytes);
        });
        ASSERT_FALSE(png.isEmpty());

        const Read read = ReadWithLibpng(png);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.size, c.size);
        EXPECT_EQ(read.depth, 8);
        EXPECT_EQ(read.colourType, c.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(read.interlace, PNG_INTERLACE_NONE);
        EXPECT_TRUE(read.pixels == pixels);

        // One zlib stream, its checksum right, holding a filter byte and the filtered
        // row for every row.
        const QByteArray data = ImageData(png);
        std::vector<uchar> inflated((rowBytes + 1) * size_t(c.size.height()) + 1);
        uLongf length = uLongf(inflated.size());
        ASSERT_EQ(uncompress(inflated.data(), &length, reinterpret_cast<const Bytef*>(data.constData()),
                             uLong(data.size())),
                  Z_OK);
        EXPECT_EQ(length, (rowBytes + 1) * size_t(c.size.height()));
    }
}

TEST(PngWriter, APictureComesBackAsQtAndTheDecoderReadIt)
{
    QImage opaque = Photo({61, 47});
    QImage clear(37, 29, QImage::Format_ARGB32);
    for (int y = 0; y < clear.height(); ++y)
        for (int x = 0; x < clear.width(); ++x)
            clear.setPixel(x, y, qRgba(x * 7, y * 9, 255 - x, (x * 13 + y * 5) % 256));
    const QImage premultiplied = clear.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const struct {
        const char* what;
        QImage picture;
        int colourType;
    } cases[] = {
        {"opaque", opaque, PNG_COLOR_TYPE_RGB},
        {"with alpha", clear, PNG_COLOR_TYPE_RGB_ALPHA},
        {"premultiplied", premultiplied, PNG_COLOR_TYPE_RGB_ALPHA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray png = WritePng(c.picture);
        const Read read = ReadWithLibpng(png);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.colourType, c.colourType);
        // As Qt's own writer stores the picture: the same pixels read back.
        const QImage qt = ImageFromOwnBytes(ImageToBytes(c.picture, "PNG"));
        EXPECT_EQ(ImageFromOwnBytes(png), qt);
        EXPECT_EQ(DecodePictureBytes(png), DecodePictureBytes(ImageToBytes(c.picture, "PNG")));
    }
    EXPECT_TRUE(WritePng(QImage()).isEmpty());
    EXPECT_TRUE(WritePngRows({0, 5}, false, [](int, uchar*) {}).isEmpty());
}

TEST(PngWriter, APhotoIsNoLargerThanQtsWriterMakesItAtLevelOne)
{
    const struct {
        QSize size;
        int grain;
    } cases[] = {{{640, 480}, 4}, {{1500, 1100}, 8}, {{1200, 900}, 16},
                 // A phone's sensor noise at its strongest, over several bands: what
                 // a 48 M pixel photo's PNG is made of.
                 {{2400, 1300}, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height() << ", grain " << c.grain);
        const QImage photo = Photo(c.size, c.grain);
        const QByteArray ours = WritePng(photo);
        const QByteArray qt = ImageToBytes(photo, "PNG", 80); // zlib's level 1
        ASSERT_FALSE(ours.isEmpty());
        EXPECT_LE(ours.size(), qt.size());
        EXPECT_EQ(ImageFromOwnBytes(ours), ImageFromOwnBytes(qt));
    }
}

TEST(PngWriter, WhatAWrittenPictureIsDrawnFromIsWhatTheDecoderReadsOfIt)
{
    QImage clear(203, 151, QImage::Format_ARGB32);
    for (int y = 0; y < clear.height(); ++y)
        for (int x = 0; x < clear.width(); ++x)
            clear.setPixel(x, y, qRgba(x, y, (x * y) % 256, (x * 3 + y * 7) % 256));
    const QImage photo = Photo({641, 479});
    const struct {
        const char* what;
        QImage picture;
        QSize at;
    } cases[] = {
        {"photo, own size", photo, {641, 479}},   {"photo, smaller", photo, {300, 200}},
        {"photo, one side", photo, {641, 17}},    {"photo, one pixel", photo, {1, 1}},
        {"alpha, own size", clear, {203, 151}},   {"alpha, smaller", clear, {97, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage expected = DecodePictureBytes(WritePng(c.picture), c.at, Qt::IgnoreAspectRatio);
        ASSERT_FALSE(expected.isNull());
        const QImage made = WrittenPngAt(c.picture, c.at);
        EXPECT_EQ(made.format(), expected.format());
        EXPECT_EQ(made, expected);
    }
    EXPECT_TRUE(WrittenPngAt(photo, {642, 10}).isNull()); // larger than the picture
    EXPECT_TRUE(WrittenPngAt(photo, {0, 10}).isNull());
}
