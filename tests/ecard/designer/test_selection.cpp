/*
 * Tests the selection grips and position fields of the card designer. Selecting a component or the
 * card window places 6-by-6 grip labels around it, and dragging a grip resizes the selection. The
 * width, left, top and height fields apply each edit to the selected component's rect, but only
 * within bounds. Each test opens the designer through the ECardTest fixture and adds components
 * with Add, which returns a 1-based number. The tests then check RectOf, GripPos and FieldText,
 * and also cover QR pictures kept square and the description box of code pictures.
 */
#include "ecardfixture.h"

#include <QClipboard>
#include <QFrame>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "codes/elementdata.h"

namespace {

// Element tags passed to Add for a QR-code picture and a barcode picture; the tests compare only
// their descriptions, never their fields.
const QString kQrTag = QStringLiteral("QR;0;0;0;中;$TEL:12345");
const QString kBarcodeTag = QStringLiteral("TX;1;0;2;40;$ABC-123");

} // namespace

class SelectionTest : public ECardTest {
protected:
    // Top-left of the frame 外形框1; the client area's origin is offset from it by the border.
    QPoint FrameOrigin() const { return designer->findChild<QFrame*>(QStringLiteral("外形框1"))->pos(); }
    // Types into a field as the user does.
    void Type(const char* field, const QString& text)
    {
        // Select-all and Backspace empty the field first, then each character arrives as its own
        // keystroke, so every intermediate text is applied in turn.
        auto* edit = Child<QLineEdit>(field);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Pastes a whole text into a field in one edit.
    void Paste(const char* field, const QString& text)
    {
        auto* edit = Child<QLineEdit>(field);
        // Pasting over the whole selection replaces the text in one edit, so only the final value
        // is applied; typing 10001 instead would first apply 1, 10, 100 and 1000.
        QGuiApplication::clipboard()->setText(text);
        edit->selectAll();
        edit->paste();
    }
};

TEST_F(SelectionTest, GripsSitJustOutsideTheSelectedComponent)
{
    Open();
    const int n = Add(6, {10, 20, 100, 50});
    designer->Selection()->SelectComponent(n);
    const QPoint o = Origin();
    // With the border: 3 pixels of frame on the left, 3 + 24 above the client area.
    EXPECT_EQ(o, FrameOrigin() + QPoint(3, 27));
    // For the rect 10,20,100,50: left and top grips sit 6 pixels before the edge (10 - 6 = 4, 20 -
    // 6 = 14), middle grips are centred with a 3-pixel offset (10 + 50 - 3 = 57, 20 + 25 - 3 =
    // 42), and right and bottom grips start on the far edge (110, 70).
    EXPECT_EQ(GripPos("标签6"), o + QPoint(4, 14));
    EXPECT_EQ(GripPos("标签2"), o + QPoint(57, 14));
    EXPECT_EQ(GripPos("标签5"), o + QPoint(110, 14));
    EXPECT_EQ(GripPos("标签4"), o + QPoint(4, 42));
    EXPECT_EQ(GripPos("标签3"), o + QPoint(110, 42));
    EXPECT_EQ(GripPos("标签7"), o + QPoint(4, 70));
    EXPECT_EQ(GripPos("标签8"), o + QPoint(57, 70));
    EXPECT_EQ(GripPos("标签9"), o + QPoint(110, 70));
    EXPECT_EQ(Child("标签9")->size(), QSize(6, 6));
    // Selecting a component switches 选择夹2 to page 1 and fills 编辑框_类型 with the component's name.
    EXPECT_EQ(Child<QTabWidget>("选择夹2")->currentIndex(), 1);
    EXPECT_EQ(FieldText("编辑框_类型"), gComponents[0].name);
}

TEST_F(SelectionTest, EachGripResizesItsEdgesAndAPressAloneChangesNothing)
{
    // Each grip moves only its own edges: 标签6 by -10,-5 puts left at 0 and top at 15 while width
    // and height grow by 10 and 5, and 标签8 dragged up 50 leaves a height of 0.
    struct Case {
        const char* grip;
        QPoint delta;
        QRect expected;
    } const cases[] = {
        {"标签6", {-10, -5}, {0, 15, 110, 55}}, {"标签2", {7, 5}, {10, 25, 100, 45}},
        {"标签5", {20, -5}, {10, 15, 120, 55}}, {"标签4", {10, 9}, {20, 20, 90, 50}},
        {"标签3", {20, 0}, {10, 20, 120, 50}},  {"标签7", {-3, 4}, {7, 20, 103, 54}},
        {"标签8", {0, -50}, {10, 20, 100, 0}},  {"标签9", {1, 1}, {10, 20, 101, 51}},
    };
    for (const Case& c : cases) {
        for (bool move : {true, false}) {
            // Each pass starts from fresh program state, so no case sees another's rect.
            ResetProgramState();
            Open();
            const int n = Add(6, {10, 20, 100, 50});
            designer->Selection()->SelectComponent(n);
            // With move false the grip is pressed and released in place, and the rect must stay as
            // it was.
            DragGripBy(c.grip, move ? c.delta : QPoint());
            EXPECT_EQ(RectOf(1), move ? c.expected : QRect(10, 20, 100, 50)) << c.grip << " moved " << move;
            // The grips frame the result.
            EXPECT_EQ(GripPos("标签9"), Origin() + RectOf(1).topLeft() + QPoint(RectOf(1).width(), RectOf(1).height()));
            EXPECT_EQ(FieldText("编辑框_宽度"), QString::number(RectOf(1).width()));
        }
    }
}

TEST_F(SelectionTest, AGripDroppedPastTheOppositeSideIsRefused)
{
    Open();
    const int n = Add(6, {10, 20, 100, 50});
    designer->Selection()->SelectComponent(n);
    const QPoint home = GripPos("标签3");
    // 标签3 is the right-middle grip: moving it 101 left would make the width -1, so the drop is
    // refused and the grip returns home; 标签2 moved 51 down would give a height of -1 and is
    // refused the same way.
    DragGripBy("标签3", {-101, 0});
    EXPECT_EQ(RectOf(1), QRect(10, 20, 100, 50));
    EXPECT_EQ(GripPos("标签3"), home);
    DragGripBy("标签2", {0, 51});
    EXPECT_EQ(RectOf(1), QRect(10, 20, 100, 50));
    DragGripBy("标签4", {100, 0}); // exactly onto the right edge: width 0
    EXPECT_EQ(RectOf(1), QRect(110, 20, 0, 50));
}

TEST_F(SelectionTest, TheCardWindowResizesFromItsGripsAndTheCanvasGoesHome)
{
    Open();
    designer->Selection()->SelectCardWindow();
    auto* vScroll = Child<QScrollBar>("纵向滚动条1");
    auto* hScroll = Child<QScrollBar>("横向滚动条1");
    // Dragging the card window's top-left grip by 20,10 shrinks the 380 by 250 outer size to 360
    // by 240, while the surface stays at 0,0 and both scroll bars return to 0.
    DragGripBy("标签6", {20, 10});
    EXPECT_EQ(designer->Surface()->OuterSize(), QSize(360, 240));
    EXPECT_EQ(designer->Surface()->pos(), QPoint(0, 0));
    EXPECT_EQ(Child("外形框7")->pos(), QPoint(0, 0));
    EXPECT_EQ(Child("外形框7")->size(), QSize(360, 240));
    EXPECT_EQ(vScroll->value(), 0);
    EXPECT_EQ(hScroll->value(), 0);
    EXPECT_EQ(vScroll->maximum(), 0); // fits the viewport: never below 0
    EXPECT_EQ(GripPos("标签9"), FrameOrigin() + QPoint(360, 240));
    EXPECT_EQ(FieldText("编辑框_宽度1"), QStringLiteral("360"));
    EXPECT_EQ(FieldText("编辑框_高度1"), QStringLiteral("240"));

    // Wider than the viewport: the bar scrolls the card window and the grips follow.
    DragGripBy("标签9", {400, 0});
    EXPECT_EQ(designer->Surface()->OuterSize(), QSize(760, 240));
    // The horizontal maximum is the 760 width less 567; a value of 50 shifts 外形框7 left by 50 and
    // the grips along with it.
    EXPECT_EQ(hScroll->maximum(), 760 - 567);
    hScroll->setValue(50);
    EXPECT_EQ(Child("外形框7")->x(), -50);
    EXPECT_EQ(GripPos("标签9"), FrameOrigin() + QPoint(760 - 50, 240));
}

TEST_F(SelectionTest, AQrPictureEndsSquareAfterAGripDrag)
{
    Open();
    const int n = Add(1, {0, 0, 90, 90}, 1, kQrTag);
    designer->Selection()->SelectComponent(n);
    // The raw drag gives 100 by 80; the QR picture ends at 80 by 80, and both fields show 80.
    DragGripBy("标签9", {10, -10});
    EXPECT_EQ(RectOf(1), QRect(0, 0, 80, 80));
    EXPECT_EQ(FieldText("编辑框_宽度"), QStringLiteral("80"));
    EXPECT_EQ(FieldText("编辑框_高度"), QStringLiteral("80"));
    // Any other picture keeps the size it is given.
    const int other = Add(1, {100, 0, 90, 90});
    designer->Selection()->SelectComponent(other);
    DragGripBy("标签9", {10, -10});
    EXPECT_EQ(RectOf(other), QRect(100, 0, 100, 80));
}

TEST_F(SelectionTest, TypingAppliesEveryKeystroke)
{
    Open();
    const int n = Add(6, {10, 20, 100, 50});
    designer->Selection()->SelectComponent(n);
    QList<int> widths;
    auto* field = Child<QLineEdit>("编辑框_宽度");
    // Records the applied width each time the field reports an edit.
    QObject::connect(field, &QLineEdit::textEdited, [&] { widths << RectOf(1).width(); });
    Type("编辑框_宽度", QStringLiteral("120"));
    // The connection made here runs after the designer's: each value is the applied one.
    EXPECT_EQ(widths, (QList<int>{100, 1, 12, 120}));
    EXPECT_EQ(GripPos("标签9"), Origin() + QPoint(130, 70));
    // A non-numeric tail leaves the digits before it in force: 12.9 ends at left 12, and 3abc
    // later ends at height 3.
    Type("编辑框_左边", QStringLiteral("12.9"));
    EXPECT_EQ(RectOf(1).left(), 12);
    // Position fields accept negative values.
    Type("编辑框_顶边", QStringLiteral("-7"));
    EXPECT_EQ(RectOf(1).top(), -7);
    Type("编辑框_高度", QString()); // emptied: the height stays
    EXPECT_EQ(RectOf(1).height(), 50);
    Type("编辑框_高度", QStringLiteral("3abc"));
    EXPECT_EQ(RectOf(1).height(), 3);
}

TEST_F(SelectionTest, AValueBeyondTheBoundsIsRefused)
{
    Open();
    const int n = Add(6, {10, 20, 100, 50});
    designer->Selection()->SelectComponent(n);
    // Every paste here is out of range: above 10000, below -10000, a negative height, or past the
    // int range. None of them changes the rect, and the fields go back to showing the rect's
    // values.
    struct Case {
        const char* field;
        const char* text;
    } const cases[] = {{"编辑框_宽度", "99999999999"},
                       {"编辑框_宽度", "10001"},
                       {"编辑框_左边", "-10001"},
                       {"编辑框_顶边", "20000"},
                       {"编辑框_高度", "-1"}};
    for (const Case& c : cases) {
        Paste(c.field, QString::fromUtf8(c.text));
        EXPECT_EQ(RectOf(1), QRect(10, 20, 100, 50)) << c.field << " " << c.text;
    }
    EXPECT_EQ(FieldText("编辑框_宽度"), QStringLiteral("100"));
    EXPECT_EQ(FieldText("编辑框_左边"), QStringLiteral("10"));
    // The bounds are inclusive, so exactly 10000 and -10000 are accepted.
    Paste("编辑框_宽度", QStringLiteral("10000"));
    EXPECT_EQ(RectOf(1).width(), 10000);
    Paste("编辑框_左边", QStringLiteral("-10000"));
    EXPECT_EQ(RectOf(1).left(), -10000);
}

TEST_F(SelectionTest, AQrPicturesWidthAndHeightMoveTogether)
{
    Open();
    const int n = Add(1, {0, 0, 50, 50}, 1, kQrTag);
    designer->Selection()->SelectComponent(n);
    // Setting either side of a QR picture sets the other side to the same value, and the other
    // field follows.
    Paste("编辑框_宽度", QStringLiteral("90"));
    EXPECT_EQ(RectOf(1), QRect(0, 0, 90, 90));
    EXPECT_EQ(FieldText("编辑框_高度"), QStringLiteral("90"));
    Paste("编辑框_高度", QStringLiteral("70"));
    EXPECT_EQ(RectOf(1), QRect(0, 0, 70, 70));
    EXPECT_EQ(FieldText("编辑框_宽度"), QStringLiteral("70"));
}

TEST_F(SelectionTest, FieldsDoNothingWhileTheCardWindowIsSelected)
{
    Open();
    Add(6, {10, 20, 100, 50});
    designer->Selection()->SelectCardWindow();
    // 编辑框_宽度 belongs to the component page; with the card window selected, the paste changes
    // neither the component nor the 380 by 250 outer size.
    Paste("编辑框_宽度", QStringLiteral("30"));
    EXPECT_EQ(RectOf(1), QRect(10, 20, 100, 50));
    EXPECT_EQ(designer->Surface()->OuterSize(), QSize(380, 250));
}

TEST_F(SelectionTest, TheVisibilityFieldSetsTheFlagOnly)
{
    Open();
    const int n = Add(6, {10, 20, 100, 50});
    gComponents[0].visible = true;
    // With the flag true, the box starts at index 0.
    designer->Selection()->SelectComponent(n);
    auto* box = Child<QComboBox>("组合框_可见");
    EXPECT_EQ(box->currentIndex(), 0);
    box->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the test emits it as a user's choice would.
    emit box->activated(1);
    EXPECT_FALSE(gComponents[0].visible);
    // Only the flag changes; the control itself stays visible in the designer.
    EXPECT_TRUE(gComponents[0].Control()->isVisible());
}

TEST_F(SelectionTest, CodePicturesShowTheirDescription)
{
    Open();
    struct Case {
        QString tag;
        QString caption;
        QString description;
    } const cases[] = {
        {kQrTag, QStringLiteral("二维码信息:"), DescribeQrElement(kQrTag)},
        {kBarcodeTag, QStringLiteral("条形码信息:"), DescribeBarcodeElement(kBarcodeTag)},
        {QString(), QString(), QString()},
    };
    // The last case has an empty tag, which must hide both the box and its caption.
    for (const Case& c : cases) {
        const int n = Add(1, {0, 0, 40, 40}, 1, c.tag);
        designer->Selection()->SelectComponent(n);
        auto* box = Child<QPlainTextEdit>("编辑框838");
        auto* caption = Child<QLabel>("标签26");
        EXPECT_EQ(box->isVisibleTo(designer.get()), !c.tag.isEmpty()) << c.tag.toStdString();
        EXPECT_EQ(caption->isVisibleTo(designer.get()), !c.tag.isEmpty());
        if (c.tag.isEmpty())
            continue;
        EXPECT_EQ(caption->text(), c.caption);
        EXPECT_FALSE(c.description.isEmpty());
        // The box shows the description with each CRLF replaced by LF.
        EXPECT_EQ(box->toPlainText(), QString(c.description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    EXPECT_TRUE(DescribeBarcodeElement(kBarcodeTag).contains(QStringLiteral("ABC-123")));
    // Selecting the card window hides the box again.
    designer->Selection()->SelectCardWindow();
    EXPECT_FALSE(Child("编辑框838")->isVisibleTo(designer.get()));
}

TEST_F(SelectionTest, TheCardWindowPageShowsItsSizeAndTitle)
{
    Open();
    designer->Selection()->SelectCardWindow();
    // The card window page is index 2 of 选择夹2, and it shows the default 380 by 250 size and the
    // default title.
    EXPECT_EQ(Child<QTabWidget>("选择夹2")->currentIndex(), 2);
    EXPECT_EQ(FieldText("编辑框_宽度1"), QStringLiteral("380"));
    EXPECT_EQ(FieldText("编辑框_高度1"), QStringLiteral("250"));
    EXPECT_EQ(designer->Surface()->Title(), QStringLiteral("我的电子名片"));
    EXPECT_EQ(Child<QComboBox>("组合框_可见1")->currentText(), QStringLiteral("有"));
    designer->Surface()->SetMinimiseBox(false);
    // Selecting the card window again after SetMinimiseBox(false) refreshes the page, so 组合框_可见2
    // reflects the change.
    designer->Selection()->SelectCardWindow();
    EXPECT_EQ(Child<QComboBox>("组合框_可见2")->currentText(), QStringLiteral("无"));
    // The card window's grips surround the outer frame rather than the client area: 标签6 sits 6
    // pixels up and left of 外形框1, and 标签9 sits at its far corner.
    EXPECT_EQ(GripPos("标签6"), FrameOrigin() - QPoint(6, 6));
    EXPECT_EQ(GripPos("标签9"), FrameOrigin() + QPoint(380, 250));
}
