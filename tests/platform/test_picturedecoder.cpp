// The one picture decoder at the size a picture is shown, its walk over the
// structure of the pictures Qt's readers decode whole, and the budget of pixels
// decoded at once.
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTransform>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gif_lib.h>
#include <memory>
#include <optional>
#include <png.h>
#include <set>
#include <sys/stat.h>
#include <vector>

#include "../document/cardpictures.h"
#include "../document/picturekinds.h"
#include "platform/decodebudget.h"
#include "platform/decodewanted.h"
#include "platform/emfhelper/emflimits.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "testsupport.h"

#include "gzipped.h"
#include "libjpegreference.h"
#include "smoothphotos.h"

class PictureDecoder : public StateTest {};

TEST_F(PictureDecoder, DecodesWithinTheSizeShownAndNeverLarger)
{
    const QByteArray huge = HugeDeclaredPng();
    ASSERT_EQ(ImageHeaderSize(huge), QSize(5600, 5600));
    QImage small(8, 6, QImage::Format_RGB32);
    small.fill(QColor(10, 200, 30));
    const QByteArray png = ImageToBytes(small, "PNG");
    const QByteArray jpeg = ImageToBytes(QImage(800, 600, QImage::Format_RGB32), "JPEG");

    // Qt's readers may make nothing beyond 16 MB: the whole huge picture fails, so a
    // decode that succeeds below never held it.
    const ScopedPictureAllocationLimit limit(16);
    EXPECT_TRUE(DecodePictureBytes(huge).isNull());
    struct Case {
        const char* what;
        QByteArray bytes;
        QSize shown;
        Qt::AspectRatioMode mode;
        QSize decoded;
    } const cases[] = {
        {"huge, stretched", huge, QSize(200, 150), Qt::IgnoreAspectRatio, QSize(200, 150)},
        {"huge, in proportion", huge, QSize(200, 150), Qt::KeepAspectRatio, QSize(150, 150)},
        {"huge, one pixel", huge, QSize(0, 0), Qt::IgnoreAspectRatio, QSize(1, 1)},
        {"small, shown larger", png, QSize(200, 150), Qt::IgnoreAspectRatio, QSize(8, 6)},
        {"small, one side smaller", png, QSize(4, 100), Qt::IgnoreAspectRatio, QSize(4, 6)},
        {"small, in proportion", png, QSize(4, 100), Qt::KeepAspectRatio, QSize(4, 3)},
        {"small, own size", png, QSize(), Qt::IgnoreAspectRatio, QSize(8, 6)},
        {"jpeg", jpeg, QSize(80, 80), Qt::KeepAspectRatio, QSize(80, 60)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodedPictureSize(c.bytes, c.shown, c.mode), c.decoded) << c.what;
        QByteArray format;
        const QImage image = DecodePictureBytes(c.bytes, c.shown, c.mode, &format);
        EXPECT_EQ(image.size(), c.decoded) << c.what;
        EXPECT_FALSE(format.isEmpty()) << c.what;
    }
    // Scaled down, the small picture keeps its colour.
    EXPECT_EQ(DecodePictureBytes(png, QSize(4, 3), Qt::KeepAspectRatio).pixelColor(2, 1), QColor(10, 200, 30));
    EXPECT_FALSE(DecodedPictureSize("not a picture", QSize(10, 10), Qt::KeepAspectRatio).isValid());
    EXPECT_TRUE(DecodePictureBytes("not a picture", QSize(10, 10), Qt::KeepAspectRatio).isNull());
}

namespace {

// Little-endian fields appended to a picture made by hand.
QByteArray Le(std::initializer_list<std::pair<quint32, int>> fields)
{
    QByteArray out;
    for (const auto& [value, size] : fields)
        cardtest::AppendLe(out, value, size);
    return out;
}

// A BMP header (file and info header, 54 bytes) and its palette, pixels not included.
QByteArray BmpHeader(int width, int height, int bits, int compression, quint32 fileSize, quint32 pixelsAt)
{
    return "BM" + Le({{fileSize, 4}, {0, 4}, {pixelsAt, 4}, {40, 4}, {quint32(width), 4}, {quint32(height), 4},
                      {1, 2}, {quint32(bits), 2}, {quint32(compression), 4}, {0, 4}, {2835, 4}, {2835, 4},
                      {0, 4}, {0, 4}});
}

// A TIFF (little-endian) of one directory at offset 8 with the given entries
// (tag, type, count, value or offset), then tail.
QByteArray Tiff(std::initializer_list<std::array<quint32, 4>> entries, const QByteArray& tail = {})
{
    QByteArray tiff = "II*" + Le({{0, 1}, {8, 4}, {quint32(entries.size()), 2}});
    for (const auto& e : entries)
        tiff += Le({{e[0], 2}, {e[1], 2}, {e[2], 4}, {e[3], 4}});
    return tiff + Le({{0, 4}}) + tail;
}

// Where the tail of Tiff() with that many entries starts.
quint32 TiffTail(int entries)
{
    return quint32(8 + 2 + 12 * entries + 4);
}

// A BMP of 24 bits a pixel stored top down, as some programs write it: its rows in
// the other order and its height below zero.
QByteArray TopDownBmp(const QImage& picture)
{
    QByteArray bmp = cardtest::Written(picture.convertToFormat(QImage::Format_RGB32), "BMP");
    const qsizetype stride = (qsizetype(picture.width()) * 3 + 3) / 4 * 4, at = 54;
    QByteArray rows;
    for (int y = picture.height() - 1; y >= 0; --y)
        rows += bmp.mid(at + y * stride, stride);
    bmp.replace(at, rows.size(), rows);
    const qint32 height = -picture.height();
    for (int i = 0; i < 4; ++i)
        bmp[22 + i] = char((quint32(height) >> (8 * i)) & 0xFF);
    return bmp;
}

// A run-length BMP of that size whose data ends the picture at once.
QByteArray EmptyRunLengthBmp(int width, int height)
{
    return BmpHeader(width, height, 8, 1, 54 + 1024 + 2, 54 + 1024) + QByteArray(1024, '\0') + QByteArray("\0\1", 2);
}

// A GIF of one frame covering its screen, coded by giflib's encoder (LZW proper,
// which codes a picture of one colour as tightly as LZW can), in a palette of
// colours colours (a power of two from 2 to 256).
QByteArray GiflibBytes(const QImage& indexed, int colours)
{
    QByteArray out;
    const auto put = [](GifFileType* file, const GifByteType* bytes, int length) {
        static_cast<QByteArray*>(file->UserData)->append(reinterpret_cast<const char*>(bytes), length);
        return length;
    };
    int error = 0;
    GifFileType* file = EGifOpen(&out, put, &error);
    if (!file)
        return {};
    std::vector<GifColorType> table(size_t(colours), GifColorType{0, 0, 0});
    for (int i = 0; i < colours && i < indexed.colorCount(); ++i)
        table[size_t(i)] = {GifByteType(qRed(indexed.color(i))), GifByteType(qGreen(indexed.color(i))),
                            GifByteType(qBlue(indexed.color(i)))};
    ColorMapObject* map = GifMakeMapObject(colours, table.data());
    int bits = 1;
    while ((1 << bits) < colours)
        ++bits;
    bool ok = map && EGifPutScreenDesc(file, indexed.width(), indexed.height(), bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(file, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(file, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    GifFreeMapObject(map);
    return EGifCloseFile(file, &error) == GIF_OK && ok ? out : QByteArray();
}

// The bytes with the logical screen's width and height (or either) set to none.
QByteArray WithoutScreen(QByteArray gif, bool width, bool height)
{
    if (width)
        gif[6] = gif[7] = '\0';
    if (height)
        gif[8] = gif[9] = '\0';
    return gif;
}

// A 40 x 30 frame of literal codes (about 1.4 KB of them) on a screen of that size.
QByteArray SmallFrameOnScreen(int width, int height)
{
    QByteArray gif = cardtest::GifBytes(cardtest::IndexedPicture(40, 30, 256));
    gif[6] = char(width & 0xFF);
    gif[7] = char(width >> 8);
    gif[8] = char(height & 0xFF);
    gif[9] = char(height >> 8);
    return gif;
}

// A one-colour 1200 x 1000 picture coded by giflib in a palette of that many colours.
QByteArray OneColourGif(int colours)
{
    QImage plain(1200, 1000, QImage::Format_Indexed8);
    plain.setColorTable({qRgb(20, 120, 220), qRgb(250, 250, 250)});
    plain.fill(0);
    return GiflibBytes(plain, colours);
}

// The one-colour picture coded in 256 colours (its codes nine bits and wider) moved
// 3000 rows down a screen without height: the reader would make a picture of four
// times its rows, which its codes cannot fill.
QByteArray OneColourGifFarDown()
{
    QByteArray gif = WithoutScreen(OneColourGif(256), false, true);
    const qsizetype frame = 13 + 3 * 256; // past the screen and its palette
    if (gif.size() <= frame + 4 || gif.at(frame) != char(0x2C))
        return {};
    gif[frame + 3] = char(3000 & 0xFF);
    gif[frame + 4] = char(3000 >> 8);
    return gif;
}

} // namespace

TEST_F(PictureDecoder, PicturesDeclaringMoreThanTheyHoldAreRefusedBeforeAnyReaderSeesThem)
{
    using namespace cardtest;
    const QByteArray gif = GifBytes(IndexedPicture(64, 48, 256));
    const QByteArray bmp = Written(KindsPicture(64, 48), "BMP");
    const QByteArray ico = Written(KindsPicture(32, 32, true), "ICO");
    const quint32 tail = TiffTail(9);
    // A JPEG's tables and frame header, the frame made to declare 5000 x 5000.
    const QByteArray jpeg = Written(KindsPicture(64, 48), "JPEG");
    QByteArray jpegHeader = jpeg.left(jpeg.indexOf("\xFF\xDA"));
    const qsizetype frame = jpegHeader.indexOf("\xFF\xC0");
    jpegHeader.replace(frame + 5, 4, QByteArray("\x13\x88\x13\x88", 4));
    struct Case {
        const char* what;
        QByteArray bytes;
    } const cases[] = {
        {"bmp rows missing", BmpHeader(5000, 5000, 24, 0, 54 + 64, 54) + QByteArray(64, '\0')},
        {"bmp cut in its rows", bmp.left(bmp.size() - 200)},
        {"bmp header past the file", bmp.left(40)},
        {"bmp pixels past the file", BmpHeader(4, 4, 24, 0, 118, 5000) + QByteArray(64, '\0')},
        {"gif frame past its data", "GIF89a" + Le({{5000, 2}, {5000, 2}, {0, 3}}) + "\x2c" +
                                        Le({{0, 4}, {5000, 2}, {5000, 2}, {0, 1}}) + QByteArray("\x02\x03\x44\x01\x05\0;", 7)},
        {"gif without a frame", gif.left(13 + 768)},
        {"gif frame far down a screen without height", OneColourGifFarDown()},
        // Past a million pixels, a screen its first frame's codes could not fill.
        {"gif small frame on a screen of 1025 x 1024", SmallFrameOnScreen(1025, 1024)},
        {"tiff directory past the file", "II*" + Le({{0, 1}, {0x7ffffff0, 4}}) + QByteArray(16, '\0')},
        {"tiff entries past the file", "II*" + Le({{0, 1}, {8, 4}, {60000, 2}}) + QByteArray(40, '\0')},
        {"tiff strip past the file", Tiff({{256, 3, 1, 500}, {257, 3, 1, 500}, {258, 3, 1, 8}, {259, 3, 1, 1},
                                           {262, 3, 1, 1}, {273, 4, 1, tail}, {277, 3, 1, 1}, {278, 4, 1, 500},
                                           {279, 4, 1, 250000}},
                                          QByteArray(100, '\0'))},
        {"tiff uncompressed rows missing", Tiff({{256, 3, 1, 500}, {257, 3, 1, 500}, {258, 3, 1, 8}, {259, 3, 1, 1},
                                                 {262, 3, 1, 1}, {273, 4, 1, tail}, {277, 3, 1, 1}, {278, 4, 1, 500},
                                                 {279, 4, 1, 100}},
                                                QByteArray(100, '\0'))},
        {"tiff lzw declaring more than it can hold",
         Tiff({{256, 3, 1, 5000}, {257, 3, 1, 5000}, {258, 3, 1, 8}, {259, 3, 1, 5}, {262, 3, 1, 1},
               {273, 4, 1, tail}, {277, 3, 1, 1}, {278, 4, 1, 5000}, {279, 4, 1, 3}},
              QByteArray("\x80\x40\x40", 3))},
        {"tiff strip table past the file", Tiff({{256, 3, 1, 50}, {257, 3, 1, 50}, {258, 3, 1, 8}, {259, 3, 1, 1},
                                                 {262, 3, 1, 1}, {273, 4, 1000, tail}, {277, 3, 1, 1},
                                                 {278, 4, 1, 1}, {279, 4, 1000, tail}},
                                                QByteArray(100, '\0'))},
        {"ico entry past the file", ico.left(6) + Le({{32, 1}, {32, 1}, {0, 2}, {1, 2}, {32, 2}, {4000, 4}, {5000, 4}})},
        {"ico rows missing", ico.left(ico.size() / 2)},
        {"jpeg declaring more blocks than it has bits", jpegHeader},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        EXPECT_TRUE(DecodePictureBytes(c.bytes).isNull()) << c.what;
        EXPECT_TRUE(DecodePictureBytes(c.bytes, QSize(200, 150), Qt::IgnoreAspectRatio).isNull()) << c.what;
        EXPECT_FALSE(DecodedPictureSize(c.bytes, QSize(), Qt::IgnoreAspectRatio).isValid()) << c.what;
    }
}

TEST_F(PictureDecoder, RealPicturesOfEveryKindKeepDecoding)
{
    using namespace cardtest;
    struct Case {
        const char* what;
        QByteArray bytes;
        QSize own;
    } const cases[] = {
        {"jpeg", Written(KindsPicture(64, 48), "JPEG"), {64, 48}},
        {"jpeg progressive", Written(KindsPicture(64, 48), "JPEG", 90, true), {64, 48}},
        {"jpeg grey", Written(KindsPicture(64, 48).convertToFormat(QImage::Format_Grayscale8), "JPEG"), {64, 48}},
        {"jpeg of one colour", Written(Solid(640, 480, Qt::gray, QImage::Format_RGB32), "JPEG", 10), {640, 480}},
        {"gif", GifBytes(IndexedPicture(64, 48, 256), 3), {64, 48}},
        // A frame smaller than the screen it sits on, up to a million pixels.
        {"gif frame on a larger screen", SmallFrameOnScreen(200, 150), {200, 150}},
        {"gif frame on a screen of 1024 x 1024", SmallFrameOnScreen(1024, 1024), {1024, 1024}},
        // A screen lacking a side has the reader take that side from the first
        // frame: a frame its codes fill decodes, down to the tightest coding LZW has.
        {"gif of one colour, 2-colour codes, no screen", WithoutScreen(OneColourGif(2), true, true), {1200, 1000}},
        {"gif of one colour, 256-colour codes, no height", WithoutScreen(OneColourGif(256), false, true), {1200, 1000}},
        {"gif of one colour, 2-colour codes, no width", WithoutScreen(OneColourGif(2), true, false), {1200, 1000}},
        {"gif by giflib, no screen", WithoutScreen(GiflibBytes(IndexedPicture(64, 48, 256), 256), true, true), {64, 48}},
        {"gif of literal codes, no screen", WithoutScreen(GifBytes(IndexedPicture(64, 48, 256)), true, true), {64, 48}},
        {"bmp", Written(KindsPicture(63, 48), "BMP"), {63, 48}},
        {"bmp 8-bit", Written(IndexedPicture(64, 48, 256), "BMP"), {64, 48}},
        {"bmp stored top down", TopDownBmp(KindsPicture(63, 48)), {63, 48}},
        {"bmp 1-bit", Written(KindsPicture(64, 48).convertToFormat(QImage::Format_Mono), "BMP"), {64, 48}},
        {"bmp rle8", RunLengthBmp(IndexedPicture(64, 48, 256), 8), {64, 48}},
        {"bmp rle4", RunLengthBmp(IndexedPicture(64, 48, 16), 4), {64, 48}},
        {"bmp run-length, ended at once", EmptyRunLengthBmp(64, 48), {64, 48}},
        {"tiff", Written(KindsPicture(64, 48), "TIFF"), {64, 48}},
        {"tiff alpha", Written(KindsPicture(64, 48, true), "TIFF"), {64, 48}},
        {"tiff 16-bit", Written(KindsPicture(64, 48).convertToFormat(QImage::Format_RGBX64), "TIFF"), {64, 48}},
        {"tiff grey", Written(KindsPicture(64, 48).convertToFormat(QImage::Format_Grayscale8), "TIFF"), {64, 48}},
        {"tiff mono", Written(KindsPicture(64, 48).convertToFormat(QImage::Format_Mono), "TIFF"), {64, 48}},
        {"tiff turned", Written(KindsPicture(64, 48), "TIFF", -1, false, QImageIOHandler::TransformationRotate90),
         {48, 64}},
        {"ico", Written(KindsPicture(32, 32, true), "ICO"), {32, 32}},
        {"ico 8-bit", Written(IndexedPicture(32, 32, 256), "ICO"), {32, 32}},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        EXPECT_EQ(DecodedPictureSize(c.bytes, QSize(), Qt::IgnoreAspectRatio), c.own) << c.what;
        const QImage whole = DecodePictureBytes(c.bytes);
        EXPECT_EQ(whole.size(), c.own) << c.what;
        EXPECT_EQ(whole.convertToFormat(QImage::Format_ARGB32), WholeUpright(c.bytes).convertToFormat(QImage::Format_ARGB32))
            << c.what;
        EXPECT_EQ(DecodePictureBytes(c.bytes, QSize(20, 20), Qt::KeepAspectRatio).size(), c.own.scaled(20, 20, Qt::KeepAspectRatio))
            << c.what;
    }
}

TEST_F(PictureDecoder, PicturesDecodedAtOnceStayWithinTheBudgetAndAllDecode)
{
    // Each of these decoded whole holds 67 M pixels a byte while read, then 67 M of
    // four bytes: two of them do not fit in the budget together.
    const QByteArray bmp = EmptyRunLengthBmp(8200, 8200);
    TakePeakDecodeRoom();
    std::vector<std::unique_ptr<QThread>> threads;
    std::atomic<int> decoded{0};
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back(QThread::create([&] {
            if (DecodePictureBytes(bmp).size() == QSize(8200, 8200))
                ++decoded;
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    EXPECT_EQ(decoded.load(), 4);
    EXPECT_EQ(DecodeRoomInUse(), 0);
    const qint64 peak = TakePeakDecodeRoom();
    EXPECT_GT(peak, 8200LL * 8200);
    EXPECT_LE(peak, kDecodeBudgetPixels);
}

TEST_F(PictureDecoder, APictureWhoseReaderAlonePassesTheBudgetDoesNotDecode)
{
    // Qt's readers may allocate 1 GB here: only the budget refuses the picture decoded
    // whole (197 M pixels a byte as read, then 197 M of four bytes).
    const ScopedPictureAllocationLimit limit(1024);
    const QByteArray bmp = EmptyRunLengthBmp(16384, 12000);
    EXPECT_TRUE(DecodePictureBytes(bmp).isNull());
    EXPECT_EQ(DecodedPictureSize(bmp, QSize(), Qt::IgnoreAspectRatio), QSize(16384, 12000));
    // A room that fits is taken at once; one past the budget never is.
    {
        const DecodeRoom room(kDecodeBudgetPixels);
        EXPECT_TRUE(room.taken());
        EXPECT_EQ(DecodeRoomInUse(), kDecodeBudgetPixels);
    }
    EXPECT_FALSE(DecodeRoom(kDecodeBudgetPixels + 1).taken());
    EXPECT_EQ(DecodeRoomInUse(), 0);
}

TEST_F(PictureDecoder, RoomIsTakenFirstComeFirstServed)
{
    // A decode needing most of the budget waits behind one holding half of it; smaller
    // decodes that come after it, and would fit beside the holder, wait behind it
    // instead of passing it, and then take room in the order they came, as far as it
    // goes beside it.
    std::optional<DecodeRoom> holder(std::in_place, kDecodeBudgetPixels / 2);
    QMutex lock;
    std::set<int> taken;
    // Every decode holds its room until the end; threads are waited for however the
    // test ends.
    QSemaphore letGo;
    std::vector<std::unique_ptr<QThread>> threads;
    const auto end = qScopeGuard([&] {
        holder.reset();
        letGo.release(5);
        for (auto& thread : threads)
            thread->wait();
    });
    const auto waitFor = [](int waiters) {
        const QDeadlineTimer deadline(30000);
        while (DecodeRoomWaiters() != waiters && !deadline.hasExpired())
            QThread::usleep(200);
        return DecodeRoomWaiters() == waiters;
    };
    const auto takenNow = [&] {
        QMutexLocker locked(&lock);
        return taken;
    };
    for (int i = 0; i < 5; ++i) {
        // Beside the large one, room for one small one only.
        const qint64 room = i == 0 ? kDecodeBudgetPixels - 1500 : 1000;
        threads.emplace_back(QThread::create([&, i, room] {
            const DecodeRoom room_(room);
            {
                QMutexLocker locked(&lock);
                taken.insert(i);
            }
            letGo.acquire();
        }));
        threads.back()->start();
        // Each one queued before the next comes.
        ASSERT_TRUE(waitFor(i + 1)) << i;
    }
    EXPECT_TRUE(takenNow().empty());
    holder.reset();
    ASSERT_TRUE(waitFor(3));
    const QDeadlineTimer deadline(30000);
    while (takenNow().size() < 2 && !deadline.hasExpired())
        QThread::usleep(200);
    EXPECT_EQ(takenNow(), (std::set<int>{0, 1}));
    letGo.release(5);
    for (auto& thread : threads)
        ASSERT_TRUE(thread->wait(QDeadlineTimer(30000)));
    EXPECT_EQ(takenNow(), (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(DecodeRoomWaiters(), 0);
    EXPECT_EQ(DecodeRoomInUse(), 0);
}

namespace {

// An SVG of that size of many overlapping half-transparent circles: drawn by Qt's
// painter, their blending is large enough to be split over a thread pool.
QByteArray CirclesSvg(int width, int height, int circles)
{
    QByteArray svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">")
                         .arg(width)
                         .arg(height)
                         .toUtf8();
    for (int i = 0; i < circles; ++i) {
        svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#%4\" fill-opacity=\"0.5\"/>")
                   .arg((i * 7919) % width)
                   .arg((i * 104729) % height)
                   .arg(width / 8 + i % 50)
                   .arg(uint(i * 2654435761u) & 0xffffffu, 6, 16, QLatin1Char('0'))
                   .toUtf8();
    }
    return svg + "</svg>";
}

// A data: address holding the bytes in base64.
QByteArray DataAddress(const QByteArray& bytes, const char* type)
{
    return "data:" + QByteArray(type) + ";base64," + bytes.toBase64();
}

// A drawing of every kind of content the drawing child writes again: a document type
// with entities and attribute defaults, comments, processing instructions, CDATA
// style, references within the document, text with its white space kept, characters
// written as references, prefixes, a data: picture, what follows the root element.
QByteArray EveryContentSvg()
{
    QImage tile(4, 4, QImage::Format_ARGB32);
    tile.fill(QColor(20, 120, 220, 160));
    tile.setPixelColor(1, 2, QColor(250, 200, 0));
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n"
           "<!-- made by hand -->\n"
           "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
           "  <!ENTITY ink \"#2a7f3c\">\n"
           "  <!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
           "  <!ATTLIST circle stroke CDATA \"#101010\">\n"
           "]>\n"
           "<?other-instruction anything?>\n"
           "<svg xmlns=\"&ns_svg;\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:q=\"urn:unused\" width=\"240\" "
           "height=\"160\" viewBox=\"0 0 120 80\" q:note=\"kept\">\n"
           "  <style type=\"text/css\"><![CDATA[ .band { fill: #c03060; opacity: 0.7 } ]]></style>\n"
           "  <defs>\n"
           "    <linearGradient id=\"fade\" x1=\"0\" x2=\"1\"><stop offset=\"0\" stop-color=\"&ink;\"/>"
           "<stop offset=\"1\" stop-color=\"#f0e0a0\"/></linearGradient>\n"
           "    <linearGradient id=\"fade2\" xlink:href=\"#fade\" y2=\"1\"/>\n"
           "    <g id=\"mark\"><circle cx=\"6\" cy=\"6\" r=\"5\" fill=\"#e0e040\" stroke-width=\"1.5\"/></g>\n"
           "  </defs>\n"
           "  <rect width=\"120\" height=\"80\" fill=\"url(#fade)\"/>\n"
           "  <rect x=\"10\" y=\"50\" width=\"100\" height=\"20\" fill=\"url(#fade2)\"/>\n"
           "  <rect class=\"band\" x=\"0\" y=\"30\" width=\"120\" height=\"8\"/>\n"
           "  <use xlink:href=\"#mark\" x=\"90\" y=\"5\"/>\n"
           "  <use xlink:href=\"#mark\" transform=\"translate(70 10) rotate(30)\"/>\n"
           "  <path d=\"M5 75 L 40 40 Q 60 20 80 60 z\" fill=\"none\" stroke=\"&ink;\" stroke-width=\"2\"/>\n"
           "  <image x=\"40\" y=\"4\" width=\"16\" height=\"16\" xlink:href=\"" +
           DataAddress(cardtest::Written(tile, "PNG"), "image/png") +
           "\"/>\n"
           "  <text x=\"8\" y=\"22\" font-size=\"12\" fill=\"#202020\" xml:space=\"preserve\">A  &amp; "
           "B&#x20;&lt;&ink;&gt;</text>\n"
           "  <!-- a comment inside -->\n"
           "</svg>\n<!-- after the root -->\n";
}

// Decodes the bytes at shown on a thread of its own while every thread of the global
// pool is taken by tasks that wait for the whole budget, that is for as long as the
// decode holds any room, runs times over. A decode that waited for the pool while
// holding room would never end: the run then fails (and the program exits, since
// its threads can neither end nor be waited for). The size decoded.
QSize DecodedBesideAWaitingPool(const QByteArray& bytes, QSize shown, int runs, const char* what)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    QSize decodedSize;
    for (int run = 0; run < runs; ++run) {
        std::atomic<bool> decoded{false};
        std::atomic<int> roomed{0};
        QSize size;
        std::unique_ptr<QThread> decoder(QThread::create([&] {
            size = DecodePictureBytes(bytes, shown, Qt::IgnoreAspectRatio).size();
            decoded = true;
        }));
        std::unique_ptr<QThread> starter(QThread::create([&] {
            for (int i = 0; i < 2 * pool->maxThreadCount(); ++i)
                pool->start([&] {
                    // Waits for the decode to hold its room, then for the whole budget.
                    QDeadlineTimer soon(2000);
                    while (DecodeRoomInUse() == 0 && !soon.hasExpired() && !decoded)
                        QThread::usleep(200);
                    const DecodeRoom all(kDecodeBudgetPixels);
                    if (all.taken())
                        ++roomed;
                });
        }));
        decoder->start();
        starter->start();
        const QDeadlineTimer deadline(60000);
        const bool ended = decoder->wait(deadline) && starter->wait(deadline) && pool->waitForDone(int(deadline.remainingTime()));
        if (!ended) {
            ADD_FAILURE() << what << ": the decode and the pool waited for each other (run " << run << ")";
            std::fflush(stdout);
            std::_Exit(1);
        }
        EXPECT_EQ(roomed.load(), 2 * pool->maxThreadCount()) << what << ", run " << run;
        decodedSize = size;
    }
    EXPECT_EQ(DecodeRoomInUse(), 0) << what;
    return decodedSize;
}

} // namespace

TEST_F(PictureDecoder, ADecodeHoldingRoomNeverWaitsForPoolThreadsThatWaitForRoom)
{
    // Every kind the decoder reads, large enough for Qt to split its scaling,
    // conversions or fills over the global pool, decoded at a box and whole.
    using namespace cardtest;
    const QImage noise = KindsPicture(1000, 1000);
    const QByteArray emf = ReadWholeFile(FixturePath(QStringLiteral("redrectangle.emf")));
    struct Case {
        const char* what;
        QByteArray bytes;
        QSize own;
    } const cases[] = {
        {"bmp 24-bit", Written(noise, "BMP"), {1000, 1000}},
        {"bmp 8-bit run-length", EmptyRunLengthBmp(1000, 1000), {1000, 1000}},
        {"png", Written(noise, "PNG"), {1000, 1000}},
        {"png 16-bit", Written(noise.convertToFormat(QImage::Format_RGBA64), "PNG"), {1000, 1000}},
        {"jpeg", Written(noise, "JPEG"), {1000, 1000}},
        {"jpeg progressive", Written(noise, "JPEG", 90, true), {1000, 1000}},
        {"tiff", Written(noise, "TIFF"), {1000, 1000}},
        {"tiff 16-bit", Written(noise.convertToFormat(QImage::Format_RGBA64), "TIFF"), {1000, 1000}},
        {"tiff grey 16-bit", Written(noise.convertToFormat(QImage::Format_Grayscale16), "TIFF"), {1000, 1000}},
        {"tiff mono", Written(noise.convertToFormat(QImage::Format_Mono), "TIFF"), {1000, 1000}},
        {"gif", GiflibBytes(IndexedPicture(1000, 1000, 256), 256), {1000, 1000}},
        {"webp", Written(noise, "WEBP"), {1000, 1000}},
        {"ppm", Written(noise, "PPM"), {1000, 1000}},
        {"xpm", Written(IndexedPicture(600, 600, 16), "XPM"), {600, 600}},
        {"ico", Written(noise.scaled(256, 256), "ICO"), {256, 256}},
        {"svg", CirclesSvg(1000, 1000, 300), {1000, 1000}},
        {"emf", emf, DecodePictureBytes(emf).size()},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        ASSERT_TRUE(c.own.isValid()) << c.what;
        EXPECT_EQ(DecodedBesideAWaitingPool(c.bytes, QSize(500, 400), 3, c.what),
                  SizeWithin(c.own, QSize(500, 400), Qt::IgnoreAspectRatio))
            << c.what;
        EXPECT_EQ(DecodedBesideAWaitingPool(c.bytes, QSize(), 2, c.what), c.own) << c.what;
    }
}

TEST_F(PictureDecoder, AnSvgIsDrawnWithoutWaitingForPoolThreadsThatWaitForRoom)
{
    // A large drawing decoded whole: Qt's painter would hand its fills to the global
    // pool and wait for them, while every pool thread waits for the room it holds.
    const QByteArray svg = CirclesSvg(1200, 900, 100);
    EXPECT_EQ(DecodedBesideAWaitingPool(svg, QSize(), 50, "svg"), QSize(1200, 900));
}

TEST_F(PictureDecoder, AnSvgDecodesAsQtDrawsItAtThatSize)
{
    // Drawn by the child from the document written again, pixel for pixel as Qt draws
    // the document itself.
    const QByteArray svg = CirclesSvg(400, 300, 40);
    const struct {
        QByteArray document;
        std::vector<QSize> sizes;
    } drawings[] = {
        {svg, {QSize(400, 300), QSize(200, 150), QSize(90, 200)}},
        {EveryContentSvg(), {QSize(240, 160), QSize(120, 90)}},
    };
    for (const auto& d : drawings) {
        for (const QSize size : d.sizes) {
            QBuffer buffer;
            buffer.setData(d.document);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "svg");
            reader.setScaledSize(size);
            const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_FALSE(expected.isNull());
            QByteArray format;
            const QImage drawn = DecodePictureBytes(d.document, size, Qt::IgnoreAspectRatio, &format);
            EXPECT_EQ(format, "svg");
            ASSERT_EQ(drawn.size(), size);
            EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected) << size.width();
        }
    }
    const QImage whole = DecodePictureBytes(svg);
    EXPECT_EQ(DecodePicturePart(svg, QRect(350, 250, 100, 100)), whole.copy(350, 250, 50, 50));
    EXPECT_TRUE(DecodePicturePart(svg, QRect(400, 0, 10, 10)).isNull());
    // A document that does not read is no picture.
    EXPECT_TRUE(DecodePictureBytes(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><circle")).isNull());
}

namespace {

using cardtest::Gzipped;

QByteArray SvgWithRoot(const QByteArray& root)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root +
           "><rect x=\"5\" y=\"7\" width=\"33\" height=\"21\" fill=\"#3366cc\"/></svg>";
}

} // namespace

TEST_F(PictureDecoder, AnSvgsSizeIsReadFromItsRootElementAsQtsRendererGivesIt)
{
    // Each root element's size as Qt's renderer gives it (its rectangle, x 5 y 7,
    // 33 x 21, stands for what the drawing draws). Where no width and height nor viewBox
    // give one, Qt measures the whole document's drawing (33 x 21 here); the program
    // does not parse the document for it, and has no size for such a drawing.
    struct Case {
        QByteArray root;
        bool measuredByQt;
    } const cases[] = {
        {"width=\"100\" height=\"50\"", false},
        {"width=\"100px\" height=\"50.9px\"", false},
        {"width=\" 100 \" height=\"50\" viewBox=\"0 0 10 10\"", false},
        {"width=\"10cm\" height=\"5mm\"", false},
        {"width=\"1in\" height=\"72pt\"", false},
        {"width=\"100pt\" height=\"100pt\"", false},
        {"width=\"5pc\" height=\"50pc\"", false},
        {"width=\"100PX\" height=\"1IN\"", false},
        {"width=\"1e2\" height=\".5e2\"", false},
        {"width=\"+100foo\" height=\"50\"", false},
        {"width=\"1234567890\" height=\"123456789.5\"", false},
        {"width=\"99.99999999\" height=\"10\"", false},
        {"width=\"1.\" height=\"-.5e1\" viewBox=\"0 0 8 9\"", false},
        {"width=\"0000000000000123\" height=\"1e-39\" viewBox=\"0 0 8 9\"", false},
        {"width=\"50%\" height=\"25%\" viewBox=\"0 0 200 100\"", false},
        {"width=\"150%\" height=\"50%\" viewBox=\"0 0 33 77\"", false},
        {"width=\"50%\" height=\"25%\"", false},
        {"width=\"100\" height=\"50%\" viewBox=\"0 0 10 20\"", false},
        {"width=\"0.4%\" height=\"10%\" viewBox=\"0 0 100 100\"", false},
        {"width=\"100%\" height=\"50\"", false},
        {"viewBox=\"10 20 300.6 200.4\"", false},
        {"viewBox=\"0,,0,30,20\"", false},
        {"viewBox=\" 0&#9;0&#10;30&#13;20 \"", false},
        {"viewBox=\"0 0 10px 20\"", false},
        {"viewBox=\"0 0 0.5 0.4\"", false},
        {"viewBox=\"0 0 0 10\"", false},
        {"viewBox=\"0 0 1e40 1\"", false},
        {"width=\"100\" viewBox=\"0 0 300 200\"", false},
        {"width=\"0\" height=\"10\" viewBox=\"0 0 300 200\"", false},
        {"width=\"-10\" height=\"10\" viewBox=\"0 0 10 10\"", false},
        {"width=\"100\" height=\"50\" viewBox=\"0 0 a b\"", false},
        // Sides Qt finds invalid: below zero, or past an int.
        {"width=\"-10\" height=\"10\"", false},
        {"viewBox=\"0 0 -5 10\"", false},
        {"width=\"2147483648\" height=\"10\"", false},
        {"width=\"12345678901\" height=\"10\"", false},
        {"width=\"1e38\" height=\"10\"", false},
        {"viewBox=\"0 0 2147483648 10\"", false},
        // Measured by Qt from the drawing.
        {"", true},
        {"width=\"100\"", true},
        {"width=\"abc\" height=\"10\"", true},
        {"width=\"6pc\" height=\"2em\"", true},
        {"width=\"1e39\" height=\"10\"", true},
        {"viewBox=\"0 0 300\"", true},
        {"viewBox=\"0 0 30 20 40\"", true},
        {"viewBox=\"0;0;30;20\"", true},
        {"viewBox=\"0 0 0 0\"", true},
    };
    for (const Case& c : cases) {
        const QByteArray svg = SvgWithRoot(c.root);
        QSvgRenderer renderer(svg);
        const QSize read = DecodedPictureSize(svg, QSize(), Qt::IgnoreAspectRatio);
        if (!renderer.isValid()) {
            EXPECT_FALSE(read.isValid()) << c.root.constData();
        } else if (c.measuredByQt) {
            EXPECT_EQ(renderer.defaultSize(), QSize(33, 21)) << c.root.constData();
            EXPECT_FALSE(read.isValid()) << c.root.constData();
        } else {
            EXPECT_EQ(read, renderer.defaultSize()) << c.root.constData();
        }
        EXPECT_EQ(ImageHeaderSize(svg), read) << c.root.constData();
        EXPECT_EQ(DecodedPictureSize(Gzipped(svg), QSize(), Qt::IgnoreAspectRatio), read) << c.root.constData();
    }

    // What comes before the root element, and how the root is written, as Qt reads it.
    const QByteArray comment = "<!-- " + QByteArray(2000, 'c') + " -->";
    const struct {
        const char* what;
        QByteArray svg;
        QSize size;
    } documents[] = {
        {"declaration, comment, document type with an entity",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + comment +
             "<!DOCTYPE svg [<!ENTITY side \"64\">]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"&side;\" "
             "height=\"32\"/>",
         QSize(64, 32)},
        {"root with a prefix",
         "<?xml version=\"1.0\"?><s:svg xmlns:s=\"http://www.w3.org/2000/svg\" width=\"70\" height=\"30\"/>",
         QSize(70, 30)},
        {"root in no namespace", "<svg width=\"70\" height=\"30\"/>", QSize(70, 30)},
        {"root that is no <svg>", "<g xmlns=\"http://www.w3.org/2000/svg\" width=\"70\" height=\"30\"/>", QSize()},
        {"text past the root element not read",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"70\" height=\"30\"><g", QSize(70, 30)},
        // Bounds: the root within the first MiB of the text; the bytes within what the
        // drawing child takes.
        {"root past the first MiB", "<!--" + QByteArray(1 << 20, ' ') + "--><svg width=\"70\" height=\"30\"/>",
         QSize()},
        {"past the drawing child's input cap",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"70\" height=\"30\"><!--" + QByteArray(16 << 20, ' ') +
             "--></svg>",
         QSize()},
    };
    for (const auto& d : documents) {
        EXPECT_EQ(DecodedPictureSize(d.svg, QSize(), Qt::IgnoreAspectRatio), d.size) << d.what;
        EXPECT_EQ(ImageHeaderSize(d.svg), d.size) << d.what;
    }
    // Shown within a box as any picture.
    EXPECT_EQ(DecodedPictureSize(SvgWithRoot("width=\"400\" height=\"300\""), QSize(200, 200), Qt::KeepAspectRatio),
              QSize(200, 150));
    // A drawing's size is never read by Qt's reader in the program, for a drawing it
    // makes no pixels either.
    EXPECT_TRUE(ImageFromOwnBytes(SvgWithRoot("width=\"10\" height=\"10\"")).isNull());
}

namespace {

constexpr const char* kXlink = "http://www.w3.org/1999/xlink";

// A drawing of 60 x 40: a red ground, over it what is given (an image covering it).
QByteArray RedGroundSvg(const QByteArray& over, const QByteArray& before = {})
{
    return before + "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"" + kXlink +
           "\" width=\"60\" height=\"40\"><rect width=\"60\" height=\"40\" fill=\"#ff0000\"/>" + over + "</svg>";
}

QByteArray ImageNaming(const QByteArray& address)
{
    return "<image x=\"0\" y=\"0\" width=\"60\" height=\"40\" xlink:href=\"" + address + "\"/>";
}

// How many of the picture's pixels are bright green and how many red.
std::pair<int, int> GreenAndRed(const QImage& picture)
{
    const QImage plain = picture.convertToFormat(QImage::Format_ARGB32);
    int green = 0;
    int red = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor c = plain.pixelColor(x, y);
            green += c.green() > 200 && c.red() < 60 && c.blue() < 60 ? 1 : 0;
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        }
    }
    return {green, red};
}

} // namespace

TEST_F(PictureDecoder, AnSvgDrawsFromItsOwnBytesAlone)
{
    // A bright green picture on the disk, a pipe nobody writes to, a style sheet that
    // strokes every rectangle wide in green; and drawings that name them in every way Qt's SVG
    // reader would open them: none shows their green or waits on the pipe.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    const QByteArray greenPng = ImageToBytes(green, "PNG");
    const QString greenPath = dir.filePath(QStringLiteral("green.png"));
    {
        QFile file(greenPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(greenPng);
        QFile sheet(dir.filePath(QStringLiteral("green.css")));
        ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
        sheet.write("rect { stroke: #00ff00; stroke-width: 200; }");
    }
    const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("pipe.png")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const QByteArray path = QFile::encodeName(greenPath);
    const QByteArray sheet = QFile::encodeName(dir.filePath(QStringLiteral("green.css")));
    // Relative addresses are taken from the working directory: the picture's folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });

    // Where Qt's reader would look for the green picture when an address is taken as a
    // file name relative to the working directory.
    const auto place = [&](const QString& name) {
        QFile file(dir.filePath(name));
        QDir(dir.path()).mkpath(QFileInfo(file).path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(name);
        file.write(greenPng);
    };
    place(QStringLiteral("file:") + greenPath);
    place(QStringLiteral("FILE:") + greenPath);
    place(QStringLiteral("#green"));
    place(QString(greenPath).replace(u'/', QLatin1StringView("%2F")));

    const QByteArray nestedNaming = RedGroundSvg(ImageNaming(path));
    const QByteArray nestedPlain = RedGroundSvg("<rect width=\"60\" height=\"40\" fill=\"#00ff00\"/>");
    struct Case {
        const char* what;
        QByteArray svg;
        bool greenShows;
    } const cases[] = {
        {"absolute path", RedGroundSvg(ImageNaming(path)), false},
        {"path in white space", RedGroundSvg(ImageNaming(" \n" + path + " ")), false},
        {"relative path", RedGroundSvg(ImageNaming("green.png")), false},
        {"relative path from the folder", RedGroundSvg(ImageNaming("./green.png")), false},
        {"file: address", RedGroundSvg(ImageNaming("file://" + path)), false},
        {"FILE: address", RedGroundSvg(ImageNaming("FILE://" + path)), false},
        {"percent escapes", RedGroundSvg(ImageNaming(QByteArray(path).replace("/", "%2F"))), false},
        {"resource", RedGroundSvg(ImageNaming(":/green.png")), false},
        {"fragment taken as a file", RedGroundSvg(ImageNaming("#green")), false},
        {"character references", RedGroundSvg(ImageNaming(QByteArray(path).replace("/", "&#47;"))), false},
        {"internal entity",
         RedGroundSvg(ImageNaming("&picture;"), "<!DOCTYPE svg [<!ENTITY picture \"" + path + "\">]>"), false},
        {"attribute default of the document type",
         RedGroundSvg("<image x=\"0\" y=\"0\" width=\"60\" height=\"40\"/>",
                      "<!DOCTYPE svg [<!ATTLIST image xlink:href CDATA \"" + path + "\">]>"),
         false},
        {"xml:base",
         RedGroundSvg("<g xml:base=\"file://" + QFile::encodeName(dir.path()) + "/\">" + ImageNaming("green.png") +
                      "</g>"),
         false},
        {"another prefix for xlink",
         RedGroundSvg("<image xmlns:l=\"" + QByteArray(kXlink) +
                      "\" x=\"0\" y=\"0\" width=\"60\" height=\"40\" l:href=\"" + path + "\"/>"),
         false},
        {"image in a drawing held in a data: address",
         RedGroundSvg(ImageNaming(DataAddress(nestedNaming, "image/svg+xml"))), false},
        {"image in an svgz held in a data: address",
         RedGroundSvg(ImageNaming(DataAddress(Gzipped(nestedNaming), "image/svg+xml"))), false},
        {"style sheet named by a processing instruction",
         RedGroundSvg("", "<?xml-stylesheet type=\"text/css\" href=\"" + sheet + "\"?>"), false},
        {"pipe", RedGroundSvg(ImageNaming(pipe)), false},
        {"pipe as a style sheet", RedGroundSvg("", "<?xml-stylesheet type=\"text/css\" href=\"" + pipe + "\"?>"),
         false},
        {"the standard input", RedGroundSvg(ImageNaming("/proc/self/fd/0")), false},
        {"external entity",
         RedGroundSvg("<text>&outside;</text>", "<!DOCTYPE svg [<!ENTITY outside SYSTEM \"" + pipe + "\">]>"), false},
        // The drawing's own bytes draw.
        {"data: picture", RedGroundSvg(ImageNaming(DataAddress(greenPng, "image/png"))), true},
        {"data: picture in white space",
         RedGroundSvg(ImageNaming("\n data:image/png;base64," + greenPng.toBase64() + " ")), true},
        {"drawing in a data: address", RedGroundSvg(ImageNaming(DataAddress(nestedPlain, "image/svg+xml"))), true},
        {"data: picture in an svgz", Gzipped(RedGroundSvg(ImageNaming(DataAddress(greenPng, "image/png")))), true},
    };
    for (const Case& c : cases) {
        QByteArray format;
        const QImage drawn = DecodePictureBytes(c.svg, &format);
        ASSERT_EQ(drawn.size(), QSize(60, 40)) << c.what;
        EXPECT_TRUE(format == "svg" || format == "svgz") << c.what;
        const auto [greenPixels, redPixels] = GreenAndRed(drawn);
        if (c.greenShows) {
            EXPECT_EQ(greenPixels, 60 * 40) << c.what;
        } else {
            EXPECT_EQ(greenPixels, 0) << c.what;
            EXPECT_EQ(redPixels, 60 * 40) << c.what; // the rest of the drawing drawn
        }
    }
}

namespace {

// The red ground drawing with what is given over it, padded to size bytes by a comment
// (which the drawing child drops as it reads).
QByteArray PaddedTo(qint64 size, const QByteArray& over = {})
{
    const qint64 plain = RedGroundSvg(over + "<!---->").size();
    return RedGroundSvg(over + "<!--" + QByteArray(qsizetype(std::max<qint64>(size - plain, 0)), ' ') + "-->");
}

// A text element of count - 1 characters: count against the bound on drawn text.
QByteArray TextCounting(qint64 count)
{
    return "<text y=\"30\" font-size=\"4\">" + QByteArray(qsizetype(count - 1), 'a') + "</text>";
}

// A text element holding count tspans of a character each: 1 + 2 x count.
QByteArray TextInSpans(qint64 count)
{
    QByteArray spans;
    for (qint64 i = 0; i < count; ++i)
        spans += "<tspan>a</tspan>";
    return "<text y=\"30\" font-size=\"4\">" + spans + "</text>";
}

// A drawing whose text is shared out between itself and the drawing its image holds,
// a green ground covering the whole.
QByteArray TextSharedWithAnImage(qint64 own, qint64 image)
{
    const QByteArray green = RedGroundSvg("<rect width=\"60\" height=\"40\" fill=\"#00ff00\"/>" + TextCounting(image));
    return RedGroundSvg(TextCounting(own) + ImageNaming(DataAddress(green, "image/svg+xml")));
}

} // namespace

TEST_F(PictureDecoder, ADrawingWithinTheChildsBoundsDrawsAndOnePastThemIsNoPicture)
{
    // The bounds are what keep the costliest drawing the child takes well within its
    // processor time (emflimits.h); a drawing past one is refused however fast the
    // machine, one within all of them is drawn. An image whose drawing would pass the
    // bound on text is left out, as one nested too deep is, and the rest drawn.
    const qint64 text = kSvgTextCharacters;
    static_assert(kSvgTextCharacters % 2 == 0);
    const QColor red(255, 0, 0);
    const QColor green(0, 255, 0);
    const struct {
        const char* what;
        QByteArray svg;
        QColor shown; // invalid: no picture
    } cases[] = {
        {"a file at the input cap", PaddedTo(kEmfInputLimit), red},
        {"a file a byte past it", PaddedTo(kEmfInputLimit + 1), {}},
        {"an svgz inflating to the text limit", Gzipped(PaddedTo(kSvgTextLimit)), red},
        {"an svgz inflating a byte past it", Gzipped(PaddedTo(kSvgTextLimit + 1)), {}},
        {"text at the bound", RedGroundSvg(TextCounting(text)), red},
        {"text a character past it", RedGroundSvg(TextCounting(text + 1)), {}},
        {"spans of text within the bound", RedGroundSvg(TextInSpans(text / 2 - 1)), red},
        {"spans of text past it, each span counting", RedGroundSvg(TextInSpans(text / 2)), {}},
        {"text shared with an image's drawing at the bound", TextSharedWithAnImage(text / 2, text / 2), green},
        {"text shared with an image's drawing past it", TextSharedWithAnImage(text / 2, text / 2 + 1), red},
    };
    for (const auto& c : cases) {
        const QImage drawn = DecodePictureBytes(c.svg);
        if (c.shown.isValid()) {
            ASSERT_EQ(drawn.size(), QSize(60, 40)) << c.what;
            EXPECT_EQ(drawn.pixelColor(59, 0), c.shown) << c.what;
        } else {
            EXPECT_TRUE(drawn.isNull()) << c.what;
        }
    }
}

namespace {

// A picture as stored turned upright as the bytes' orientation says, with Qt's own
// mirroring and turning.
QImage UprightAsQtTurns(const QImage& stored, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QImageIOHandler::Transformations turn = QImageReader(&buffer).transformation();
    const QImage image = stored.mirrored(turn.testFlag(QImageIOHandler::TransformationMirror),
                                         turn.testFlag(QImageIOHandler::TransformationFlip));
    return turn.testFlag(QImageIOHandler::TransformationRotate90) ? image.transformed(QTransform().rotate(90)) : image;
}

void AppendPngBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void FlushNoPngBytes(png_structp) {}

// libpng's writer, C style: an RGB picture of bands, each row the colour of its band.
bool WriteBandsC(png_structp png, png_infop info, QByteArray* out, QSize size, unsigned char* row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, AppendPngBytes, FlushNoPngBytes);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size.height(); ++y) {
        const int band = y * 4 / size.height();
        for (int x = 0; x < size.width(); ++x) {
            row[3 * x] = uchar(band * 80);
            row[3 * x + 1] = uchar(x * 2 < size.width() ? 40 : 220);
            row[3 * x + 2] = uchar(255 - band * 60);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

} // namespace

TEST_F(PictureDecoder, PhotosOfEveryPhoneSizeDecodeAtTheirBoxUprightAndInLittleRoom)
{
    // The photos of 12, 48 and 108 M pixels, smooth, baseline and progressive (but for
    // the largest: writing and reading a progressive photo of 108 M pixels takes
    // seconds; the benchmarks decode one of 200 M pixels), and one of 12 M pixels of
    // realistic detail (a sensor's noise over hard edges, thin lines and fine
    // texture), each made once.
    // Boxes: a canvas-sized box (2.4 times 900 x 675) and a small one; the detailed
    // photo at the box it is inserted in and a small one, where the DCT size chosen
    // lies nearest the tolerance.
    struct Photo {
        QSize size;
        bool progressive;
        QByteArray bytes;
        const char* kind;
        std::array<QSize, 2> boxes;
    };
    std::vector<Photo> photos{{QSize(4000, 3000), false, cardtest::SensorJpeg(QSize(4000, 3000), 32), "detailed",
                               {QSize(900, 675), QSize(320, 240)}}};
    for (const QSize size : {QSize(4000, 3000), QSize(8000, 6000), QSize(12000, 9000)})
        for (const bool progressive : {false, true})
            if (!progressive || size.width() < 12000)
                photos.push_back({size, progressive, cardtest::SmoothJpeg(size, progressive), "smooth",
                                  {QSize(2160, 1620), QSize(200, 150)}});
    int orientation = 0;
    for (const Photo& photo : photos) {
        ASSERT_FALSE(photo.bytes.isEmpty());
        const qint64 whole = qint64(photo.size.width()) * photo.size.height();
        // Each photo in two of the eight orientations, all eight over the table, each
        // held against the photo decoded whole and area-averaged to its size.
        int orientations[2];
        QSize at[2];
        std::vector<QSize> stored;
        for (int turned = 0; turned < 2; ++turned) {
            orientation = orientation % 8 + 1;
            orientations[turned] = orientation;
            at[turned] =
                (orientation >= 5 ? photo.size.transposed() : photo.size).scaled(photo.boxes[turned], Qt::KeepAspectRatio);
            stored.push_back(orientation >= 5 ? at[turned].transposed() : at[turned]);
        }
        const std::vector<QImage> references = cardtest::WholeDecodeAveraged(photo.bytes, stored);
        ASSERT_EQ(references.size(), 2u);
        for (int turned = 0; turned < 2; ++turned) {
            const QByteArray bytes = cardtest::WithExifOrientation(photo.bytes, orientations[turned]);
            const QSize upright = orientations[turned] >= 5 ? photo.size.transposed() : photo.size;
            const std::string what = std::to_string(photo.size.width()) + " " + photo.kind +
                                     (photo.progressive ? " progressive" : " baseline") + ", orientation " +
                                     std::to_string(orientations[turned]);
            EXPECT_EQ(DecodedPictureSize(bytes, QSize(), Qt::KeepAspectRatio), upright) << what;
            const QSize box = photo.boxes[turned];
            TakePeakDecodeRoom();
            QByteArray format;
            const QImage decoded = DecodePictureBytes(bytes, box, Qt::KeepAspectRatio, &format);
            const qint64 peak = TakePeakDecodeRoom();
            ASSERT_EQ(decoded.size(), at[turned]) << what;
            EXPECT_EQ(format, "jpeg") << what;
            const cardtest::ChannelDifference d =
                cardtest::CompareChannels(decoded, UprightAsQtTurns(references[size_t(turned)], bytes));
            EXPECT_LE(d.mean, 0.75) << what;
            EXPECT_LE(d.largest, 12) << what;
            // The room taken holds the result (twice while a picture not stored
            // upright is turned); a baseline photo's rows are few, a progressive
            // one's coefficients at most those of the whole photo (two bytes for
            // each of 1.5 samples a pixel), of them only those its DCT size reads,
            // and a bit a coefficient besides.
            const qint64 result = qint64(at[turned].width()) * at[turned].height();
            EXPECT_GE(peak, result) << what;
            if (photo.progressive)
                EXPECT_LT(peak, whole * 3 / 4 + whole * 3 / 64 + result * 2 + whole / 16) << what;
            else
                EXPECT_LT(peak, result * (orientations[turned] == 1 ? 1 : 2) + whole / 16) << what;
            EXPECT_LE(peak, kDecodeBudgetPixels) << what;
        }
    }

    // A PNG of 200 M pixels (16384 x 12288) through the row reader at the canvas box.
    const QSize largest(16384, 12288);
    QByteArray png;
    {
        std::vector<unsigned char> row(size_t(largest.width()) * 3);
        png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(writer);
        const bool written = WriteBandsC(writer, info, &png, largest, row.data());
        png_destroy_write_struct(&writer, &info);
        ASSERT_TRUE(written);
    }
    TakePeakDecodeRoom();
    const QImage bands = DecodePictureBytes(png, QSize(2160, 1620), Qt::KeepAspectRatio);
    ASSERT_EQ(bands.size(), QSize(2160, 1620));
    EXPECT_LT(TakePeakDecodeRoom(), qint64(largest.width()) * largest.height() / 16);
    // Its four bands, left half and right half, each the colour it was written in.
    for (int band = 0; band < 4; ++band) {
        const int y = band * 405 + 200;
        EXPECT_EQ(bands.pixel(500, y), qRgb(band * 80, 40, 255 - band * 60)) << band;
        EXPECT_EQ(bands.pixel(1600, y), qRgb(band * 80, 220, 255 - band * 60)) << band;
    }
}

TEST_F(PictureDecoder, PicturesPastQtsOldAllocationLimitDecodeWithinTheBudget)
{
    // Each reader whole makes more than 128 MB (Qt's own limit unless set): a
    // run-length BMP read into 135 M pixels of a byte, a GIF and a TIFF of 36 M pixels
    // of four bytes. The TIFF is read a strip at a time, within the old limit too.
    QImage grey(6000, 6000, QImage::Format_RGB32);
    grey.fill(QColor(90, 90, 90));
    QBuffer tiffBuffer;
    tiffBuffer.open(QIODevice::WriteOnly);
    QImageWriter tiffWriter(&tiffBuffer, "TIFF");
    tiffWriter.setCompression(1); // LZW
    ASSERT_TRUE(tiffWriter.write(grey));
    grey = QImage();
    QImage plain(6000, 6000, QImage::Format_Indexed8);
    plain.setColorTable({qRgb(20, 120, 220), qRgb(250, 250, 250)});
    plain.fill(0);
    const QByteArray gif = GiflibBytes(plain, 2);
    plain = QImage();
    struct Case {
        const char* what;
        QByteArray bytes;
        QRgb colour;
        bool whole; // read whole by its reader
    } const cases[] = {
        {"bmp", EmptyRunLengthBmp(11600, 11600), qRgb(0, 0, 0), true},
        {"gif", gif, qRgb(20, 120, 220), true},
        {"tiff", tiffBuffer.data(), qRgb(90, 90, 90), false},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        {
            // Under Qt's own limit a reader that reads it whole refuses it.
            const ScopedPictureAllocationLimit old(128);
            EXPECT_EQ(DecodePictureBytes(c.bytes, QSize(200, 150), Qt::KeepAspectRatio).isNull(), c.whole) << c.what;
        }
        const QImage image = DecodePictureBytes(c.bytes, QSize(200, 150), Qt::KeepAspectRatio);
        ASSERT_FALSE(image.isNull()) << c.what;
        EXPECT_EQ(image.size(), QSize(150, 150)) << c.what;
        EXPECT_EQ(image.pixel(75, 75), c.colour) << c.what;
    }
}


namespace {

// Noise over bands of colour, 333 x 250 (no side a multiple of libjpeg's blocks), so
// every pixel differs from its neighbours and an edge decoded apart would show.
QImage NoisyPicture(QImage::Format format)
{
    QImage picture(333, 250, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 26);
            picture.setPixel(x, y, qRgb((x * 3 + noise) & 255, (y * 5 + noise * 2) & 255, ((x + y) * 2 + noise) & 255));
        }
    return picture.convertToFormat(format);
}

QByteArray Written(const QImage& picture, const char* format, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(85);
    writer.setProgressiveScanWrite(progressive);
    writer.write(picture);
    return bytes;
}

} // namespace

TEST_F(PictureDecoder, APartOfThePictureHasThePixelsOfThatPartOfTheWholePicture)
{
    const QByteArray baseline = Written(NoisyPicture(QImage::Format_RGB32), "jpeg", false);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* format;
    };
    const Case cases[] = {
        {"baseline JPEG", baseline, "jpeg"},
        {"JPEG turned a quarter", cardtest::WithExifOrientation(baseline, 6), "jpeg"},
        {"JPEG upside down", cardtest::WithExifOrientation(baseline, 3), "jpeg"},
        {"JPEG mirrored across", cardtest::WithExifOrientation(baseline, 5), "jpeg"},
        {"progressive JPEG", Written(NoisyPicture(QImage::Format_RGB32), "jpeg", true), "jpeg"},
        {"grey JPEG", Written(NoisyPicture(QImage::Format_Grayscale8), "jpeg", false), "jpeg"},
        {"PNG with alpha", Written(NoisyPicture(QImage::Format_ARGB32), "png", false), "png"},
        {"BMP", Written(NoisyPicture(QImage::Format_RGB32), "bmp", false), "bmp"},
    };
    // Parts at the corners, inside on no block boundary, one pixel, the whole picture,
    // reaching past the picture (cut to it) and beyond it.
    const QRect parts[] = {{0, 0, 120, 90},   {217, 161, 116, 89}, {37, 21, 101, 77}, {90, 3, 1, 1},
                           {0, 0, 333, 333}, {300, 200, 200, 200}, {-20, -10, 60, 40},
                           {400, 400, 10, 10}};
    for (const Case& c : cases) {
        const QImage whole = DecodePictureBytes(c.bytes);
        ASSERT_FALSE(whole.isNull()) << c.what;
        for (const QRect& part : parts) {
            const QRect shows = part & whole.rect();
            QByteArray format;
            const QImage decoded = DecodePicturePart(c.bytes, part, &format);
            if (shows.isEmpty()) {
                EXPECT_TRUE(decoded.isNull()) << c.what << " at " << part.x() << "," << part.y();
                continue;
            }
            EXPECT_EQ(decoded, whole.copy(shows)) << c.what << " at " << part.x() << "," << part.y();
            EXPECT_EQ(format, c.format) << c.what;
        }
    }
    EXPECT_TRUE(DecodePicturePart("not a picture", QRect(0, 0, 10, 10)).isNull());
}

// A decode at the size shown that no one waits for any more (its asker dropped its
// DecodeWanted, or the program ends) stops between its rows and gives nothing,
// whatever the coding; one still wanted gives the picture.
TEST_F(PictureDecoder, ADecodeNoOneWantsAnyMoreStopsAndGivesNothing)
{
    QImage photo(900, 600, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x & 255, y & 255, (x * y) & 255));
    const auto encoded = [&](const char* format, bool progressive) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QImageWriter writer(&buffer, format);
        writer.setProgressiveScanWrite(progressive);
        EXPECT_TRUE(writer.write(photo));
        return bytes;
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"PNG", encoded("png", false)},
        {"baseline JPEG", encoded("jpeg", false)},
        {"progressive JPEG", encoded("jpeg", true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodeWantedPtr wanted = MakeDecodeWanted();
        const ScopedDecodeWanted scope(wanted);
        EXPECT_FALSE(DecodePictureBytes(c.bytes, QSize(300, 200), Qt::KeepAspectRatio).isNull());
        wanted->Drop();
        EXPECT_TRUE(DecodePictureBytes(c.bytes, QSize(300, 200), Qt::KeepAspectRatio).isNull());
    }
}
