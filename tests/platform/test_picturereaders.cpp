// The TIFF, WebP and ICO readers of the one picture decoder: each decoded at the size
// shown and as parts, pixel for pixel as libtiff's and libwebp's own decodes, and
// holding no more than the decode budget counts for it.
#include <QBuffer>
#include <QImageReader>
#include <functional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "../../bench/residentmemory.h"
#include "../document/picturekinds.h"
#include "platform/decodebudget.h"
#include "platform/picturedecoder.h"
#include "testsupport.h"

#include "readerpictures.h"

using namespace readertest;

namespace {

class PictureReaders : public StateTest {};

// What the process held above what it held before work, in MiB, by the resident
// set's peak, and what the decode budget counted for it meanwhile.
struct Held {
    double peak = 0;
    double counted = 0;
};

Held HeldWhile(const std::function<void()>& work)
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
    ResetPeakMemory();
    TakePeakDecodeRoom();
    const double before = StatusMegabytes("VmRSS");
    work();
    Held held;
    held.peak = StatusMegabytes("VmHWM") - before;
    held.counted = double(TakePeakDecodeRoom()) * 4 / (1024 * 1024);
    return held;
}

// The four ways a card asks for a picture: two boxes and two parts.
struct Mode {
    const char* what;
    QSize box; // invalid for a part
    QRect part;
};
const Mode kModes[] = {
    {"at 100 x 100", QSize(100, 100), QRect()},
    {"at 900 x 675", QSize(900, 675), QRect()},
    {"a part at the top", QSize(), QRect(11, 3, 301, 200)},
    {"a part near the bottom", QSize(), QRect(500, 2400, 333, 250)},
};

QImage DecodedAs(const QByteArray& bytes, const Mode& mode)
{
    return mode.box.isValid() ? DecodePictureBytes(bytes, mode.box, Qt::KeepAspectRatio)
                              : DecodePicturePart(bytes, mode.part);
}

// Pictures whose reader held far more than the budget counted (a WebP's whole
// picture besides libwebp's, an animation's canvas and frames, an ICO's PNG entry
// decoded outside the budget): each held within its count and a few MB.
TEST_F(PictureReaders, WhatAReaderHoldsIsWhatTheBudgetCounts)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory is resident besides the decode's";
    const QSize size(3600, 2700);
    const QImage flat = Solid(size, qRgb(40, 90, 200));
    const QByteArray flatLossless = Webp(flat, true);
    const QByteArray smallLossless = Webp(Solid(QSize(64, 48), qRgb(40, 90, 200)), true);
    struct Shape {
        const char* what;
        QByteArray bytes;
    } const shapes[] = {
        {"lossless WebP of one colour", flatLossless},
        {"lossy WebP", Webp(Detailed(size, false), false)},
        {"lossy WebP with alpha", Webp(Detailed(size, true), false)},
        {"animated WebP of three frames", AnimatedWebp(size, flatLossless, QRect(QPoint(0, 0), size), 3)},
        {"animated WebP of a small first frame", AnimatedWebp(size, smallLossless, QRect(100, 60, 64, 48), 3)},
        {"ICO of a PNG of one colour", IcoOfPng(cardtest::ZeroRowsPng(size, 8, 2, true))},
        {"TIFF in strips", LibtiffWritten(flat, {8, false, false, COMPRESSION_LZW, 16, 0})},
        {"TIFF in tiles", LibtiffWritten(flat, {8, false, false, COMPRESSION_ADOBE_DEFLATE, 0, 256})},
    };
    for (const Shape& s : shapes) {
        ASSERT_FALSE(s.bytes.isEmpty()) << s.what;
        ASSERT_EQ(DecodedPictureSize(s.bytes, QSize(), Qt::IgnoreAspectRatio), size) << s.what;
        for (const Mode& m : kModes) {
            QImage image;
            const Held held = HeldWhile([&] { image = DecodedAs(s.bytes, m); });
            EXPECT_FALSE(image.isNull()) << s.what << ", " << m.what;
            EXPECT_LE(held.peak, held.counted + 12) << s.what << ", " << m.what << ": counted " << held.counted;
        }
    }
}

// A WebP at every kind of coding, decoded at a box as libwebp decodes it at that
// size, and as parts as libwebp's whole decode has them.
TEST_F(PictureReaders, AWebpDecodesAsLibwebpDecodesIt)
{
    const QSize size(1800, 1350);
    const QByteArray lossless = Webp(Detailed(size, false), true);
    struct Case {
        const char* what;
        QByteArray bytes;
        bool alpha;
    } const cases[] = {
        {"lossy", Webp(Detailed(size, false), false), false},
        {"lossy with alpha", Webp(Detailed(size, true), false), true},
        {"lossless", lossless, false},
        {"lossless with alpha", Webp(Detailed(size, true), true), true},
        {"animated, its first frame", AnimatedWebp(size, lossless, QRect(QPoint(0, 0), size), 2), false},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        EXPECT_EQ(DecodedPictureSize(c.bytes, QSize(), Qt::IgnoreAspectRatio), size) << c.what;
        for (const QSize box : {QSize(900, 675), QSize(100, 75), QSize(1800, 1350)}) {
            QByteArray format;
            const QImage image = DecodePictureBytes(c.bytes, box, Qt::IgnoreAspectRatio, &format);
            EXPECT_EQ(format, "webp") << c.what;
            EXPECT_EQ(image.hasAlphaChannel(), c.alpha) << c.what;
            EXPECT_EQ(LargestDifference(image, LibwebpFrame(c.bytes, box)), 0) << c.what << " at " << box.width();
        }
        const QImage whole = LibwebpFrame(c.bytes);
        for (const QRect part : {QRect(0, 0, 64, 64), QRect(11, 7, 301, 200), QRect(1001, 1201, 799, 149),
                                 QRect(1799, 1349, 1, 1)}) {
            const QImage image = DecodePicturePart(c.bytes, part);
            EXPECT_EQ(LargestDifference(image, whole.copy(part)), 0) << c.what << " part at " << part.x();
        }
    }
}

// An animation shows its first frame where it lies on its canvas, transparent
// around it; the frames after it are never decoded.
TEST_F(PictureReaders, AnAnimationShowsItsFirstFrameOnItsCanvas)
{
    const QByteArray frame = Webp(Solid(QSize(200, 100), qRgb(250, 20, 20)), true);
    const QByteArray animation = AnimatedWebp(QSize(400, 300), frame, QRect(100, 50, 200, 100), 4);
    const QImage whole = DecodePictureBytes(animation);
    ASSERT_EQ(whole.size(), QSize(400, 300));
    EXPECT_EQ(whole.pixel(150, 100), qRgb(250, 20, 20));
    EXPECT_EQ(qAlpha(whole.pixel(50, 20)), 0);
    EXPECT_EQ(qAlpha(whole.pixel(350, 200)), 0);
    const QImage half = DecodePictureBytes(animation, QSize(200, 150), Qt::IgnoreAspectRatio);
    ASSERT_EQ(half.size(), QSize(200, 150));
    EXPECT_EQ(half.pixel(100, 50), qRgb(250, 20, 20));
    EXPECT_EQ(qAlpha(half.pixel(10, 10)), 0);
    const QImage part = DecodePicturePart(animation, QRect(90, 40, 30, 20));
    ASSERT_EQ(part.size(), QSize(30, 20));
    EXPECT_EQ(qAlpha(part.pixel(5, 5)), 0);
    EXPECT_EQ(part.pixel(15, 15), qRgb(250, 20, 20));
}

// A TIFF of every layout decoded at its own size as libtiff's RGBA interface reads it,
// as parts as that has them, and smaller as the average of its pixels.
TEST_F(PictureReaders, ATiffDecodesAsLibtiffReadsIt)
{
    const QSize size(1600, 1200);
    const QImage opaque = Detailed(size, false);
    struct Case {
        const char* what;
        QImage picture;
        TiffLayout layout;
    } const cases[] = {
        {"RGB, one strip", opaque, {8, false, false, COMPRESSION_NONE, 0, 0}},
        {"RGB, one LZW strip, read in pieces", Detailed(QSize(1600, 3200), false),
         {8, false, false, COMPRESSION_LZW, 0, 0}},
        {"RGB, LZW strips of 16 rows", opaque, {8, false, false, COMPRESSION_LZW, 16, 0}},
        {"RGB 16-bit, deflate tiles", opaque, {16, false, false, COMPRESSION_ADOBE_DEFLATE, 0, 128}},
        {"grey, PackBits strips of 7 rows", opaque, {8, true, false, COMPRESSION_PACKBITS, 7, 0}},
        {"grey 16-bit, strips of 64 rows", opaque, {16, true, false, COMPRESSION_NONE, 64, 0}},
        {"black and white, one LZW strip", opaque, {1, true, false, COMPRESSION_LZW, 0, 0}},
        {"RGBA, LZW tiles", Detailed(size, true), {8, false, true, COMPRESSION_LZW, 0, 64}},
    };
    for (const Case& c : cases) {
        const QByteArray tiff = LibtiffWritten(c.picture, c.layout);
        ASSERT_FALSE(tiff.isEmpty()) << c.what;
        const QImage reference = LibtiffWhole(tiff);
        ASSERT_EQ(reference.size(), c.picture.size()) << c.what;
        QByteArray format;
        EXPECT_EQ(LargestDifference(DecodePictureBytes(tiff, QSize(), Qt::IgnoreAspectRatio, &format), reference), 0)
            << c.what;
        EXPECT_EQ(format, "tiff") << c.what;
        for (const QRect part : {QRect(0, 0, 64, 64), QRect(13, 401, 301, 200), QRect(1501, 1101, 99, 99)})
            EXPECT_EQ(LargestDifference(DecodePicturePart(tiff, part), reference.copy(part)), 0)
                << c.what << " part at " << part.x();
        for (const int factor : {4, 16}) {
            const QImage image = DecodePictureBytes(tiff, c.picture.size() / factor, Qt::IgnoreAspectRatio);
            EXPECT_LE(LargestDifference(image, BlockMeans(reference, factor)), c.layout.alpha ? 2 : 1)
                << c.what << " at 1/" << factor;
        }
    }
}

// A TIFF's part is read from the strips that hold it: the room it takes is the part
// and a strip, whatever the picture's size.
TEST_F(PictureReaders, ATiffPartTakesTheRoomOfItsStrips)
{
    const QByteArray tiff = LibtiffWritten(Solid(QSize(2000, 3000), qRgb(7, 8, 9)), {8, false, false, COMPRESSION_LZW, 8, 0});
    TakePeakDecodeRoom();
    const QImage part = DecodePicturePart(tiff, QRect(100, 2900, 50, 40));
    ASSERT_EQ(part.size(), QSize(50, 40));
    EXPECT_EQ(part.pixel(10, 10), qRgb(7, 8, 9));
    EXPECT_LT(TakePeakDecodeRoom(), 200 * 1000);
}

// An ICO's PNG entry keeps its own size: its directory's 0 says only "256 or more".
TEST_F(PictureReaders, AnIcoPngEntryKeepsItsOwnSize)
{
    const QImage picture = Detailed(QSize(1024, 768), true);
    const QByteArray png = cardtest::Written(picture, "PNG");
    const QByteArray ico = IcoOfPng(png);
    EXPECT_EQ(ImageHeaderSize(ico), QSize(1024, 768));
    EXPECT_EQ(DecodedPictureSize(ico, QSize(), Qt::IgnoreAspectRatio), QSize(1024, 768));
    // Qt's PNG reader on the entry's bytes is what it holds.
    QImage expected;
    ASSERT_TRUE(expected.loadFromData(png, "PNG"));
    QByteArray format;
    const QImage whole = DecodePictureBytes(ico, &format);
    EXPECT_EQ(format, "ico");
    EXPECT_EQ(LargestDifference(whole, expected), 0);
    EXPECT_EQ(DecodePictureBytes(ico, QSize(200, 200), Qt::KeepAspectRatio).size(), QSize(200, 150));
    const QRect part(100, 600, 300, 168);
    EXPECT_EQ(LargestDifference(DecodePicturePart(ico, part), expected.copy(part)), 0);
}

} // namespace
