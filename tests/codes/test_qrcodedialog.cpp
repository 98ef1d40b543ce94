// The QR code dialog driven by control name; zxing-cpp reads the pictures it hands back.
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "codedialogfixture.h"
#include "codes/state.h"
#include "platform/imagebytes.h"
#include "platform/textcodec.h"
#include "shell/smalldialogs.h"
#include "zxingdecode.h"

namespace {

// Shown once when a confirm is refused because the payload does not fit in a QR symbol.
const QString kTooLarge = QStringLiteral("二维码内容太多,无法生成二维码,请减少内容");
// Listed in format order: 图形按钮1 gives format 0, and then 2, 4, 5 and 3 give formats 1 to 4. This
// matches the headers expected in the cases below.
const char* const kFormatButtons[] = {"图形按钮1", "图形按钮2", "图形按钮4", "图形按钮5", "图形按钮3"};

// OpenQr opens "QrCodeDialog" with the given element data and runs drive on it while it is open.
// Results are read afterwards from gDialogBytes, gDialogText and gQrColour.
class QrDialogTest : public CodeDialogTest {
protected:
    void OpenQr(const QString& elementData, const std::function<void(QDialog&)>& drive)
    {
        Open(QStringLiteral("QrCodeDialog"), elementData, drive);
    }
};

// Returns an empty string when the frame is missing, so a wrong name fails the comparison instead
// of crashing.
QString CurrentPage(QDialog& dialog, const char* frame)
{
    auto* tabs = Control<QTabWidget>(dialog, frame);
    return tabs ? tabs->tabText(tabs->currentIndex()) : QString();
}

// The format buttons shown pressed, by name.
QStringList PressedFormats(QDialog& dialog)
{
    // Collects every checked button, not just the first, so a check that expects one entry also
    // catches two buttons pressed at once.
    QStringList pressed;
    for (const char* name : kFormatButtons)
        if (auto* button = Control<QAbstractButton>(dialog, name); button && button->isChecked())
            pressed << QString::fromUtf8(name);
    return pressed;
}

// Returns the caption of the first checked radio among the given names, or an empty string if none
// is checked.
QString CheckedRadio(QDialog& dialog, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (auto* radio = Control<QRadioButton>(dialog, name); radio && radio->isChecked())
            return radio->text();
    return QString();
}

// Radios 单选框1 to 单选框5 set the kind field from 0 to 4 for China Mobile data.
QString Kind(QDialog& dialog)
{
    return CheckedRadio(dialog, {"单选框1", "单选框2", "单选框3", "单选框4", "单选框5"});
}

// 单选框6, 7 and 8 are the 大, 中 and 小 sizes, written into the header as those captions.
QString Size(QDialog& dialog)
{
    return CheckedRadio(dialog, {"单选框6", "单选框7", "单选框8"});
}

// A label with no pixmap gives a null image, which the timer tests use to mean "not drawn yet".
QImage Preview(QDialog& dialog)
{
    return Control<QLabel>(dialog, "图片框1")->pixmap().toImage();
}

// Only marks the test failed on a wrong type; callers still ASSERT on the result before using it.
QrCodeDialog* AsQr(QDialog& dialog)
{
    auto* qr = qobject_cast<QrCodeDialog*>(&dialog);
    EXPECT_NE(qr, nullptr);
    return qr;
}

// The state an empty or unrecognised opening must show: China Mobile card, medium size, colour 0,
// and every box empty.
void ExpectFormState(QDialog& dialog)
{
    EXPECT_EQ(CurrentPage(dialog, "选择夹1"), QStringLiteral("中国移动格式"));
    EXPECT_EQ(CurrentPage(dialog, "选择夹2"), QStringLiteral("移动名片"));
    EXPECT_EQ(Kind(dialog), QStringLiteral("移动名片"));
    EXPECT_EQ(Size(dialog), QStringLiteral("中"));
    EXPECT_EQ(PressedFormats(dialog), QStringList{QStringLiteral("图形按钮1")});
    EXPECT_EQ(gQrColour, 0);
    for (QLineEdit* box : dialog.findChildren<QLineEdit*>())
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_TRUE(Control<QPlainTextEdit>(dialog, "编辑框1")->toPlainText().isEmpty());
}

} // namespace

TEST_F(QrDialogTest, OpensOnChinaMobileCardMediumBlack)
{
    OpenQr(QString(), [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("QR二维码"));
        ExpectFormState(dialog);
        // Pages change only through the buttons and radios: no tab bars.
        for (const char* frame : {"选择夹1", "选择夹2"})
            EXPECT_FALSE(Control<QTabWidget>(dialog, frame)->tabBar()->isVisible()) << frame;
        // This is the dialog's preview box. The preview drawn later by the timer is 100 by 100.
        EXPECT_EQ(Control<QLabel>(dialog, "图片框1")->size(), QSize(111, 111));
        // The pressed format button looks different from the others.
        auto face = [&](const char* name) { return Control<QWidget>(dialog, name)->grab().toImage(); };
        // The pressed face differs from the unpressed one only in how it is painted, so the
        // grabbed images are compared.
        EXPECT_NE(face("图形按钮1"), face("图形按钮2"));
        dialog.reject();
    });
}

TEST_F(QrDialogTest, EachFormatAndKindAtEachSizeGivesAPictureOfItsPayload)
{
    // The same two-character prefix that DescribeQrElement strips. It is part of every China
    // Mobile payload.
    const QString cm = QString(QChar(0x01)) + QChar(0x10);
    const struct {
        const char* button;
        const char* radio; // China Mobile kind, or nullptr
        // Box names pair with texts. In BizCard, "_bizcard_名_编辑框1" fills X and "_bizcard_名_编辑框"
        // fills N.
        QList<std::pair<const char*, QString>> typed;
        const char* header; // "QR;format;kind;"
        QString payload;
    } cases[] = {
        {"图形按钮1",
         "单选框1",
         {{"移动名片_姓名_编辑框", "张三"}, {"移动名片_手机_编辑框", "139"}},
         "QR;0;0;",
         cm + "CARD:N:张三;TIL:;DIV:;COR:;ADR:;ZIP:;TEL:;FAX:;M:139;EM:;IM:;URL:;;"},
        {"图形按钮1",
         "单选框2",
         {{"网络书签_标题_编辑框", "书签"}, {"网络书签_网址_编辑框", "x.cn"}},
         "QR;0;1;",
         cm + "BM:SUB:书签;URL:x.cn;;"},
        {"图形按钮1", "单选框3", {{"文本_内容_编辑框", "你好"}}, "QR;0;2;", cm + "DTXT:SUB:;TXT:你好;;"},
        {"图形按钮1",
         "单选框4",
         {{"短信_手机_编辑框", "139"}, {"短信_内容_编辑框", "短信"}},
         "QR;0;3;",
         cm + "SMS:SM:139;TXT:短信;;"},
        {"图形按钮1",
         "单选框5",
         {{"邮箱_邮箱地址_编辑框", "a@b.cn"}, {"邮箱_内容_编辑框", "正文"}},
         "QR;0;4;",
         cm + "MAIL:TO:a@b.cn;SUB:;TXT:正文;;"},
        {"图形按钮2",
         nullptr,
         {{"_bizcard_名_编辑框1", "王"}, {"_bizcard_公司_编辑框", "某公司"}},
         "QR;1;0;",
         "BIZCARD:X:王;N:;T:;C:某公司;A:;B:;F:;M:;E:;;"},
        {"图形按钮4",
         nullptr,
         {{"MEMORY_姓名_编辑框", "李四"}},
         "QR;2;0;",
         "MEMORY:\r\nNAME1:李四\r\nTEL1:\r\nTEL2:\r\nMAIL1:\r\nMAIL2:\r\nADD:\r\n"},
        {"图形按钮5",
         nullptr,
         {{"Mecard_姓名_编辑框", "赵六"}, {"Mecard_电话2_编辑框", "2"}},
         "QR;3;0;",
         "MECARD:N:赵六;TEL:;TEL:2;EMAIL:;EMAIL:;ADR:;URL:;NOTE:;;"},
    };
    const struct {
        const char* radio;
        const char* caption;
        // Expected picture widths in pixels. One less is allowed, so 499 passes for 500.
        int pixels;
    } sizes[] = {{"单选框6", "大", 500}, {"单选框7", "中", 350}, {"单选框8", "小", 200}};
    for (const auto& c : cases) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(c.header) + " " + size.caption);
            OpenQr(QString(), [&](QDialog& dialog) {
                Click(dialog, c.button);
                if (c.radio)
                    Click(dialog, c.radio);
                for (const auto& [box, text] : c.typed)
                    TypeInto(dialog, box, text);
                Click(dialog, size.radio);
                Click(dialog, "超级按钮1");
            });
            const QImage picture = ImageFromOwnBytes(gDialogBytes);
            EXPECT_GE(picture.width(), size.pixels - 1);
            EXPECT_LE(picture.width(), size.pixels);
            EXPECT_EQ(picture.width(), picture.height());
            // The symbol holds the payload as code-page bytes, not UTF-8, so the expected bytes
            // come from ToGb.
            EXPECT_EQ(DecodeQr(picture), ToGb(c.payload));
            // The header reads format, kind, colour and size in that order, so "QR;0;0;" plus "0;"
            // for black plus the size caption.
            EXPECT_EQ(gDialogText,
                      QString::fromUtf8(c.header) + "0;" + QString::fromUtf8(size.caption) + ";$" + c.payload);
        }
    }
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(QrDialogTest, PlainTextKeepsItsLineBreaks)
{
    OpenQr(QString(), [&](QDialog& dialog) {
        Click(dialog, "图形按钮3");
        EXPECT_EQ(CurrentPage(dialog, "选择夹1"), QStringLiteral("纯文本格式"));
        auto* text = Control<QPlainTextEdit>(dialog, "编辑框1");
        text->setFocus();
        TypeKeys(text, QStringLiteral("第一行"));
        // The Return key ends up as "\r\n" in the payload. The ";$" typed after it is kept as
        // text, because the payload follows the header's "$".
        QTest::keyClick(text, Qt::Key_Return);
        TypeKeys(text, QStringLiteral("line 2;$"));
        Click(dialog, "超级按钮1");
    });
    const QString payload = QStringLiteral("第一行\r\nline 2;$");
    EXPECT_EQ(DecodeQr(ImageFromOwnBytes(gDialogBytes)), ToGb(payload));
    EXPECT_EQ(gDialogText, QStringLiteral("QR;4;0;0;中;$") + payload);
}

TEST_F(QrDialogTest, ASwatchRecoloursTheCode)
{
    OpenQr(QString(), [&](QDialog& dialog) {
        Click(dialog, "图形按钮2");
        TypeInto(dialog, "_bizcard_名_编辑框", QStringLiteral("绿"));
        // A press on 外形框2 sets gQrColour right away, before any confirm.
        QTest::mousePress(Control<QWidget>(dialog, "外形框2"), Qt::LeftButton);
        EXPECT_EQ(gQrColour, 0x008000);
        Click(dialog, "超级按钮1");
    });
    QByteArray format;
    const QImage picture = ImageFromOwnBytes(gDialogBytes, &format);
    // QR pictures come back as BMP, while the barcode picture is PNG.
    EXPECT_EQ(format, QByteArray("bmp"));
    int green = 0, dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            green += (pixel & 0xffffff) == 0x008000;
            dark += qGray(pixel) < 60 && qGreen(pixel) < 60;
        }
    }
    // More than a tenth of the pixels must be exactly the swatch colour, and none may be near
    // black. This shows the whole code was recoloured.
    EXPECT_GT(green, picture.width() * picture.height() / 10);
    EXPECT_EQ(dark, 0);
    const QString payload = QStringLiteral("BIZCARD:X:;N:绿;T:;C:;A:;B:;F:;M:;E:;;");
    EXPECT_EQ(DecodeQr(picture), ToGb(payload));
    // The colour is written in decimal: 0x008000 is 32768.
    EXPECT_EQ(gDialogText, QStringLiteral("QR;1;0;32768;中;$") + payload);
}

TEST_F(QrDialogTest, ReopeningPutsTheDialogBackAndConfirmsTheSameData)
{
    const QString cm = QString(QChar(0x01)) + QChar(0x10);
    // Colour 255 and size 大 must come back from the header into the form.
    const QString sms = QStringLiteral("QR;0;3;255;大;$") + cm + QStringLiteral("SMS:SM:13900000000;TXT:你好;;");
    OpenQr(sms, [&](QDialog& dialog) {
        EXPECT_EQ(CurrentPage(dialog, "选择夹1"), QStringLiteral("中国移动格式"));
        EXPECT_EQ(CurrentPage(dialog, "选择夹2"), QStringLiteral("短信"));
        EXPECT_EQ(Kind(dialog), QStringLiteral("短信"));
        EXPECT_EQ(Control(dialog, "短信_手机_编辑框")->text(), QStringLiteral("13900000000"));
        EXPECT_EQ(Control(dialog, "短信_内容_编辑框")->text(), QStringLiteral("你好"));
        EXPECT_EQ(Size(dialog), QStringLiteral("大"));
        EXPECT_EQ(gQrColour, 255);
        EXPECT_EQ(PressedFormats(dialog), QStringList{QStringLiteral("图形按钮1")});
        Click(dialog, "超级按钮1");
    });
    EXPECT_EQ(gDialogText, sms);
    // Size 大 gives a picture 500 pixels wide, with one pixel of tolerance as in the size table.
    EXPECT_GE(ImageFromOwnBytes(gDialogBytes).width(), 499);

    const QString memory = QStringLiteral(
        "QR;2;0;0;小;$MEMORY:\r\nNAME1:甲\r\nTEL1:1\r\nTEL2:2\r\nMAIL1:a@b\r\nMAIL2:c@d\r\nADD:地址\r\n");
    OpenQr(memory, [&](QDialog& dialog) {
        EXPECT_EQ(CurrentPage(dialog, "选择夹1"), QStringLiteral("MeMory格式"));
        EXPECT_EQ(PressedFormats(dialog), QStringList{QStringLiteral("图形按钮4")});
        QStringList filled;
        for (const char* box : {"MEMORY_姓名_编辑框", "MEMORY_电话1_编辑框", "MEMORY_电话2_编辑框",
                                "MEMORY_电子邮件1_编辑框", "MEMORY_电子邮件2_编辑框", "MEMORY_地址_编辑框"})
            filled << Control(dialog, box)->text();
        EXPECT_EQ(filled, (QStringList{"甲", "1", "2", "a@b", "c@d", "地址"}));
        EXPECT_EQ(Size(dialog), QStringLiteral("小"));
        Click(dialog, "超级按钮1");
    });
    EXPECT_EQ(gDialogText, memory);

    const QString plain = QStringLiteral("QR;4;0;0;中;$两行\r\n文本");
    OpenQr(plain, [&](QDialog& dialog) {
        // The editor shows "\n" where the data had "\r\n", and writes "\r\n" back on confirm, so
        // the data round-trips exactly.
        EXPECT_EQ(Control<QPlainTextEdit>(dialog, "编辑框1")->toPlainText(), QStringLiteral("两行\n文本"));
        Click(dialog, "超级按钮1");
    });
    EXPECT_EQ(gDialogText, plain);
}

TEST_F(QrDialogTest, ASeparatorInsideAFieldLeavesTheLaterBoxesEmpty)
{
    // "有限" sits between C and A without a tag. The boxes after it stay empty even though the data
    // holds A and B values. DescribeQrElement, by contrast, labels those later pieces.
    OpenQr(QStringLiteral("QR;1;0;0;中;$BIZCARD:X:王;N:五;T:;C:公司;有限;A:地址;B:1;F:;M:;E:;;"), [&](QDialog& dialog) {
        EXPECT_EQ(Control(dialog, "_bizcard_名_编辑框1")->text(), QStringLiteral("王"));
        EXPECT_EQ(Control(dialog, "_bizcard_名_编辑框")->text(), QStringLiteral("五"));
        EXPECT_EQ(Control(dialog, "_bizcard_公司_编辑框")->text(), QStringLiteral("公司"));
        for (const char* box : {"_bizcard_地址_编辑框", "_bizcard_工作电话_编辑框"})
            EXPECT_TRUE(Control(dialog, box)->text().isEmpty()) << box;
        dialog.reject();
    });
}

TEST_F(QrDialogTest, DataADialogDidNotWriteOpensInTheFormsState)
{
    // The rows cover a header with a missing size field, barcode data, format 7, a kind that is
    // not a number, and an empty format. Each must fall back to the default state.
    for (const QString& data : {QStringLiteral("QR;3;0;0;$MECARD:N:abc;;"), QStringLiteral("TX;1;0;60;18;$ABC"),
                                QStringLiteral("QR;7;0;0;中;$MECARD:N:abc;;"),
                                QStringLiteral("QR;3;x;0;中;$MECARD:N:abc;;"), QStringLiteral("QR;;0;0;中;$abc")}) {
        SCOPED_TRACE(data.toStdString());
        OpenQr(data, [&](QDialog& dialog) {
            ExpectFormState(dialog);
            dialog.reject();
        });
    }
}

TEST_F(QrDialogTest, TheKindPartFollowsTheKindPageForEveryFormat)
{
    OpenQr(QString(), [&](QDialog& dialog) {
        // 单选框4 selects kind 3, and it is still written as "QR;1;3;" after switching to BizCard.
        Click(dialog, "单选框4");
        Click(dialog, "图形按钮2");
        EXPECT_EQ(PressedFormats(dialog), QStringList{QStringLiteral("图形按钮2")});
        Click(dialog, "超级按钮1");
    });
    EXPECT_TRUE(gDialogText.startsWith(QStringLiteral("QR;1;3;"))) << gDialogText.toStdString();
}

TEST_F(QrDialogTest, OtherFormatsKeepTheirBoxesButOnlyTheCurrentOneIsHandedBack)
{
    OpenQr(QString(), [&](QDialog& dialog) {
        Click(dialog, "图形按钮5");
        TypeInto(dialog, "Mecard_姓名_编辑框", QStringLiteral("卡"));
        Click(dialog, "图形按钮2");
        TypeInto(dialog, "_bizcard_名_编辑框", QStringLiteral("名"));
        // Switching format keeps the boxes of the other formats. Only the pressed format's payload
        // is written on confirm.
        Click(dialog, "图形按钮5");
        EXPECT_EQ(Control(dialog, "Mecard_姓名_编辑框")->text(), QStringLiteral("卡"));
        Click(dialog, "超级按钮1");
    });
    EXPECT_EQ(gDialogText, QStringLiteral("QR;3;0;0;中;$MECARD:N:卡;TEL:;TEL:;EMAIL:;EMAIL:;ADR:;URL:;NOTE:;;"));
}

TEST_F(QrDialogTest, ThePreviewComesOnTheThirdTickAfterTheLastChange)
{
    OpenQr(QString(), [&](QDialog& dialog) {
        QrCodeDialog* qr = AsQr(dialog);
        ASSERT_NE(qr, nullptr);
        QTimer* timer = dialog.findChild<QTimer*>(QStringLiteral("时钟1"));
        ASSERT_NE(timer, nullptr);
        // The test gives the ticks itself; the timer's own ticks are kept out.
        timer->blockSignals(true);
        Click(dialog, "图形按钮3");
        TypeKeys(Control<QPlainTextEdit>(dialog, "编辑框1"), QStringLiteral("AB"));
        EXPECT_TRUE(timer->isActive());
        // Each change restarts a 100 ms timer. The preview is drawn on the third tick after the
        // last change, and the timer then stops.
        EXPECT_EQ(timer->interval(), 100);
        qr->RefreshQrPreviewOnTick();
        qr->RefreshQrPreviewOnTick();
        EXPECT_TRUE(Preview(dialog).isNull());
        qr->RefreshQrPreviewOnTick();
        EXPECT_FALSE(timer->isActive());
        const QImage first = Preview(dialog);
        ASSERT_FALSE(first.isNull());
        // The preview is always 100 by 100, whatever size radio is checked.
        EXPECT_EQ(first.size(), QSize(100, 100));
        EXPECT_EQ(DecodeQr(first), QByteArray("AB"));

        // A change between ticks starts the count again.
        qr->RefreshQrPreviewOnTick();
        TypeKeys(Control<QPlainTextEdit>(dialog, "编辑框1"), QStringLiteral("C"));
        qr->RefreshQrPreviewOnTick();
        qr->RefreshQrPreviewOnTick();
        EXPECT_EQ(Preview(dialog), first);
        qr->RefreshQrPreviewOnTick();
        EXPECT_EQ(DecodeQr(Preview(dialog)), QByteArray("ABC"));

        // "确认" right after a change takes the boxes, not the preview.
        TypeKeys(Control<QPlainTextEdit>(dialog, "编辑框1"), QStringLiteral("D"));
        // Confirm builds the payload from the boxes at that moment, so "D" is included even though
        // no tick has drawn it.
        Click(dialog, "超级按钮1");
    });
    EXPECT_EQ(gDialogText, QStringLiteral("QR;4;0;0;中;$ABCD"));
}

TEST_F(QrDialogTest, APayloadNoSymbolHoldsIsRefusedAndTheDialogStays)
{
    OpenQr(QString(), [&](QDialog& dialog) {
        QrCodeDialog* qr = AsQr(dialog);
        ASSERT_NE(qr, nullptr);
        dialog.findChild<QTimer*>(QStringLiteral("时钟1"))->blockSignals(true);
        Click(dialog, "图形按钮3");
        auto* text = Control<QPlainTextEdit>(dialog, "编辑框1");
        // 3000 characters is more than a QR symbol can hold. The preview stays null after three
        // ticks, and only the confirm shows kTooLarge.
        text->insertPlainText(QString(3000, u'x')); // pasted
        for (int tick = 0; tick < 3; ++tick)
            qr->RefreshQrPreviewOnTick();
        EXPECT_TRUE(Preview(dialog).isNull());
        Click(dialog, "超级按钮1");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(gDialogBytes.isEmpty());
        EXPECT_TRUE(gDialogText.isEmpty());
        // Shortened, it confirms.
        text->selectAll();
        TypeKeys(text, QStringLiteral("short"));
        Click(dialog, "超级按钮1");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    // A single message shows the failed preview raised none; only the refused confirm did.
    EXPECT_EQ(Messages(), QStringList{kTooLarge});
    EXPECT_EQ(answers.asked.first().title, QStringLiteral("提示"));
    EXPECT_EQ(gDialogText, QStringLiteral("QR;4;0;0;中;$short"));
}

TEST_F(QrDialogTest, CancelEmptiesTheExchangeAndClosingLeavesTheCallersPresets)
{
    const QString data = QStringLiteral("QR;4;0;0;中;$abc");
    // In this dialog 超级按钮3 cancels and 超级按钮1 confirms, the reverse of the barcode dialog. Cancel
    // empties both parts of the exchange.
    OpenQr(data, [&](QDialog& dialog) { Click(dialog, "超级按钮3"); });
    EXPECT_TRUE(gDialogBytes.isEmpty());
    EXPECT_TRUE(gDialogText.isEmpty());

    OpenQr(data, [&](QDialog& dialog) { Click(dialog, "关闭框"); });
    // Closing empties only the bytes and leaves gDialogText as it was set before opening.
    EXPECT_TRUE(gDialogBytes.isEmpty()); // what the caller reads as cancelled
    EXPECT_EQ(gDialogText, data);
}

TEST_F(QrDialogTest, TheHiddenQrSourceOpensTheDialogWhenPressedFromCode)
{
    gDialogBytes.clear();
    gDialogText.clear();
    answers.HandleModal([](QDialog& chooser) {
        auto* hidden = chooser.findChild<QAbstractButton*>(QStringLiteral("图形按钮4"));
        // The chooser's 图形按钮4 is hidden, but a click from code still opens the QR dialog.
        EXPECT_FALSE(hidden->isVisible());
        hidden->click();
        return chooser.result();
    });
    answers.HandleModal([](QDialog& dialog) {
        Click(dialog, "图形按钮3");
        TypeKeys(Control<QPlainTextEdit>(dialog, "编辑框1"), QStringLiteral("二维码"));
        Click(dialog, "超级按钮1");
        return dialog.result();
    });
    PictureSourceDialog chooser;
    RunModal(chooser);
    EXPECT_EQ(DecodeQr(ImageFromOwnBytes(gDialogBytes)), ToGb(QStringLiteral("二维码")));
    EXPECT_EQ(gDialogText, QStringLiteral("QR;4;0;0;中;$二维码"));
}
