// The property panel refresh on the real designer: what each kind shows, and that
// showing never edits the card.
#include <QAction>
#include <QMenu>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>

#include "panelfixture.h"
#include "shell/colourpopup.h"

using namespace panel;

namespace {

// These strings are the content of the QR and barcode pictures. The panel is expected to show the
// text after '$', with the QR text's \r\n shown as two lines.
const QString kQrData = QStringLiteral("QR;4;0;0;小;$line one\r\nline two");
const QString kBarcodeData = QStringLiteral("TX;1;0;60;18;$CODE 39");

// The six elements come in a fixed order, so Select(1) to Select(6) pick the text, photo, QR code,
// barcode, triangle and rectangle.
ElementVector OneOfEachKind()
{
    // The face NoSuchFace checks how the panel shows an unknown font. Data of the single byte 2 is
    // the alignment value under which 单选框3 ends up checked.
    CardElement text = Text(QStringLiteral("张三\r\n总经理"), {40, 30, 200, 60}, QStringLiteral("NoSuchFace"), 14);
    text.FontStyle = QStringLiteral("粗体");
    text.Category = QStringLiteral("地址");
    text.Colour = 0x00336699;
    text.Underline = true;
    text.Data = QByteArray(1, '\2');
    CardElement photo = Picture(40, 20, {300, 40, 160, 80});
    // Opacity 70 and rotation 90 are the values the picture sliders and their labels must show.
    photo.Opacity = 70;
    photo.Rotation = 90;
    CardElement qr = Picture(60, 60, {500, 40, 120, 120}, kQrData);
    CardElement barcode = Picture(120, 40, {650, 40, 180, 60}, kBarcodeData);
    CardElement triangle = Shape(QStringLiteral("图形三5"), {100, 300, 120, 90}, 0x00FF00, 128);
    CardElement rectangle = Shape(kKindRectangle, {300, 300, 100, 80}, 0xFF0000);
    return {text, photo, qr, barcode, triangle, rectangle};
}

// Converting to one format lets grabs of different widgets compare equal pixel for pixel.
QImage Grab(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(PanelTest, NothingSelectedShowsTheCoverAndTheBlankPage)
{
    Open(OneOfEachKind());
    // An element is selected first so its grips are up, which means Select(0) is checked for
    // hiding them and not just for their absence.
    Select(1);
    Select(0);
    EXPECT_TRUE(Child("画板遮蔽")->isVisible());
    EXPECT_EQ(Page(), 0);
    for (const char* grip : {"标签6", "标签2", "标签5", "标签4", "标签3", "标签7", "标签8", "标签9"})
        EXPECT_FALSE(Child(grip)->isVisible()) << grip;
    Select(5);
    EXPECT_FALSE(Child("画板遮蔽")->isVisible());
    EXPECT_TRUE(Child("标签2")->isVisible());
}

TEST_F(PanelTest, TextShowsEveryFieldAndAnUnknownFaceAsNewSong)
{
    Open(OneOfEachKind());
    Select(1);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(BoxText("编辑框5"), QStringLiteral("文本"));
    EXPECT_EQ(BoxText("编辑框3"), QStringLiteral("40"));
    EXPECT_EQ(BoxText("编辑框888"), QStringLiteral("30"));
    EXPECT_EQ(BoxText("编辑框2"), QStringLiteral("200"));
    EXPECT_EQ(BoxText("编辑框1"), QStringLiteral("60"));
    EXPECT_EQ(BoxText("编辑框6"), QStringLiteral("14"));
    // The stored \r\n line break shows as a single newline in the text box.
    EXPECT_EQ(Child<QPlainTextEdit>("编辑框8")->toPlainText(), QStringLiteral("张三\n总经理"));
    EXPECT_EQ(Child<QComboBox>("组合框2")->currentText(), QStringLiteral("粗体"));
    EXPECT_EQ(Child<QComboBox>("组合框3")->currentText(), QStringLiteral("地址"));
    // NoSuchFace shows as 新宋体, yet the element's FontName stays as stored, so showing writes
    // nothing back.
    EXPECT_EQ(Child<QComboBox>("组合框83")->currentText(), QStringLiteral("新宋体"));
    EXPECT_EQ(Child<ColourPicker>("颜色选择器1")->Colour(), 0x00336699);
    EXPECT_TRUE(Child<QCheckBox>("选择框2")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>("选择框3")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>("单选框3")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>("单选框1")->isChecked());
    EXPECT_EQ(ElementAt(1).FontName, QStringLiteral("NoSuchFace"));
    // The text page's controls are visible and inside the panel, below the boxes.
    for (const char* name : {"编辑框6", "组合框83", "颜色选择器1", "组合框2", "组合框3", "选择框3", "选择框2",
                             "单选框1", "单选框2", "单选框3", "编辑框8"}) {
        QWidget* control = Child(name);
        EXPECT_TRUE(control->isVisible()) << name;
        // The control's rect is mapped into 选择夹2's coordinates, so containment is checked in a
        // single frame.
        const QRect onPanel(control->mapTo(Child("选择夹2"), QPoint(0, 0)), control->size());
        EXPECT_TRUE(Child("选择夹2")->rect().contains(onPanel)) << name;
    }
}

TEST_F(PanelTest, AlignmentDataOfAnotherValueLeavesTheRadios)
{
    ElementVector card = OneOfEachKind();
    // The value '\1' checks 单选框2. The added seventh element carries '\3', which matches no radio,
    // so refreshing it leaves 单选框2 checked from element 1.
    card[0].Data = QByteArray(1, '\1');
    CardElement odd = card[0];
    odd.Data = QByteArray(1, '\3');
    card.push_back(odd);
    Open(card);
    Select(1);
    ASSERT_TRUE(Child<QRadioButton>("单选框2")->isChecked());
    Select(7);
    EXPECT_TRUE(Child<QRadioButton>("单选框2")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>("单选框1")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>("单选框3")->isChecked());
}

TEST_F(PanelTest, PicturesShowSlidersAndTheirCodeDescription)
{
    Open(OneOfEachKind());
    auto* button = Child("按钮888");
    auto* frame = Child("外形框1");
    QAction* effects = Child<QMenu>("图像处理")->menuAction();

    Select(3); // QR
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(BoxText("编辑框5"), QStringLiteral("图像"));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(Child<QLabel>("标签20")->text(), QStringLiteral("二维码信息:"));
    EXPECT_EQ(Child<QPlainTextEdit>("编辑框838")->toPlainText(),
              QStringLiteral("格式:纯文本内容\n内容:\nline one\nline two"));
    // Code pictures show the description frame and place 按钮888 at y 362. A plain picture hides the
    // frame and moves the button up to 269.
    EXPECT_EQ(button->y(), 362);
    EXPECT_TRUE(effects->isVisible());
    EXPECT_TRUE(Child("选择夹2")->rect().contains(button->geometry()));

    Select(4); // barcode
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(Child<QLabel>("标签20")->text(), QStringLiteral("条形码信息:"));
    const QStringList lines = Child<QPlainTextEdit>("编辑框838")->toPlainText().split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("条形码类型:Code39")));
    EXPECT_TRUE(lines.contains(QStringLiteral("条形码信息:CODE 39")));
    EXPECT_EQ(button->y(), 362);

    Select(2); // plain picture
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(button->y(), 269);
    EXPECT_EQ(Child<QSlider>("滑块条1")->value(), 70);
    EXPECT_EQ(Child<QLabel>("标签128")->text(), QStringLiteral("70"));
    EXPECT_EQ(Child<QSlider>("滑块条2")->value(), 90);
    EXPECT_EQ(Child<QLabel>("标签23")->text(), QStringLiteral("90"));

    Select(6); // a shape hides the effects again
    EXPECT_FALSE(effects->isVisible());
}

TEST_F(PanelTest, TriangleShowsThePadAndItsPictureButKeepsTheLastPadPress)
{
    Open(OneOfEachKind());
    // The orientation is 1 before any pad press, and selecting the triangle must leave it at 1.
    ASSERT_EQ(gTriangleOrientation, 1);
    Select(5);
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(BoxText("编辑框5"), QStringLiteral("图形"));
    EXPECT_EQ(Child<QComboBox>("组合框8")->currentText(), QStringLiteral("三角形"));
    EXPECT_TRUE(Child("图片框22")->isVisible());
    EXPECT_TRUE(Child("按钮7")->isVisible());
    // The pad picture shown matches 按钮7's grabbed image and differs from 按钮1's.
    EXPECT_EQ(Grab(Child("图片框22")), Grab(Child("按钮7")));
    EXPECT_NE(Grab(Child("图片框22")), Grab(Child("按钮1")));
    EXPECT_EQ(gTriangleOrientation, 1);
    EXPECT_EQ(Child<ColourPicker>("颜色选择器3")->Colour(), 0x00FF00);
    EXPECT_EQ(Child<QScrollBar>("横向滚动条3")->value(), 128);

    Select(6);
    EXPECT_EQ(Child<QComboBox>("组合框8")->currentText(), QStringLiteral("矩形"));
    EXPECT_FALSE(Child("图片框22")->isVisible());
    EXPECT_FALSE(Child("按钮7")->isVisible());
}

TEST_F(PanelTest, PadPicturesAreTheirTriangles)
{
    Open(OneOfEachKind());
    // Digit 8 points left: the right edge is filled from top to bottom, the left
    // corners are empty. Digit 2 points up: the bottom edge is filled.
    const QImage left = Grab(Child("按钮6"));
    ASSERT_EQ(left.size(), QSize(16, 15));
    // (3,3) lies in an empty corner on both pads, so its colour serves as the background for every
    // other check.
    const QColor ground = left.pixelColor(3, 3);
    EXPECT_NE(left.pixelColor(12, 3), ground);
    EXPECT_NE(left.pixelColor(12, 11), ground);
    EXPECT_EQ(left.pixelColor(3, 11), ground);
    const QImage up = Grab(Child("按钮2"));
    EXPECT_NE(up.pixelColor(3, 11), ground);
    EXPECT_NE(up.pixelColor(12, 11), ground);
    EXPECT_EQ(up.pixelColor(3, 3), ground);
}

TEST_F(PanelTest, RefreshingEachKindInTurnRecordsNothingAndChangesNothing)
{
    const ElementVector card = OneOfEachKind();
    Open(card);
    // A step to redo: any snapshot recorded by a refresh would lose it.
    PushUndoSnapshot(gElements);
    ElementVector restored;
    ASSERT_TRUE(StepUndo(restored));
    const int undoBefore = gUndoPosition;
    for (int round = 0; round < 2; ++round) {
        // The order visits every kind, then nothing, then goes back, and runs twice, so each kind
        // is also refreshed right after a different kind.
        for (int i : {1, 2, 3, 4, 5, 6, 0, 5, 1})
            Select(i);
    }
    EXPECT_EQ(gUndoPosition, undoBefore);
    EXPECT_TRUE(CanRedo());
    EXPECT_EQ(gElements, card);
    EXPECT_EQ(gPanelSyncGuard, 0);
}

TEST_F(PanelTest, ANestedRefreshWritesOnlyTheChoicesAndKeepsTheGuard)
{
    Open(OneOfEachKind());
    Select(6);
    {
        // QScopedValueRollback holds the guard at 1 for this block and restores its old value at
        // the end.
        const QScopedValueRollback guard(gPanelSyncGuard, 1);
        // Element 1, the text, becomes the selection while the panel still shows element 6.
        gElementList.SetSelectedElement(1, ElementAt(1));
        window->LoadSelectionIntoPanel();
        EXPECT_EQ(gPanelSyncGuard, 1); // still guarded for the writes that follow
    }
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Child<QComboBox>("组合框2")->currentText(), QStringLiteral("粗体"));
    // The kind box and the width keep the rectangle's values, 图形 and 100, while the page and 组合框2
    // switch to the text's values.
    EXPECT_EQ(BoxText("编辑框5"), QStringLiteral("图形")); // typed values stay as they were
    EXPECT_EQ(BoxText("编辑框2"), QStringLiteral("100"));
}
