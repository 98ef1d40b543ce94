/*
 * Tests of the card designer's window settings. Each fixture test opens the designer, drives the
 * settings panel as a user would (combo picks, typed fields, radio clicks), then checks the design
 * surface's title, size, border, outline mask and grip positions. Shown treats an empty mask as
 * the whole window visible. One plain test checks AlignedPosition's arithmetic against an outer
 * window size. The last test reaches the same alignment through the designer's commands and its
 * menu.
 */
#include <QBitmap>
#include <QMenu>
#include <QScrollBar>

#include "creationfixture.h"
#include "ecard/card/windowshapes.h"
#include "shell/alignment.h"
#include "shell/colourpopup.h"

class WindowSettings : public CreationTest {
protected:
    // What a user's pick in a combo box does.
    void Choose(const char* name, int index)
    {
        auto* box = Child<QComboBox>(name);
        box->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand; without
        // it, handlers tied to a user's pick would not run.
        emit box->activated(index);
    }
    void TypeField(const char* name, const QString& text)
    {
        auto* field = Child<QLineEdit>(name);
        // Selecting everything first makes the typed keys replace the old text instead of being
        // inserted into it.
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    DesignSurfaceWindow* Surface() const { return designer->Surface(); }
    // An empty mask means the window is not shaped, so every point counts as shown.
    bool Shown(QPoint p) const { return Surface()->mask().isEmpty() || Surface()->mask().contains(p); }
};

TEST_F(WindowSettings, TheCardWindowIsTitledFromItsFirstSelection)
{
    Open();
    EXPECT_EQ(Surface()->Title(), QStringLiteral("我的电子名片"));
    EXPECT_EQ(FieldText("编辑框_类型1"), QStringLiteral("窗口"));
    TypeField("编辑框_标题", QStringLiteral("Card 1"));
    EXPECT_EQ(Surface()->Title(), QStringLiteral("Card 1"));
}

TEST_F(WindowSettings, ATypedWidthResizesTheWindowAndMovesTheGrips)
{
    Open();
    const QPoint corner = GripPos("标签9");
    // The scroll bar is put at 0 so the grip position is read without a scroll offset; the check
    // below confirms the resize leaves it there.
    Child<QScrollBar>("横向滚动条1")->setValue(0);
    TypeField("编辑框_宽度1", QStringLiteral("500"));
    EXPECT_EQ(Surface()->OuterSize(), QSize(500, 250));
    EXPECT_EQ(Child<QScrollBar>("横向滚动条1")->value(), 0);
    // The grip shifts by the growth in width: 120 to reach 500, which puts the earlier width at
    // 380.
    EXPECT_EQ(GripPos("标签9"), corner + QPoint(120, 0));
    // Beyond 4096: refused, the box shows the side again.
    TypeField("编辑框_宽度1", QStringLiteral("5000"));
    EXPECT_EQ(Surface()->OuterSize(), QSize(500, 250));
    EXPECT_EQ(FieldText("编辑框_宽度1"), QStringLiteral("500"));
    TypeField("编辑框_高度1", QStringLiteral("300"));
    EXPECT_EQ(Surface()->OuterSize(), QSize(500, 300));
}

TEST_F(WindowSettings, TheBorderComesAndGoes)
{
    Open();
    Surface()->SetBackgroundColour(0x00FF00);
    Choose("组合框_可见5", 1);
    EXPECT_FALSE(Surface()->HasBorder());
    // Without a border, pixel (1,1) shows the green background; with one, the border covers it.
    EXPECT_EQ(Surface()->grab().toImage().pixelColor(1, 1), QColor(0, 255, 0));
    Choose("组合框_可见5", 0);
    EXPECT_TRUE(Surface()->HasBorder());
    EXPECT_NE(Surface()->grab().toImage().pixelColor(1, 1), QColor(0, 255, 0));
}

TEST_F(WindowSettings, AShapedWindowCutsItsCornersAndAnOrdinaryOneRestoresThem)
{
    Open();
    Choose("组合框_可见3", 1); // 椭圆
    Choose("组合框_层次1", 2); // 外形窗口
    EXPECT_EQ(Surface()->OutlineShape(), 1);
    EXPECT_FALSE(Shown({2, 2}));
    EXPECT_TRUE(Shown({190, 125}));
    // The outline follows a new size.
    TypeField("编辑框_宽度1", QStringLiteral("600"));
    EXPECT_TRUE(Shown({590, 125}));
    Choose("组合框_层次1", 0);
    EXPECT_TRUE(Surface()->mask().isEmpty());
    // The list of outline shapes holds 30 names.
    EXPECT_EQ(WindowShapeNames().size(), 30);
    // The ring has a hole.
    Choose("组合框_可见3", 3);
    Choose("组合框_层次1", 2);
    // At width 600 the centre is near (300, 125), which falls in the ring's hole; (520, 125) lies
    // on the ring.
    EXPECT_FALSE(Shown({300, 125}));
    EXPECT_TRUE(Shown({520, 125}));
}

TEST_F(WindowSettings, APictureOutlineFollowsTheTransparentColour)
{
    Open();
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    {
        QPainter p(&picture);
        p.fillRect(QRect(50, 20, 100, 60), QColor(30, 60, 90));
    }
    gWindowShape.picture = ImageToBytes(picture, "PNG");
    Choose("组合框_层次1", 1);
    EXPECT_FALSE(Child("按钮8")->isEnabled());
    Child<QRadioButton>("单选框1")->click(); // 是
    ASSERT_TRUE(PicturesLanded()); // the picture made on the pool
    EXPECT_TRUE(Child("按钮8")->isEnabled());
    EXPECT_TRUE(Child("颜色选择器1")->isEnabled());
    // Black is the key: nothing of the picture is cut, the rest of the window is.
    EXPECT_TRUE(Shown({5, 5}));
    EXPECT_FALSE(Shown({250, 150}));
    // A new key colour reshapes at once.
    auto* picker = Child<ColourPicker>("颜色选择器1");
    // The popup is opened and a colour applied as a user's pick would be, so the reshaping runs
    // through the same path.
    ShowColourPopup(0, 0, designer.get(), picker);
    ApplyPickedColour(0xFF00FF);
    EXPECT_EQ(gWindowShape.transparentColour, 0xFF00FF);
    EXPECT_FALSE(Shown({5, 5}));
    EXPECT_TRUE(Shown({100, 50}));
    Child<QRadioButton>("单选框2")->click(); // 否
    EXPECT_TRUE(Surface()->mask().isEmpty());
    EXPECT_FALSE(Child("按钮8")->isEnabled());
    EXPECT_FALSE(Child("颜色选择器1")->isEnabled());
    EXPECT_EQ(gWindowShape.enabled, 0);
    // Switching the outline off clears the flag but keeps the picture bytes.
    EXPECT_FALSE(gWindowShape.picture.isEmpty());
    // A picture that is all key colour leaves the plain outline.
    picture.fill(QColor(255, 0, 255));
    gWindowShape.picture = ImageToBytes(picture, "PNG");
    Child<QRadioButton>("单选框1")->click();
    EXPECT_TRUE(Surface()->mask().isEmpty());
}

TEST(Alignment, PositionsAgainstTheWindowsOuterSize)
{
    const QRect c(30, 40, 100, 20);
    const QSize w(380, 250);
    EXPECT_EQ(AlignedPosition(AlignmentMode::Left, c, w), QPoint(0, 40));
    // Right places the left edge at 380 - 100 = 280; the top stays.
    EXPECT_EQ(AlignedPosition(AlignmentMode::Right, c, w), QPoint(280, 40));
    EXPECT_EQ(AlignedPosition(AlignmentMode::Top, c, w), QPoint(30, 0));
    EXPECT_EQ(AlignedPosition(AlignmentMode::Bottom, c, w), QPoint(30, 230));
    // (380 - 100) / 2 = 140 for the horizontal centre, and (250 - 20) / 2 = 115 for the vertical
    // centre below.
    EXPECT_EQ(AlignedPosition(AlignmentMode::HorizontalCentre, c, w), QPoint(140, 40));
    EXPECT_EQ(AlignedPosition(AlignmentMode::VerticalCentre, c, w), QPoint(30, 115));
    // A control wider than the window centres to a negative left edge: (380 - 385) / 2 = -2.5,
    // which integer division truncates to -2.
    EXPECT_EQ(AlignedPosition(AlignmentMode::HorizontalCentre, QRect(0, 0, 385, 10), w), QPoint(-2, 0));
}

TEST_F(WindowSettings, AlignmentMovesTheSelectionButNotThePositionBoxes)
{
    Open();
    Choose("组合框_可见5", 1); // borderless
    const int n = Add(4, {30, 40, 100, 20});
    designer->Selection()->SelectComponent(n);
    designer->Commands()->AlignRight();
    EXPECT_EQ(RectOf(n), QRect(280, 40, 100, 20));
    // The position box still reads 30 after the move, because alignment does not write back to the
    // fields.
    EXPECT_EQ(FieldText("编辑框_左边"), QStringLiteral("30"));
    // Through the surface's menu.
    for (QAction* action : designer->findChild<QMenu*>(QStringLiteral("位置调整"))->actions()) {
        if (action->text() == QStringLiteral("横向居中"))
            action->trigger();
    }
    EXPECT_EQ(RectOf(n), QRect(140, 40, 100, 20));
    gComponents[n - 1].Control()->SetRect(QRect(0, 0, 385, 20));
    designer->Commands()->AlignHorizontalCentre();
    EXPECT_EQ(RectOf(n).left(), -2);
    // With a border the bottom edge lies at the outer height.
    Choose("组合框_可见5", 0);
    designer->Selection()->SelectComponent(n);
    designer->Commands()->AlignBottom();
    // Aligning to the bottom puts the top at the outer height minus the control's height: 250 - 20
    // = 230.
    EXPECT_EQ(RectOf(n).top(), 250 - 20);
    designer->Selection()->SelectCardWindow();
    designer->Commands()->AlignLeft();
    designer->Commands()->AlignVerticalCentre();
    // With the card window selected, these alignments leave the component where the earlier steps
    // put it.
    EXPECT_EQ(RectOf(n), QRect(-2, 230, 385, 20));
}
