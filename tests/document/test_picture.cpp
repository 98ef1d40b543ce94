#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>

#include "cardpictures.h"
#include "document/picture.h"
#include "document/state.h"
#include "platform/files.h"
#include "platform/picturedecoder.h"
#include "testsupport.h"

using namespace cardtest;

namespace {

class PicturePreparation : public StateTest {};

// A 200 x 100 picture: left half red, right half blue.
QImage RedLeftBlueRight(int w, int h)
{
    QImage image = Solid(w, h, Qt::red);
    QPainter(&image).fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
    return image;
}

QImage Prepared(const CardElement& element)
{
    return ImageFromOwnBytes(PreparePicture(element)).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(SplitArgb, TakesTheTopByteWithoutSign)
{
    const ArgbParts p = SplitArgb(0x80FF0000u);
    EXPECT_EQ(p.A, 128);
    EXPECT_EQ(p.R, 255);
    EXPECT_EQ(p.G, 0);
    EXPECT_EQ(p.B, 0);
    const ArgbParts q = SplitArgb(0x01020304u);
    EXPECT_EQ((std::array<int, 4>{q.A, q.R, q.G, q.B}), (std::array<int, 4>{1, 2, 3, 4}));
}

TEST_F(PicturePreparation, PlainPictureHasNoPreparedPicture)
{
    // Full opacity (or more) and no turn, or whole turns: drawn from Data as it is.
    const QImage source = RedLeftBlueRight(20, 10);
    CardElement element = Picture({0, 0, 20, 10}, Encoded(source, "BMP"));
    const int plain[][2] = {{100, 0}, {150, 0}, {100, 360}, {100, -720}};
    for (const auto& inputs : plain) {
        SCOPED_TRACE(testing::Message() << inputs[0] << " " << inputs[1]);
        element.Opacity = inputs[0];
        element.Rotation = inputs[1];
        EXPECT_FALSE(HasPictureEffect(element));
        EXPECT_TRUE(PreparePicture(element).isEmpty());
        // A prepared picture it carried is dropped.
        element.ProcessedPicture = Encoded(source);
        gElements = {element};
        ApplyPictureEffects(1);
        EXPECT_TRUE(ElementAt(1).ProcessedPicture.isEmpty());
    }
    element.Opacity = 99;
    element.Rotation = 0;
    EXPECT_TRUE(HasPictureEffect(element));
    const QByteArray prepared = PreparePicture(element);
    ASSERT_TRUE(prepared.startsWith("\x89PNG"));
    EXPECT_EQ(ImageFromOwnBytes(prepared).size(), source.size());
}

TEST_F(PicturePreparation, OpacityScalesAlphaAndTruncates)
{
    QImage source = Solid(2, 1, QColor(10, 20, 30, 255));
    source.setPixel(1, 0, qRgba(10, 20, 30, 1));
    CardElement element = Picture({0, 0, 2, 1}, Encoded(source));
    struct Case {
        int opacity;
        int alphaOf255;
        int alphaOf1;
    };
    const Case cases[] = {{50, 127, 0}, {99, 252, 0}, {1, 2, 0}, {0, 0, 0}, {-5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        element.Opacity = c.opacity;
        const QImage out = Prepared(element);
        EXPECT_EQ(qAlpha(out.pixel(0, 0)), c.alphaOf255);
        EXPECT_EQ(qAlpha(out.pixel(1, 0)), c.alphaOf1);
        if (c.alphaOf255 > 0) {
            EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFFu, 0x0A141Eu); // colour kept
        }
    }
}

TEST_F(PicturePreparation, PicturesWithoutAlphaFadeToo)
{
    for (const char* format : {"JPEG", "BMP"}) {
        SCOPED_TRACE(format);
        CardElement element = Picture({0, 0, 8, 8}, Encoded(Solid(8, 8, Qt::white, QImage::Format_RGB32), format));
        element.Opacity = 50;
        EXPECT_EQ(qAlpha(Prepared(element).pixel(4, 4)), 127);
    }
}

TEST_F(PicturePreparation, RotationTurnsClockwiseOnACanvasOfThePicturesAspect)
{
    CardElement element = Picture({0, 0, 200, 100}, Encoded(RedLeftBlueRight(200, 100)));
    element.Rotation = 90;
    const QImage out = Prepared(element);
    ASSERT_EQ(out.size(), QSize(400, 200));
    // 150 transparent columns each side, the turned picture in between.
    for (int y : {0, 100, 199}) {
        EXPECT_EQ(qAlpha(out.pixel(0, y)), 0);
        EXPECT_EQ(qAlpha(out.pixel(148, y)), 0);
        EXPECT_EQ(qAlpha(out.pixel(252, y)), 0);
        EXPECT_EQ(qAlpha(out.pixel(399, y)), 0);
    }
    // Clockwise: the left (red) half now lies on top, the right (blue) below.
    EXPECT_EQ(out.pixel(200, 40), qRgba(255, 0, 0, 255));
    EXPECT_EQ(out.pixel(200, 160), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(out.pixel(152, 100)), 255);
    EXPECT_EQ(qAlpha(out.pixel(247, 100)), 255);

    element = Picture({0, 0, 100, 200}, Encoded(RedLeftBlueRight(100, 200)));
    element.Rotation = 90;
    EXPECT_EQ(Prepared(element).size(), QSize(200, 400));
}

TEST_F(PicturePreparation, RotationAndOpacityAlwaysStartFromTheSourcePicture)
{
    CardElement element = Picture({0, 0, 200, 100}, Encoded(RedLeftBlueRight(200, 100)));
    element.Opacity = 50;
    element.Rotation = 90;
    gElements = {element};
    ApplyPictureEffects(1);
    ApplyPictureEffects(1);
    const QImage out = ImageFromOwnBytes(ElementAt(1).ProcessedPicture).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(out.size(), QSize(400, 200));
    EXPECT_EQ(qAlpha(out.pixel(200, 40)), 127);
}

TEST_F(PicturePreparation, TextsShapesAndUndecodableBytesGetNoPreparedPicture)
{
    CardElement text = Text({0, 0, 10, 10}, QStringLiteral("x"), TextAlignment::Centre);
    text.ProcessedPicture = "stale";
    CardElement shape = Shape(kKindRectangle, {0, 0, 5, 5}, 0xFF);
    shape.ProcessedPicture = "stale";
    CardElement broken = Picture({0, 0, 5, 5}, QByteArray("\x89PNG not really", 15));
    broken.ProcessedPicture = "stale";
    gElements = {text, shape, broken};
    for (int i = 0; i <= 4; ++i)
        ApplyPictureEffects(i); // 0 and 4 lie outside the list and change nothing
    for (const CardElement& e : gElements)
        EXPECT_TRUE(e.ProcessedPicture.isEmpty());
}

TEST_F(PicturePreparation, BuildPictureElementCompletesAPictureElement)
{
    // Qt writes no GIF; this is a complete 1 x 1 GIF file.
    static const char kGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                               "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                               "\x00\x02\x02D\x01\x00;";
    const QImage green = Solid(64, 48, Qt::green, QImage::Format_RGB32);
    struct Case {
        QByteArray bytes;
        const char* content;
        CardRect rect;
        const char* size;
    };
    const Case cases[] = {
        {Encoded(green, "PNG"), "png", {0, 0, 64, 48}, "64;48"},
        {Encoded(green, "JPEG"), "jpg", {0, 0, 64, 48}, "64;48"},
        {Encoded(green, "BMP"), "bmp", {0, 0, 64, 48}, "64;48"},
        {Encoded(green, "TIFF"), "tiff", {0, 0, 64, 48}, "64;48"},
        {QByteArray(kGif, sizeof kGif - 1), "gif", {0, 0, 1, 1}, "1;1"},
        {Encoded(green, "WEBP"), "", {0, 0, 64, 48}, "64;48"}, // readable, but no named format
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        ASSERT_FALSE(c.bytes.isEmpty());
        CardElement element;
        element.Opacity = 100;
        element.Category = QStringLiteral("其他");
        CardElement copy;
        ASSERT_TRUE(BuildPictureElement(element, c.bytes, QString(), &copy));
        EXPECT_EQ(element.Kind, kKindPicture);
        EXPECT_EQ(element.Content, QString::fromLatin1(c.content));
        EXPECT_EQ(element.Rect, c.rect);
        EXPECT_EQ(element.FontName, QString::fromLatin1(c.size));
        EXPECT_EQ(element.Data, c.bytes);
        EXPECT_EQ(element.Category, QStringLiteral("其他"));
        EXPECT_EQ(copy, element);
    }
}

TEST_F(PicturePreparation, BuildPictureElementKeepsCodeDataTags)
{
    const QByteArray bytes = Encoded(Solid(640, 480, Qt::black));
    const QString qr = QStringLiteral("QR;1;2;0;4;$hello");
    const QString tx = QStringLiteral("TX;1;0;40;10;$ABC");
    for (const QString& tag : {qr, tx}) {
        CardElement element;
        ASSERT_TRUE(BuildPictureElement(element, bytes, tag));
        EXPECT_EQ(element.Content, tag);
        EXPECT_EQ(element.FontName, QStringLiteral("640;480"));
    }
    CardElement element;
    ASSERT_TRUE(BuildPictureElement(element, bytes, QStringLiteral("other")));
    EXPECT_EQ(element.Content, QStringLiteral("png"));
}

TEST_F(PicturePreparation, BuildPictureElementRefusesBytesThatAreNoPicture)
{
    CardElement element = Text({1, 2, 3, 4}, QStringLiteral("keep"));
    const CardElement before = element;
    CardElement copy;
    EXPECT_FALSE(BuildPictureElement(element, QByteArray("not a picture"), QStringLiteral("QR;x"), &copy));
    EXPECT_FALSE(BuildPictureElement(element, QByteArray(), QString(), &copy));
    EXPECT_EQ(element, before);
    EXPECT_EQ(copy, CardElement());
}

TEST(JpegThumbnail, FitsTheBox)
{
    struct Case {
        int w, h, maxW, maxH, outW, outH;
    };
    const Case cases[] = {
        {1000, 500, 180, 180, 180, 90}, {55, 55, 180, 180, 179, 179}, // enlarged; the factor rounds one pixel short
        {300, 200, 192, 112, 168, 112},                               // height decides although the picture is wide
        {200, 300, 192, 112, 74, 112},  {100, 100, 100, 100, 100, 100},
        {1000, 1, 100, 100, 100, 1}, // a thin picture keeps one pixel across
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " into " << c.maxW << "x" << c.maxH);
        const QByteArray jpeg = MakeJpegThumbnail(Encoded(Solid(c.w, c.h, Qt::red)), c.maxW, c.maxH);
        ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
        EXPECT_EQ(ImageSizeFromBytes(jpeg), QSize(c.outW, c.outH));
    }
}

TEST(JpegThumbnail, PutsTransparentPicturesOnWhite)
{
    const QImage out = ImageFromOwnBytes(MakeJpegThumbnail(Encoded(Solid(50, 50, Qt::transparent)), 50, 50));
    const QColor c = out.pixelColor(25, 25);
    EXPECT_GE(c.red(), 250);
    EXPECT_GE(c.green(), 250);
    EXPECT_GE(c.blue(), 250);
}

TEST(JpegThumbnail, FailsCleanlyOnBadInput)
{
    EXPECT_TRUE(MakeJpegThumbnail(QByteArray("garbage"), 100, 100).isEmpty());
    EXPECT_TRUE(MakeJpegThumbnail(QByteArray(), 100, 100).isEmpty());
    EXPECT_TRUE(MakeJpegThumbnail(Encoded(Solid(10, 10, Qt::red)), 0, 100).isEmpty());
    EXPECT_TRUE(MakeJpegThumbnail(Encoded(Solid(10, 10, Qt::red)), 100, -1).isEmpty());
}

TEST(JpegThumbnail, ReplacesTheSourceFileInPlace)
{
    const auto dir = FreshTempDir();
    const QString path = dir->filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(WriteFileAtomically(path, Encoded(Solid(1000, 500, Qt::blue))));
    ASSERT_TRUE(MakeJpegThumbnail(path, path, 180, 180));
    const QByteArray written = ReadWholeFile(path);
    EXPECT_TRUE(written.startsWith("\xFF\xD8"));
    EXPECT_EQ(ImageSizeFromBytes(written), QSize(180, 90));

    const QString bad = dir->filePath(QStringLiteral("bad.png"));
    ASSERT_TRUE(WriteFileAtomically(bad, "not a picture"));
    const QString target = dir->filePath(QStringLiteral("target.jpg"));
    EXPECT_FALSE(MakeJpegThumbnail(bad, target, 100, 100));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(MakeJpegThumbnail(dir->filePath(QStringLiteral("missing.png")), target, 100, 100));
}

TEST_F(PicturePreparation, AnEmfPictureBecomesAPictureElementOfItsSize)
{
    bool read = false;
    const QByteArray emf = ReadWholeFile(FixturePath(QStringLiteral("redrectangle.emf")), &read);
    ASSERT_TRUE(read);
    CardElement element;
    element.Opacity = 100;
    ASSERT_TRUE(BuildPictureElement(element, emf, QString()));
    EXPECT_EQ(element.Kind, kKindPicture);
    EXPECT_EQ(element.Data, emf);
    // Its size is the size the picture decoder renders the 100 x 50 drawing at (the
    // EMF bounds are converted to whole pixels, within one pixel).
    const QSize size = DecodePictureBytes(emf).size();
    EXPECT_NEAR(size.width(), 100, 1);
    EXPECT_NEAR(size.height(), 50, 1);
    EXPECT_EQ(element.Rect, (CardRect{0, 0, size.width(), size.height()}));
    EXPECT_EQ(element.FontName, QStringLiteral("%1;%2").arg(size.width()).arg(size.height()));

    // Placed on a card, it draws its red rectangle.
    gCardSize = kCardSize90x55;
    element.Rect.Left = 10;
    element.Rect.Top = 20;
    gElements = {element};
    const QImage card = gElementList.RenderCard(WholeCardRect());
    EXPECT_EQ(Rgb(card, 60, 45), qRgb(255, 0, 0) & 0xFFFFFFu);
    EXPECT_EQ(Rgb(card, 60, 20 + size.height() + 2), 0xFFFFFFu);

    // Its thumbnail comes through the same decoder.
    const QImage thumbnail = ImageFromOwnBytes(MakeJpegThumbnail(emf, 40, 40));
    ASSERT_EQ(thumbnail.width(), 40);
    ASSERT_NEAR(thumbnail.height(), 20, 1);
    EXPECT_GT(qRed(thumbnail.pixel(20, 10)), 200);
    EXPECT_LT(qGreen(thumbnail.pixel(20, 10)), 60);
    EXPECT_EQ(Rgb(card, 5, 5), 0xFFFFFFu);
}

TEST_F(PicturePreparation, PreparedPngsAreReadWholeByTheDecoderAndByQt)
{
    // Pictures of every row length, with colours that differ from pixel to pixel, so
    // each filtered byte matters; the large ones are deflated in bands on several
    // cores, the last band shorter than the others, and Qt's reader checks the
    // stream's checksum.
    for (const QSize size : {QSize(1, 1), QSize(1, 3), QSize(3, 1), QSize(257, 5), QSize(2049, 1601)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        QImage source(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                source.setPixel(x, y, qRgba(x * 7 % 256, y * 40 % 256, (x + y) * 13 % 256, 255 - x % 200));
        CardElement element = Picture({0, 0, size.width(), size.height()}, Encoded(source));
        element.Opacity = 50;
        const QByteArray png = PreparePicture(element);
        QImage expected = source;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb p = source.pixel(x, y);
                expected.setPixel(x, y, qRgba(qRed(p), qGreen(p), qBlue(p), qAlpha(p) * 50 / 100));
            }
        EXPECT_EQ(ImageFromOwnBytes(png).convertToFormat(QImage::Format_ARGB32), expected);
        EXPECT_EQ(DecodePictureBytes(png).convertToFormat(QImage::Format_ARGB32), expected);
    }
}

// The prepared picture holds no more pixels than its box needs printed at 600 dots
// an inch (12 / 5 pixels a box unit a side, rounded up), never more than the picture
// prepared whole; a picture within that, or a box without area, is prepared whole.
TEST_F(PicturePreparation, APreparedPictureIsMadeAtTheSizeItsBoxNeeds)
{
    struct Case {
        QSize picture;
        int rotation;
        CardRect box;
        QSize prepared;
    };
    const Case cases[] = {
        {{200, 100}, 0, {0, 0, 100, 50}, {200, 100}},    // within 240 x 120: whole
        {{200, 100}, 90, {0, 0, 200, 100}, {400, 200}},  // turned within 480 x 240: whole
        {{1000, 500}, 0, {0, 0, 100, 50}, {240, 120}},   // capped
        {{1000, 500}, 0, {5, 5, 300, 50}, {240, 120}},   // the short side decides
        {{1000, 500}, 0, {0, 0, -100, -50}, {240, 120}}, // turned inside out: its extent
        {{1000, 500}, 90, {0, 0, 100, 50}, {240, 120}},  // a 2000 x 1000 canvas, shape kept
        {{1000, 500}, 15, {0, 0, 100, 50}, {240, 120}},  // a 1482 x 741 canvas
        {{500, 1000}, 15, {0, 0, 51, 50}, {60, 120}},    // a 741 x 1482 canvas, the height decides
        {{1000, 500}, 90, {0, 0, 0, 50}, {2000, 1000}},  // no area: whole
        {{1000, 500}, 0, {0, 0, 100, 0}, {1000, 500}},   // no area: whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " turned "
                                        << c.rotation << " in " << c.box.Width << "x" << c.box.Height);
        CardElement element = Picture(c.box, Encoded(RedLeftBlueRight(c.picture.width(), c.picture.height())));
        element.Opacity = 50;
        element.Rotation = c.rotation;
        const QImage out = Prepared(element);
        EXPECT_EQ(out.size(), c.prepared);
        EXPECT_EQ(PreparedCanvasFor(element), c.prepared);
        if (c.rotation == 0) {
            // Red on the left, blue on the right, both faded, whatever the size.
            EXPECT_EQ(out.pixel(out.width() / 4, out.height() / 2), qRgba(255, 0, 0, 127));
            EXPECT_EQ(out.pixel(out.width() * 3 / 4, out.height() / 2), qRgba(0, 0, 255, 127));
        }
    }
}

// A capped prepared picture looks as the picture prepared whole, scaled down to its
// size.
TEST_F(PicturePreparation, ACappedPreparedPictureLooksAsTheWholeOneScaledDown)
{
    const QByteArray photo = PhotoJpeg(1600, 1200, 5);
    for (const int rotation : {0, 15}) {
        SCOPED_TRACE(rotation);
        CardElement element = Picture({10, 10, 200, 150}, photo);
        element.Opacity = 50;
        element.Rotation = rotation;
        const QImage capped = Prepared(element);
        element.Rect = {10, 10, 0, 0}; // no area: prepared whole
        const QImage whole = Prepared(element);
        ASSERT_EQ(capped.width(), 480);
        ASSERT_LE(capped.height(), 360);
        // The whole canvas's shape, within a pixel.
        EXPECT_NEAR(double(capped.height()) / capped.width(), double(whole.height()) / whole.width(),
                    1.0 / capped.width());
        const QImage scaled = whole.scaled(capped.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Premultiplied, so the transparent margins compare as nothing.
        const QImage a = capped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage b = scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const ChannelDifference colours = CompareChannels(a, b);
        EXPECT_LT(colours.mean, 1.5);
        int alpha = 0;
        qint64 alphaSum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const int d = std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
                alpha = std::max(alpha, d);
                alphaSum += d;
            }
        EXPECT_LT(double(alphaSum) / (a.width() * a.height()), 1.0);
        EXPECT_LE(alpha, rotation == 0 ? 2 : 80); // a turned edge may fall a pixel apart
    }
}
