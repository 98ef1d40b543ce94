#include "codes/qrmaker.h"
#include "codes/qrpayload.h"
#include "codes/state.h"
#include "platform/colour.h"
#include "platform/imagebytes.h"
#include "platform/programstate.h"
#include "platform/textcodec.h"
#include "testsupport.h"
#include "zxingdecode.h"

#include <memory>

namespace {

constexpr int kGreen = 0x008000;
constexpr int kOrange = 0x0080FF;
constexpr int kBlue = 0xFF0000;
constexpr int kDarkRed = 0x000080;

QStringList Payloads()
{
    const QString chinese = QStringLiteral("北京市海淀区中关村大街1号");
    return {
        BuildQrPayload(kQrChinaMobile, kChinaMobileCard,
                       {QStringLiteral("张三"), QStringLiteral("经理"), QStringLiteral("销售部"),
                        QStringLiteral("某某公司"), chinese, QStringLiteral("100080"), QStringLiteral("010-12345678"),
                        QString(), QStringLiteral("13800000000"), QStringLiteral("a@b.cn"), QString(),
                        QStringLiteral("http://x.cn")}),
        BuildQrPayload(kQrChinaMobile, kChinaMobileBookmark, {QStringLiteral("abc"), QStringLiteral("x.y")}),
        BuildQrPayload(kQrChinaMobile, kChinaMobileText, {}),
        BuildQrPayload(kQrChinaMobile, kChinaMobileSms, {QStringLiteral("139"), QStringLiteral("你好;$")}),
        BuildQrPayload(kQrChinaMobile, kChinaMobileMail,
                       {QStringLiteral("a@b.cn"), QStringLiteral("主题"), QStringLiteral("正文")}),
        BuildQrPayload(kQrBizCard, 0, {}),
        BuildQrPayload(kQrBizCard, 0,
                       {QStringLiteral("王"), QStringLiteral("五"), QString(), QStringLiteral("公司;有限")}),
        BuildQrPayload(kQrMeMory, 0, {QStringLiteral("李四"), QStringLiteral("1")}),
        BuildQrPayload(kQrMeCard, 0, {}),
        BuildQrPayload(kQrPlainText, 0, {QStringLiteral("line one\r\nline two 中文")}),
        BuildQrPayload(kQrPlainText, 0, {QStringLiteral("0123456789")}),
    };
}

class QrMakerTest : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        control = std::make_unique<QrMakerControl>();
        gQrMaker.Bind(control.get());
    }

    // Symbol side in modules, quiet zone included.
    int SymbolModules() const { return control->Picture().width() / 10; }

    std::unique_ptr<QrMakerControl> control;
};

// Every picture MakePicture hands out must read back, through zxing, as exactly the
// payload's code-page bytes: each format, Chinese text, the China Mobile prefix, the
// card sizes, black and colours, and the 100-pixel preview where modules are at
// least 2 pixels.
TEST_F(QrMakerTest, PicturesDecodeToThePayloadBytes)
{
    const int colours[] = {0, kGreen, kOrange, kBlue, kDarkRed};
    int previews = 0;
    for (const QString& payload : Payloads()) {
        gQrMaker.SetText(payload);
        QList<int> sizes{500, 350, 200};
        if (100 / SymbolModules() >= 2) {
            sizes.append(100);
            ++previews;
        }
        for (int size : sizes) {
            for (int colour : colours) {
                QByteArray format;
                const QImage picture = ImageFromOwnBytes(gQrMaker.MakePicture(size, size, colour), &format);
                SCOPED_TRACE(payload.toStdString() + " size " + std::to_string(size) + " colour " +
                             std::to_string(colour));
                ASSERT_FALSE(picture.isNull());
                EXPECT_EQ(format, colour == 0 ? QByteArray("jpeg") : QByteArray("bmp"));
                EXPECT_EQ(picture.width(), picture.height());
                EXPECT_GE(picture.width(), size - 1);
                EXPECT_LE(picture.width(), size);
                EXPECT_EQ(DecodeQr(picture), ToGb(payload));
            }
        }
    }
    EXPECT_GT(previews, 0);
}

TEST_F(QrMakerTest, ChinaMobilePrefixBytesReachTheSymbol)
{
    const QString payload =
        BuildQrPayload(kQrChinaMobile, kChinaMobileBookmark, {QStringLiteral("abc"), QStringLiteral("x.y")});
    gQrMaker.SetText(payload);
    const QByteArray decoded = DecodeQr(ImageFromOwnBytes(gQrMaker.MakePicture(350, 350, 0)));
    EXPECT_EQ(decoded, QByteArray("\x01\x10"
                                  "BM:SUB:abc;URL:x.y;;"));
}

TEST_F(QrMakerTest, ControlSymbolIsBlackOnWhiteWithQuietZone)
{
    gQrMaker.SetText(QStringLiteral("abc"));
    const QImage symbol = control->Picture();
    ASSERT_FALSE(symbol.isNull());
    EXPECT_EQ(symbol.width(), symbol.height());
    // Version 1 is 21 modules; 4 white modules on every side at 10 pixels each.
    EXPECT_EQ(symbol.width(), (21 + 8) * 10);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(symbol.pixel(i, i), qRgb(255, 255, 255));
        EXPECT_EQ(symbol.pixel(symbol.width() - 1 - i, i), qRgb(255, 255, 255));
    }
    // The finder pattern's corner module starts right after the quiet zone.
    EXPECT_EQ(symbol.pixel(40, 40), qRgb(0, 0, 0));
    EXPECT_EQ(ImageFromOwnBytes(gQrMaker.MakePlainPicture()), symbol);
}

// The coloured picture is the black JPEG with every pixel of 0x00BBGGRR value up to
// 0x7C837D (grey 124 and darker) painted in the colour and the rest kept.
TEST_F(QrMakerTest, ColourPaintsTheDarkHalfOfTheGreys)
{
    gQrMaker.SetText(QStringLiteral("MECARD:N:abc;TEL:123;;"));
    const QImage black = ImageFromOwnBytes(gQrMaker.MakePicture(350, 350, 0)).convertToFormat(QImage::Format_RGB32);
    const QImage green =
        ImageFromOwnBytes(gQrMaker.MakePicture(350, 350, kGreen)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(black.size(), green.size());
    int painted = 0;
    // Edge pixels of the fitted symbol close to the limit, on either side of it.
    int paintedNearLimit = 0;
    int keptNearLimit = 0;
    for (int y = 0; y < black.height(); ++y) {
        for (int x = 0; x < black.width(); ++x) {
            const QRgb source = black.pixel(x, y);
            const int32_t value = BgrFromColour(QColor(source));
            const bool nearLimit = qAbs(qBlue(source) - 0x7C) <= 6;
            if (value <= 0x7C837D) {
                EXPECT_EQ(green.pixel(x, y), ColourFromBgr(kGreen).rgb());
                ++painted;
                paintedNearLimit += nearLimit;
            } else {
                EXPECT_EQ(green.pixel(x, y), source);
                keptNearLimit += nearLimit;
            }
        }
    }
    EXPECT_GT(painted, 0);
    EXPECT_GT(paintedNearLimit, 0);
    EXPECT_GT(keptNearLimit, 0);
    EXPECT_EQ(green.pixel(0, 0), qRgb(255, 255, 255));
}

// The batch's two-colour pictures: the symbol in white and its colour only, each
// module a square of whole pixels as large as fits the size (one pixel at least,
// however small the size), read by zxing, and taken back apart into exactly the
// control's modules in the picture's colours.
TEST_F(QrMakerTest, TwoColourPicturesHoldWholeModules)
{
    for (const QString& payload : Payloads()) {
        gQrMaker.SetText(payload);
        const QImage modules = control->Modules();
        ASSERT_EQ(modules.format(), QImage::Format_Mono);
        ASSERT_EQ(modules.width(), SymbolModules());
        for (const int size : {500, 350, 200, 20}) {
            for (const int colour : {0, kGreen, kBlue}) {
                SCOPED_TRACE(payload.toStdString() + " size " + std::to_string(size) + " colour " +
                             std::to_string(colour));
                QByteArray format;
                const QImage picture = ImageFromOwnBytes(gQrMaker.MakeTwoColourPicture(size, colour), &format);
                EXPECT_EQ(format, QByteArray("png"));
                ASSERT_EQ(picture.format(), QImage::Format_Mono);
                const QList<QRgb> colours{qRgb(255, 255, 255), ColourFromBgr(colour).rgb()};
                EXPECT_EQ(picture.colorTable(), colours);
                const int scale = std::max(1, size / modules.width());
                EXPECT_EQ(picture.size(), modules.size() * scale);
                if (scale >= 2) {
                    EXPECT_EQ(DecodeQr(picture), ToGb(payload));
                }
                const QImage back = QrModulesOf(picture);
                ASSERT_EQ(back.size(), modules.size());
                EXPECT_EQ(back.colorTable(), colours);
                for (int y = 0; y < modules.height(); ++y) {
                    for (int x = 0; x < modules.width(); ++x)
                        ASSERT_EQ(back.pixelIndex(x, y), modules.pixelIndex(x, y)) << x << "," << y;
                }
            }
        }
    }
    EXPECT_TRUE(gQrMaker.MakeTwoColourPicture(0, 0).isEmpty());
    QrControlWrapper unbound;
    EXPECT_TRUE(unbound.MakeTwoColourPicture(350, 0).isEmpty());
}

// Only a picture that is exactly a symbol's modules scaled by a whole number is
// taken apart: the dialog's JPEG, a scale by a fraction, one pixel changed within a
// module, a picture without a symbol or not square give nothing.
TEST_F(QrMakerTest, OnlyWholeModulePicturesAreTakenApart)
{
    gQrMaker.SetText(QStringLiteral("MECARD:N:abc;TEL:123;;"));
    const QImage picture = ImageFromOwnBytes(gQrMaker.MakeTwoColourPicture(350, 0));
    ASSERT_FALSE(QrModulesOf(picture).isNull());
    QImage touched = picture;
    // The middle of the picture lies well inside the symbol; its pixel's neighbour
    // within the same module is left as it was.
    const int middle = picture.width() / 2;
    touched.setPixel(middle, middle, 1 - touched.pixelIndex(middle, middle));
    QImage blank = picture;
    blank.fill(0);
    const struct {
        const char* what;
        QImage picture;
    } cases[] = {
        {"jpeg", ImageFromOwnBytes(gQrMaker.MakePicture(350, 350, 0))},
        {"a fraction", picture.scaled(picture.width() + 3, picture.height() + 3)},
        {"a pixel changed", touched},
        {"no symbol", blank},
        {"not square", picture.copy(0, 0, picture.width(), picture.height() - 1)},
        {"null", QImage()},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(QrModulesOf(c.picture).isNull()) << c.what;
}

// Empty boxes are encoded all the same: the plain-text format with an empty box
// gives a symbol without data, which a reader takes for an empty text, so confirming
// it hands back a picture rather than the empty bytes that mean "cancelled".
TEST_F(QrMakerTest, EmptyTextStillGivesASymbol)
{
    gQrMaker.SetText(QString());
    for (int colour : {0, kGreen}) {
        const QImage picture = ImageFromOwnBytes(gQrMaker.MakePicture(200, 200, colour));
        ASSERT_FALSE(picture.isNull());
        EXPECT_GE(picture.width(), 199);
        const ZXingRead read = ReadQr(picture);
        EXPECT_TRUE(read.found);
        EXPECT_TRUE(read.bytes.isEmpty());
    }
}

TEST_F(QrMakerTest, TooLongOrNoSizeGivesNoPicture)
{
    // More than the largest symbol holds at level M.
    gQrMaker.SetText(QString(3000, u'x'));
    EXPECT_TRUE(gQrMaker.MakePicture(200, 200, 0).isEmpty());
    // The previous symbol never lingers once a new text fails.
    gQrMaker.SetText(QStringLiteral("ok"));
    EXPECT_FALSE(gQrMaker.MakePicture(200, 200, 0).isEmpty());
    gQrMaker.SetText(QString(3000, u'x'));
    EXPECT_TRUE(gQrMaker.MakePicture(200, 200, 0).isEmpty());
    gQrMaker.SetText(QStringLiteral("ok"));
    EXPECT_TRUE(gQrMaker.MakePicture(0, 0, 0).isEmpty());
    EXPECT_TRUE(gQrMaker.MakePicture(-5, 100, kGreen).isEmpty());
}

TEST_F(QrMakerTest, UnboundOrGoneControlGivesNoPicture)
{
    QrControlWrapper unbound;
    unbound.SetText(QStringLiteral("abc"));
    EXPECT_TRUE(unbound.MakePicture(200, 200, 0).isEmpty());
    EXPECT_TRUE(unbound.MakePlainPicture().isEmpty());

    gQrMaker.SetText(QStringLiteral("abc"));
    control.reset();
    EXPECT_FALSE(gQrMaker.IsBound());
    EXPECT_TRUE(gQrMaker.MakePicture(200, 200, 0).isEmpty());
}

TEST_F(QrMakerTest, StateResetUnbindsTheProgramMaker)
{
    EXPECT_TRUE(gQrMaker.IsBound());
    ResetProgramState();
    EXPECT_FALSE(gQrMaker.IsBound());
}

TEST_F(QrMakerTest, BindingAnotherControlReplacesTheFirst)
{
    gQrMaker.SetText(QStringLiteral("first"));
    QrMakerControl other;
    gQrMaker.Bind(&other);
    gQrMaker.SetText(QStringLiteral("second"));
    EXPECT_EQ(control->Text(), QStringLiteral("first"));
    EXPECT_EQ(DecodeQr(ImageFromOwnBytes(gQrMaker.MakePicture(200, 200, 0))), QByteArray("second"));
}

} // namespace
