#include "codes/code39.h"
#include "platform/imagebytes.h"
#include "platform/textcodec.h"
#include "zxingdecode.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

constexpr double kPaper = 10.0; // pixels per millimetre of paper cards

// The module row zint prints for Code 39 (no check digit), cut to the given number
// of modules: zint dumps hexadecimal digits, four modules each.
QString ZintModules(const QString& data, int modules)
{
    QProcess zint;
    zint.start(QStringLiteral("zint"),
               {QStringLiteral("--barcode=8"), QStringLiteral("--dump"), QStringLiteral("--data=") + data});
    if (!zint.waitForFinished(10000) || zint.exitCode() != 0)
        return {};
    QString bits;
    for (const char c : zint.readAllStandardOutput()) {
        bool ok = false;
        const int nibble = QString(QChar(c)).toInt(&ok, 16);
        if (ok)
            bits += QString::number(nibble, 2).rightJustified(4, u'0');
    }
    return bits.left(modules);
}

// Reads a picture's module row back at the centre of each of n equal modules.
QString SampleModules(const QImage& picture, int n)
{
    QString modules;
    const double module = double(picture.width()) / n;
    for (int i = 0; i < n; ++i) {
        const QRgb pixel = picture.pixel(int((i + 0.5) * module), picture.height() / 2);
        modules += qGray(pixel) < 128 ? u'1' : u'0';
    }
    return modules;
}

QImage RenderPicture(QString data, int width, int height, double pixelsPerMm = kPaper, int colour = 0)
{
    QImage canvas;
    return ImageFromOwnBytes(
        Code39Encoder().Render(canvas, data, width, height, colour, Code39Encoder::kCode39, pixelsPerMm));
}

TEST(Code39Encoder, ModulesMatchZintAndDecode)
{
    const QString inside[] = {QStringLiteral("CODE 39"), QStringLiteral("ABC"), QStringLiteral("0123456789"),
                              QStringLiteral("-. $/+%"), QStringLiteral("HELLO WORLD"),
                              // The letters the texts above leave out.
                              QStringLiteral("FGIJKMNPQSTUVXYZ")};
    const Code39Encoder encoder;
    for (const QString& data : inside) {
        SCOPED_TRACE(data.toStdString());
        const QString modules = encoder.ModuleString(data);
        ASSERT_EQ(modules.size(), 25 + 13 * data.size());
        EXPECT_EQ(modules, ZintModules(data, int(modules.size())));

        // Wide enough for at least 4 pixels per module at paper resolution.
        const int width = int(modules.size() / 2);
        const QImage picture = RenderPicture(data, width, 18);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(width * 10, 180));
        EXPECT_EQ(SampleModules(picture, int(modules.size())), modules);
        EXPECT_EQ(DecodeCode39(WithQuietZone(picture)), data.toLatin1());
    }
}

TEST(Code39Encoder, DefaultBarcodeAtSixtyMillimetres)
{
    const Code39Encoder encoder;
    EXPECT_EQ(encoder.ModuleString(QStringLiteral("CODE 39")).size(), 116);
    // At 100 pixels per millimetre one pixel is a hundredth of a millimetre: the
    // module is 6000 / 116 hundredths and the first bar covers 0 to 51.
    const QImage fine = RenderPicture(QStringLiteral("CODE 39"), 60, 1, 100.0);
    EXPECT_EQ(fine.height(), 100);
    EXPECT_GE(fine.width(), 5999);
    EXPECT_LE(fine.width(), 6000);
    EXPECT_EQ(qGray(fine.pixel(0, 50)), 0);
    EXPECT_EQ(qGray(fine.pixel(50, 50)), 0);
    EXPECT_EQ(qGray(fine.pixel(51, 50)), 255);

    const QImage paper = RenderPicture(QStringLiteral("CODE 39"), 60, 18);
    EXPECT_EQ(paper.size(), QSize(600, 180));
    EXPECT_EQ(DecodeCode39(WithQuietZone(paper)), QByteArray("CODE 39"));
}

TEST(Code39Encoder, EmptyDataIsStartGapStop)
{
    const Code39Encoder encoder;
    const QString modules = encoder.ModuleString(QString());
    EXPECT_EQ(modules, QStringLiteral("1001011011010100101101101"));
    const QImage picture = RenderPicture(QString(), 25, 10);
    EXPECT_EQ(picture.size(), QSize(250, 100));
    EXPECT_EQ(SampleModules(picture, 25), modules);
    // The stop symbol ends at the right edge.
    EXPECT_EQ(qGray(picture.pixel(249, 50)), 0);
}

TEST(Code39Encoder, LowerCaseIsDrawnUpperAndHandedBack)
{
    QString lower = QStringLiteral("abc");
    QString upper = QStringLiteral("ABC");
    QImage canvasLower, canvasUpper;
    const Code39Encoder encoder;
    const QByteArray fromLower = encoder.Render(canvasLower, lower, 40, 10, 0, Code39Encoder::kCode39, kPaper);
    const QByteArray fromUpper = encoder.Render(canvasUpper, upper, 40, 10, 0, Code39Encoder::kCode39, kPaper);
    EXPECT_EQ(lower, QStringLiteral("ABC"));
    ASSERT_FALSE(fromLower.isEmpty());
    EXPECT_EQ(fromLower, fromUpper);
    EXPECT_EQ(canvasLower, ImageFromOwnBytes(fromLower).convertToFormat(canvasLower.format()));
}

TEST(Code39Encoder, CharactersOutsideTheSetAddGapsOnly)
{
    const Code39Encoder encoder;
    const QString a = encoder.GetPattern(QStringLiteral("A"), 1);
    const QString b = encoder.GetPattern(QStringLiteral("B"), 1);
    const QString star = encoder.GetPattern(QStringLiteral("*"), 1);
    EXPECT_EQ(a, QStringLiteral("110101001011"));
    EXPECT_EQ(star, QStringLiteral("100101101101"));
    EXPECT_EQ(encoder.ModuleString(QStringLiteral("A#B")), star + "0" + a + "0" + "0" + b + "0" + star);
    EXPECT_EQ(encoder.ModuleString(QStringLiteral("A#B")).size(), 52);
    // A "*" in the data is drawn as the start/stop symbol.
    EXPECT_EQ(encoder.ModuleString(QStringLiteral("*")), star + "0" + star + "0" + star);

    // Chinese characters: one gap per code-page byte, two for most, four for those
    // outside the two-byte range; the letters around them keep their symbols.
    const QString chinese = QStringLiteral("中A") + QString::fromUcs4(U"\U00020000");
    EXPECT_EQ(GbLength(QString::fromUcs4(U"\U00020000")), 4);
    EXPECT_EQ(encoder.ModuleString(chinese), star + "0" + "00" + a + "0" + "0000" + star);
}

// A character whose second code-page byte is a lower-case letter: upper-casing
// bytes would turn it into another character and draw a symbol for that letter.
TEST(Code39Encoder, UpperCasingNeverTouchesChineseText)
{
    const QString trailA = FromGb(QByteArray("\xB0\x61", 2));
    ASSERT_EQ(trailA.size(), 1);
    QString data = QStringLiteral("x") + trailA + QStringLiteral("ß");
    QImage canvas;
    const QByteArray bytes = Code39Encoder().Render(canvas, data, 30, 10, 0, Code39Encoder::kCode39, kPaper);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(data, QStringLiteral("X") + trailA + QStringLiteral("ß"));
    const Code39Encoder encoder;
    const QString star = encoder.GetPattern(QStringLiteral("*"), 1);
    const QString expected = star + "0" + encoder.GetPattern(QStringLiteral("X"), 1) + "0" + "00" +
                             QString(GbLength(QStringLiteral("ß")), u'0') + star;
    EXPECT_EQ(encoder.ModuleString(data), expected);
    EXPECT_EQ(SampleModules(ImageFromOwnBytes(bytes), int(expected.size())), expected);
}

TEST(Code39Encoder, GetPatternIsExact)
{
    const Code39Encoder encoder;
    EXPECT_TRUE(encoder.GetPattern(QStringLiteral("a"), 1).isEmpty());
    EXPECT_TRUE(encoder.GetPattern(QStringLiteral("AB"), 1).isEmpty());
    EXPECT_TRUE(encoder.GetPattern(QString(), 1).isEmpty());
    EXPECT_TRUE(encoder.GetPattern(QStringLiteral("中"), 1).isEmpty());
    EXPECT_TRUE(encoder.GetPattern(QStringLiteral("A"), 2).isEmpty());
    // Every symbol: 12 modules, five bars and four spaces, three of them wide.
    const QString symbols = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%");
    for (const QChar c : symbols) {
        const QString pattern = encoder.GetPattern(QString(c), 1);
        ASSERT_EQ(pattern.size(), 12) << QString(c).toStdString();
        EXPECT_TRUE(pattern.startsWith(u'1') && pattern.endsWith(u'1'));
        QList<qsizetype> elements;
        for (qsizetype i = 0; i < pattern.size();) {
            qsizetype j = i;
            while (j < pattern.size() && pattern.at(j) == pattern.at(i))
                ++j;
            elements.append(j - i);
            i = j;
        }
        EXPECT_EQ(elements.size(), 9) << QString(c).toStdString();
        EXPECT_EQ(elements.count(2), 3) << QString(c).toStdString();
        EXPECT_EQ(elements.count(1), 6) << QString(c).toStdString();
    }
}

TEST(Code39Encoder, BarsTakeTheColour)
{
    const QImage picture = RenderPicture(QStringLiteral("A"), 20, 10, kPaper, 0xFF0000);
    EXPECT_EQ(picture.pixel(0, 50), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(picture.width() - 1, 50), qRgb(0, 0, 255));
    const QImage red = RenderPicture(QStringLiteral("A"), 20, 10, kPaper, 0x0000FF);
    EXPECT_EQ(red.pixel(0, 50), qRgb(255, 0, 0));
}

// The PNG read by Qt's own reader: one bit a pixel, a table of white and the bar
// colour, and every row the same as the first.
TEST(Code39Encoder, PictureIsOneBitWithWhiteAndTheBarColour)
{
    for (const int colour : {0, 0xFF0000}) {
        SCOPED_TRACE(colour);
        const QImage picture = RenderPicture(QStringLiteral("CODE 39"), 60, 18, kPaper, colour);
        ASSERT_EQ(picture.format(), QImage::Format_Mono);
        const QRgb bar = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        EXPECT_EQ(picture.colorTable(), QList<QRgb>({qRgb(255, 255, 255), bar}));
        const QImage first = picture.copy(0, 0, picture.width(), 1);
        for (int y = 1; y < picture.height(); ++y)
            ASSERT_EQ(picture.copy(0, y, picture.width(), 1), first) << y;
    }
}

TEST(Code39Encoder, OtherTypeOrNoSizeDrawsNothing)
{
    const Code39Encoder encoder;
    QImage canvas(7, 7, QImage::Format_RGB32);
    canvas.fill(Qt::red);
    const QImage before = canvas;
    QString data = QStringLiteral("abc");
    EXPECT_TRUE(encoder.Render(canvas, data, 60, 18, 0, 2, kPaper).isEmpty());
    EXPECT_EQ(canvas, before);
    EXPECT_EQ(data, QStringLiteral("abc"));

    const int sizes[][2] = {{0, 18}, {60, 0}, {-1, 18}, {60, -3}};
    for (const auto& size : sizes) {
        EXPECT_TRUE(encoder.Render(canvas, data, size[0], size[1], 0, 1, kPaper).isEmpty());
        EXPECT_EQ(canvas, before);
    }
}

} // namespace
