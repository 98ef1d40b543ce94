// The barcode dialog driven by control name; zxing-cpp reads the pictures it hands back.
#include <QLabel>
#include <QScreen>

#include "codedialogfixture.h"
#include "codes/barcodedialog.h"
#include "codes/state.h"
#include "platform/imagebytes.h"
#include "shell/smalldialogs.h"
#include "zxingdecode.h"

namespace {

// Compared whole against what Messages() collects, so the wording, the "\r\n" break and the
// full-width comma must match the dialog's text exactly.
const QString kWidthAdvice = QStringLiteral("为了适应大部分条形码扫描设备,我们给您推荐的最佳条形码宽度为75mm,\r\n"
                                            "如果条形码大于75mm可能会导致某些设备不能读取该条形码");
// Counted rather than compared whole, because a width typed above 75 brings kWidthAdvice into the
// same list.
const QString kLengthAdvice =
    QStringLiteral("在60mm的条形码(code39)宽度下,为了保证扫描设备的识读率.我们建议录入的数据不要超过13个字符");
// Shown once for each refused confirm; the dialog stays open afterwards, so the same opening can
// be mended and confirmed.
const QString kSizeRefused = QStringLiteral("请输入1到200之间的条形码宽度和高度(mm)");

// Every barcode test runs through OpenBarcode: the element data seeds the dialog, and drive acts
// on it while it is open. What the dialog hands back is then read from gDialogBytes and
// gDialogText.
class BarcodeDialogTest : public CodeDialogTest {
protected:
    void OpenBarcode(const QString& elementData, const std::function<void(QDialog&)>& drive)
    {
        Open(QStringLiteral("BarcodeDialog"), elementData, drive);
    }
};

// A missing 图片框1 reads as "no picture" rather than dereferencing null, so a renamed control fails
// the expectation instead of crashing.
bool ShowsPicture(QDialog& dialog)
{
    QLabel* preview = Control<QLabel>(dialog, "图片框1");
    return preview && !preview->pixmap().isNull();
}

} // namespace

// Empty element data opens on the defaults: data "CODE 39", width 60 and height 18 in millimetres.
TEST_F(BarcodeDialogTest, OpensOnItsDefaultsAndConfirmsAPaperPictureScannersRead)
{
    bool accepted = false;
    OpenBarcode(QString(), [&](QDialog& dialog) {
        EXPECT_EQ(Control(dialog, "编辑框1")->text(), QStringLiteral("CODE 39"));
        EXPECT_EQ(Control(dialog, "编辑框888")->text(), QStringLiteral("60"));
        EXPECT_EQ(Control(dialog, "编辑框2")->text(), QStringLiteral("18"));
        EXPECT_EQ(Control<QLabel>(dialog, "图片框1")->size(), QSize(315, 68));
        EXPECT_TRUE(ShowsPicture(dialog));
        // The preview keeps the barcode's proportions inside its box.
        const QPixmap shown = Control<QLabel>(dialog, "图片框1")->pixmap();
        // The preview is fitted by height: 68 pixels high, and 600 * 68 / 180 ≈ 226.7 wide, so
        // either 226 or 227 passes. The 600 by 180 picture would not fit the 315 by 68 box
        // unscaled.
        EXPECT_EQ(shown.height(), 68);
        EXPECT_NEAR(shown.width(), 600 * 68 / 180.0, 1.0);
        // 超级按钮3 confirms here, while in this dialog 超级按钮1 cancels. The result is read inside drive
        // and checked once Open has returned.
        Click(dialog, "超级按钮3");
        accepted = dialog.result() == QDialog::Accepted;
    });
    EXPECT_TRUE(accepted);
    const QImage picture = ImageFromOwnBytes(gDialogBytes);
    // Paper pictures are drawn at 10 pixels a millimetre: 60 mm gives 600 and 18 mm gives 180.
    EXPECT_EQ(picture.size(), QSize(600, 180));
    EXPECT_EQ(DecodeCode39(WithQuietZone(picture)), QByteArray("CODE 39"));
    // The header is "TX;1;0;" followed by width, height and "$data". The numbers are written back
    // as typed, with no padding.
    EXPECT_EQ(gDialogText, QStringLiteral("TX;1;0;60;18;$CODE 39"));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(BarcodeDialogTest, ConfirmedPicturesAndElementData)
{
    // Each row gives element data to open with, optionally one box to type into, and what must
    // come back: the picture size, the text zxing reads from it, and the element data.
    const struct {
        const char* name;
        QString opened;  // element data handed in
        const char* box; // box typed into (nullptr: none)
        QString typed;
        QSize size;
        QByteArray decoded;
        QString data;
    } cases[] = {
        {"fractional width stretches the bars",
         {},
         "编辑框888",
         "60.5",
         {605, 180},
         "CODE 39",
         "TX;1;0;60.5;18;$CODE 39"},
        {"lower case is drawn upper case and kept as typed",
         {},
         "编辑框1",
         "abc",
         {600, 180},
         "ABC",
         "TX;1;0;60;18;$abc"},
        {"fractional height", {}, "编辑框2", "20.7", {600, 207}, "CODE 39", "TX;1;0;60;20.7;$CODE 39"},
        {"reopened", "TX;1;0;70;20;$ABC", nullptr, {}, {700, 200}, "ABC", "TX;1;0;70;20;$ABC"},
        {"reopened without a height keeps 18", "TX;1;0;45;$AB", nullptr, {}, {450, 180}, "AB", "TX;1;0;45;18;$AB"},
        {"reopened from a damaged file: sizes brought into range",
         "TX;1;0;abc;300;$X",
         nullptr,
         {},
         {600, 2000},
         "X",
         "TX;1;0;60;200;$X"},
    };
    // Each case opens a fresh dialog. SCOPED_TRACE tags any failure with the case name, because
    // the expectations below are the same for every row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenBarcode(c.opened, [&](QDialog& dialog) {
            EXPECT_TRUE(ShowsPicture(dialog));
            // With no box, the dialog confirms what it opened with. This shows that reopened data
            // survives the round trip: "TX;1;0;45;$AB" has no height field, so 18 fills in and 45
            // mm becomes 450 pixels. The damaged "abc;300" falls back to 60 and is clamped to 200,
            // giving 600 by 2000.
            if (c.box)
                TypeInto(dialog, c.box, c.typed);
            Click(dialog, "超级按钮3");
        });
        const QImage picture = ImageFromOwnBytes(gDialogBytes);
        EXPECT_EQ(picture.size(), c.size);
        EXPECT_EQ(DecodeCode39(WithQuietZone(picture)), c.decoded);
        EXPECT_EQ(gDialogText, c.data);
    }
    // Every width in the table is at most 75 and every text is short, so no advice is expected
    // from any case.
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(BarcodeDialogTest, ReopeningFillsTheBoxesWithoutAnyAdvice)
{
    // Typed in, this 14-character text at 80 mm would bring the length advice, and 80 would bring
    // the width advice. Filling the boxes from element data must bring neither.
    OpenBarcode(QStringLiteral("TX;1;0;80;18;$ABCDEFGHIJKLMN"), [&](QDialog& dialog) {
        EXPECT_EQ(Control(dialog, "编辑框888")->text(), QStringLiteral("80"));
        EXPECT_EQ(Control(dialog, "编辑框2")->text(), QStringLiteral("18"));
        EXPECT_EQ(Control(dialog, "编辑框1")->text(), QStringLiteral("ABCDEFGHIJKLMN"));
        EXPECT_TRUE(ShowsPicture(dialog));
        // The exchange is emptied as the dialog opens: closing it now is a cancel.
        EXPECT_TRUE(gDialogText.isEmpty());
        // A reject right after opening must leave both parts of the exchange empty, even though
        // they held data before the dialog opened.
        dialog.reject();
    });
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(gDialogBytes.isEmpty());
    EXPECT_TRUE(gDialogText.isEmpty());
}

TEST_F(BarcodeDialogTest, WidthAdviceOnceAnOpeningAbove75)
{
    OpenBarcode(QString(), [&](QDialog& dialog) {
        // 75 itself is not advised; only values above it are.
        TypeInto(dialog, "编辑框888", QStringLiteral("75"));
        EXPECT_TRUE(Messages().isEmpty());
        TypeInto(dialog, "编辑框888", QStringLiteral("76"));
        ASSERT_EQ(Messages(), QStringList{kWidthAdvice});
        EXPECT_EQ(answers.asked.last().title, QStringLiteral("提示"));
        // A second width above 75 in the same opening stays silent, so the count stays at one.
        TypeInto(dialog, "编辑框888", QStringLiteral("77"));
        EXPECT_EQ(Messages().size(), 1);
        dialog.reject();
    });
    // A new opening advises again.
    OpenBarcode(QString(), [&](QDialog& dialog) {
        TypeInto(dialog, "编辑框888", QStringLiteral("76"));
        dialog.reject();
    });
    // Each opening has its own "advised" flag, so the second dialog advises again.
    EXPECT_EQ(Messages(), (QStringList{kWidthAdvice, kWidthAdvice}));
}

// The rows mark a threshold. Advice comes for more than 13 code-page bytes at a width of 80 or
// less. Seven Chinese characters make 14 bytes at two each, so they are advised, just as 14
// letters are. Thirteen letters are not advised, and neither is 81 mm.
TEST_F(BarcodeDialogTest, LengthAdviceCountsCodePageBytesUpTo80Millimetres)
{
    const struct {
        QString data;
        const char* width;
        bool advised;
    } cases[] = {
        {QStringLiteral("ABCDEFGHIJKLMN"), "80", true}, {QStringLiteral("ABCDEFGHIJKLMN"), "81", false},
        {QStringLiteral("七个中文汉字呀"), "80", true}, {QStringLiteral("ABCDEFGHIJKLM"), "80", false},
        {QStringLiteral("六个中文汉字A"), "60", false}, // 13 bytes in 7 characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.toStdString() + " at " + c.width);
        // Clearing answers.asked keeps Messages() to the current case, so the count checks one
        // dialog at a time.
        answers.asked.clear();
        OpenBarcode(QString(), [&](QDialog& dialog) {
            TypeInto(dialog, "编辑框888", QString::fromUtf8(c.width));
            TypeInto(dialog, "编辑框1", c.data);
            // Unlike the size boxes, the data box keeps any character typed, Chinese included.
            EXPECT_EQ(Control(dialog, "编辑框1")->text(), c.data);
            dialog.reject();
        });
        EXPECT_EQ(Messages().count(kLengthAdvice), c.advised ? 1 : 0);
    }
}

TEST_F(BarcodeDialogTest, CancelAndCloseHandBackNothing)
{
    for (const char* button : {"超级按钮1", "关闭框"}) {
        SCOPED_TRACE(button);
        // The opening data "TX;1;0;70;20;$ABC" would produce text if confirmed. Both cancel paths
        // must still leave the exchange empty. The QR dialog's 关闭框 behaves differently, leaving
        // the caller's text in place.
        OpenBarcode(QStringLiteral("TX;1;0;70;20;$ABC"), [&](QDialog& dialog) { Click(dialog, button); });
        EXPECT_TRUE(gDialogBytes.isEmpty());
        EXPECT_TRUE(gDialogText.isEmpty());
    }
}

TEST_F(BarcodeDialogTest, SizesOutsideOneTo200AreRefusedAndTheDialogStays)
{
    const struct {
        const char* box;
        QString typed;
    } cases[] = {{"编辑框888", "0"},   {"编辑框888", "0.5"}, {"编辑框888", ""},
                 {"编辑框888", "201"}, {"编辑框2", "0"},     {"编辑框2", "200.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed.toStdString());
        answers.asked.clear();
        OpenBarcode(QString(), [&](QDialog& dialog) {
            TypeInto(dialog, c.box, c.typed);
            Click(dialog, "超级按钮3");
            // A refused confirm neither closes nor accepts, and writes nothing to the exchange.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_TRUE(gDialogBytes.isEmpty());
            EXPECT_TRUE(gDialogText.isEmpty());
            // Mended, the same opening confirms.
            TypeInto(dialog, c.box, QStringLiteral("50"));
            Click(dialog, "超级按钮3");
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        });
        // (A width over 75 mm brings its advice first.)
        ASSERT_EQ(Messages().count(kSizeRefused), 1);
        EXPECT_EQ(answers.asked.last().text, kSizeRefused);
        EXPECT_EQ(answers.asked.last().title, QStringLiteral("提示"));
        EXPECT_FALSE(gDialogBytes.isEmpty());
    }
}

TEST_F(BarcodeDialogTest, SizeBoxesTakeDigitsAndOnePointOnly)
{
    OpenBarcode(QString(), [&](QDialog& dialog) {
        // Characters other than digits are dropped as they are typed, so "6;0$a" becomes "60". A
        // ";" or "$" could never reach the header this way.
        TypeInto(dialog, "编辑框888", QStringLiteral("6;0$a"));
        EXPECT_EQ(Control(dialog, "编辑框888")->text(), QStringLiteral("60"));
        // Only the first point is kept: "1.2.5x" becomes "1.25". At 10 pixels a millimetre, 1.25
        // mm is 12.5 pixels, which comes back as 12.
        TypeInto(dialog, "编辑框2", QStringLiteral("1.2.5x"));
        EXPECT_EQ(Control(dialog, "编辑框2")->text(), QStringLiteral("1.25"));
        Click(dialog, "超级按钮3");
    });
    EXPECT_EQ(gDialogText, QStringLiteral("TX;1;0;60;1.25;$CODE 39"));
    EXPECT_EQ(ImageFromOwnBytes(gDialogBytes).size(), QSize(600, 12));
}

TEST_F(BarcodeDialogTest, WithTheElectronicDesignerLoadedThePreviewIsHandedBackAsDrawn)
{
    QWidget designer;
    // The dialog only looks for a top-level widget with this object name. Its mere existence
    // switches the picture from paper resolution to the screen's.
    designer.setObjectName(QStringLiteral("ECardDesignerWindow"));
    OpenBarcode(QString(), [&](QDialog& dialog) {
        TypeInto(dialog, "编辑框1", QStringLiteral("A1"));
        Click(dialog, "超级按钮3");
    });
    const QImage picture = ImageFromOwnBytes(gDialogBytes);
    const double pixelsPerMm = QGuiApplication::primaryScreen()->logicalDotsPerInchX() / 25.4;
    EXPECT_NE(picture.width(), 600);
    // At 96 logical dots an inch, the scale is 96 / 25.4 ≈ 3.78 pixels a millimetre, so 60 mm is
    // about 227 pixels wide and 18 mm about 68 high. The NE check above assumes the screen is not
    // at 254 dpi.
    EXPECT_NEAR(picture.width(), 60 * pixelsPerMm, 1.0);
    EXPECT_NEAR(picture.height(), 18 * pixelsPerMm, 1.0);
    // Short data keeps its modules wide enough to read at the screen's resolution.
    EXPECT_EQ(DecodeCode39(WithQuietZone(picture)), QByteArray("A1"));
    EXPECT_EQ(gDialogText, QStringLiteral("TX;1;0;60;18;$A1"));
}

TEST_F(BarcodeDialogTest, PictureSourceBarcodeButtonOpensTheDialogAndItsAnswerReachesTheCaller)
{
    gDialogBytes.clear();
    // The text already in the exchange seeds the barcode dialog that the chooser opens, which is
    // why 70 shows in the width box.
    gDialogText = QStringLiteral("TX;1;0;70;20;$ABC"); // the picture being replaced
    QString widthShown;
    // The handlers answer modal dialogs in order: the first clicks 图形按钮5 in the chooser, and the
    // second drives the barcode dialog that this opens.
    answers.HandleModal([](QDialog& chooser) {
        chooser.findChild<QAbstractButton*>(QStringLiteral("图形按钮5"))->click();
        return chooser.result();
    });
    answers.HandleModal([&](QDialog& dialog) {
        widthShown = Control(dialog, "编辑框888")->text();
        TypeInto(dialog, "编辑框1", QStringLiteral("A1"));
        Click(dialog, "超级按钮3");
        return dialog.result();
    });
    PictureSourceDialog chooser;
    RunModal(chooser);
    EXPECT_EQ(widthShown, QStringLiteral("70"));
    EXPECT_EQ(DecodeCode39(WithQuietZone(ImageFromOwnBytes(gDialogBytes))), QByteArray("A1"));
    // Width and height come from the replaced picture's data; only the payload changes to the new
    // text.
    EXPECT_EQ(gDialogText, QStringLiteral("TX;1;0;70;20;$A1"));
}

TEST(BarcodeResample, NearestNeighbourWithOneFactorAndEdgePixelsBeyondTheSource)
{
    // Four columns of distinct colours over two rows.
    QImage source(4, 2, QImage::Format_RGB32);
    const QRgb colours[2][4] = {{0xff0000, 0x00ff00, 0x0000ff, 0x808080}, {0x111111, 0x222222, 0x333333, 0x444444}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixel(x, y, colours[y][x] | 0xff000000);
    // One factor serves both axes: source width 4 over target width 2 gives 2. Target pixel (x, y)
    // reads source (2x, 2y).
    const QByteArray bytes = ResampleBarcodePicture(ImageToBytes(source, "PNG"), 2, 5);
    QByteArray format;
    const QImage result = ImageFromOwnBytes(bytes, &format);
    // The output keeps the PNG format it was given.
    EXPECT_EQ(format, QByteArray("png"));
    ASSERT_EQ(result.size(), QSize(2, 5));
    // Factor 4 / 2 = 2 on both axes: columns 0 and 2; row 0, then rows 2, 4, ... lie
    // beyond the source and take its last row.
    const QRgb expected[5][2] = {
        {0xff0000, 0x0000ff}, {0x111111, 0x333333}, {0x111111, 0x333333}, {0x111111, 0x333333}, {0x111111, 0x333333}};
    // Rows 1 to 4 map to source rows 2, 4, 6 and 8. All lie past the last row, so each takes row
    // 1's colours.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(result.pixel(x, y) & 0xffffff, expected[y][x]) << x << "," << y;
    // Bytes that do not decode as a picture, or a target width of 0, give empty bytes rather than
    // an image.
    EXPECT_TRUE(ResampleBarcodePicture("not a picture", 2, 2).isEmpty());
    EXPECT_TRUE(ResampleBarcodePicture(ImageToBytes(source, "PNG"), 0, 2).isEmpty());
}
