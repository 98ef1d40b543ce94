/*
 * Tests mouse and keyboard handling on the designer's surface. A left press picks the topmost
 * component of the shown page, or the card window when nothing is hit. During a drag the grips
 * follow on every third mouse move, and the control moves only on release. A right press on a
 * component opens the 位置调整 menu, and arrow keys sent to the focus sink move the selection once, at
 * the final release. SendKey delivers key events straight to Sink(), and BottomRight gives where
 * grip 标签9 should sit; the last tests check the sink's place and the surface window's frame.
 */
#include "ecardfixture.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>

class SurfaceTest : public ECardTest {
protected:
    void SendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {}, bool autoRepeat = false)
    {
        // autoRepeat marks the event as a repeat of a held key; the arrow tests rely on the
        // surface telling repeats from the first press and the final release.
        QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(Sink(), &event);
    }
    QPoint BottomRight(int n) const
    {
        // The client origin plus the rect's far corner, which is where grip 标签9 starts.
        return Origin() + RectOf(n).topLeft() + QPoint(RectOf(n).width(), RectOf(n).height());
    }
};

TEST_F(SurfaceTest, APressSelectsTheTopmostComponentOfTheShownPage)
{
    Open(2);
    const int a = Add(6, {10, 10, 100, 50});
    const int b = Add(6, {50, 20, 100, 50});
    const int hidden = Add(6, {0, 0, 200, 200}, 2);
    Q_UNUSED(a);
    Q_UNUSED(hidden);
    // 60,30 lies inside both a and b; b was added later and is the one picked.
    QTest::mouseClick(Client(), Qt::LeftButton, {}, {60, 30});
    EXPECT_EQ(gSelectedComponent, b);
    EXPECT_EQ(FieldText("编辑框_类型"), gComponents[b - 1].name);
    EXPECT_EQ(FieldText("编辑框_左边"), QStringLiteral("50"));
    EXPECT_EQ(Child<QComboBox>("组合框_层次")->currentIndex(), 1);
    // The component of page 2 above them is skipped.
    QTest::mouseClick(Client(), Qt::LeftButton, {}, {20, 15});
    // 20,15 is inside only a and the page-2 component, so a, number 1, is picked.
    EXPECT_EQ(gSelectedComponent, 1);
    EXPECT_EQ(GripPos("标签9"), BottomRight(1));
}

TEST_F(SurfaceTest, TheRightAndBottomEdgesBelongToWhatIsDrawnThere)
{
    Open();
    const int b = Add(6, {50, 0, 50, 50});
    const int a = Add(6, {0, 0, 50, 50}); // later in the list, ends where b begins
    // 50,10 is on a's right edge and inside b, so b is picked; the moves add up to 20,5, taking b
    // from 50,0 to 70,5 while a stays put.
    DragOnSurface({50, 10}, {{55, 10}, {60, 12}, {70, 15}});
    EXPECT_EQ(gSelectedComponent, b);
    EXPECT_EQ(RectOf(b), QRect(70, 5, 50, 50));
    EXPECT_EQ(RectOf(a), QRect(0, 0, 50, 50));
    // A side of 0 still counts as one pixel.
    const int empty = Add(2, {200, 100, 0, 0});
    QTest::mouseClick(Client(), Qt::LeftButton, {}, {200, 100});
    EXPECT_EQ(gSelectedComponent, empty);
}

TEST_F(SurfaceTest, GripsFollowEveryThirdMoveAndTheDropMovesTheControl)
{
    Open();
    const int n = Add(6, {10, 10, 40, 40});
    // The press both selects the component and puts focus on the sink.
    QTest::mousePress(Client(), Qt::LeftButton, {}, {20, 20});
    EXPECT_EQ(gSelectedComponent, n);
    const QPoint start = GripPos("标签9");
    EXPECT_EQ(start, BottomRight(n));
    EXPECT_EQ(designer->focusWidget(), Sink());
    QList<QPoint> grips;
    // Only the third move, to x 23, shifts the grip, and it shifts by the 3 pixels moved so far;
    // the fourth move leaves it where it is.
    for (int x : {21, 22, 23, 24}) {
        QTest::mouseMove(Client(), {x, 20});
        grips << GripPos("标签9");
        EXPECT_EQ(FieldText("编辑框_左边"), QStringLiteral("10")); // the control has not moved yet
    }
    EXPECT_EQ(grips, (QList<QPoint>{start, start, start + QPoint(3, 0), start + QPoint(3, 0)}));
    EXPECT_EQ(RectOf(n), QRect(10, 10, 40, 40));
    // The release moves the control by the full 4 pixels, and the grips catch up with it.
    QTest::mouseRelease(Client(), Qt::LeftButton, {}, {24, 20});
    EXPECT_EQ(RectOf(n), QRect(14, 10, 40, 40));
    EXPECT_EQ(FieldText("编辑框_左边"), QStringLiteral("14"));
    EXPECT_EQ(GripPos("标签9"), BottomRight(n));
    EXPECT_EQ(Child<QTabWidget>("选择夹2")->currentIndex(), 1);

    // The count carries over: one move was left, so the second move of the next drag
    // moves the grips.
    const QPoint before = GripPos("标签9");
    QTest::mousePress(Client(), Qt::LeftButton, {}, {20, 20});
    QTest::mouseMove(Client(), {20, 25});
    EXPECT_EQ(GripPos("标签9"), before);
    QTest::mouseMove(Client(), {20, 26});
    EXPECT_EQ(GripPos("标签9"), before + QPoint(0, 6));
    QTest::mouseRelease(Client(), Qt::LeftButton, {}, {20, 26});
    // The whole 6-pixel move is applied at release, so the top goes from 10 to 16.
    EXPECT_EQ(RectOf(n), QRect(14, 16, 40, 40));
}

TEST_F(SurfaceTest, AClickKeepsThePlace)
{
    Open();
    const int first = Add(6, {10, 10, 40, 40});
    const int second = Add(6, {100, 100, 40, 40});
    // Three moves totalling 30 drag the first component from 10 to 40.
    DragOnSurface({20, 20}, {{30, 20}, {40, 20}, {50, 20}});
    ASSERT_EQ(RectOf(first), QRect(40, 10, 40, 40));
    // A press and release with no move between them selects the second component but keeps it
    // where it was, even right after a drag.
    DragOnSurface({110, 110}, {});
    EXPECT_EQ(RectOf(second), QRect(100, 100, 40, 40));
    EXPECT_EQ(gSelectedComponent, second);
    EXPECT_EQ(GripPos("标签9"), BottomRight(second));
}

TEST_F(SurfaceTest, AfterADropScrollingStillFramesTheComponent)
{
    Open();
    // A 900 by 700 card window is wider than the view, so the horizontal bar can scroll.
    designer->Surface()->SetOuterSize({900, 700});
    designer->Canvas()->ResetCanvasScroll();
    const int n = Add(6, {10, 10, 40, 40});
    DragOnSurface({20, 20}, {{30, 20}, {40, 20}, {50, 20}});
    auto* bar = Child<QScrollBar>("横向滚动条1");
    bar->setValue(30);
    EXPECT_EQ(Child("外形框7")->x(), -30);
    EXPECT_EQ(gSelectedComponent, n);
    EXPECT_EQ(GripPos("标签9"), BottomRight(n));
    // With the bar at 30, the grip's x is the frame's x, less the 30 scrolled, plus the 3-pixel
    // border, plus the right edge at 40 + 40.
    EXPECT_EQ(BottomRight(n).x(), Child("外形框1")->x() - 30 + 3 + 80);
}

TEST_F(SurfaceTest, APressOnTheEmptySurfaceSelectsTheCardWindow)
{
    Open();
    const int n = Add(6, {10, 10, 40, 40});
    designer->Selection()->SelectComponent(n);
    QTest::mouseClick(Client(), Qt::LeftButton, {}, {200, 150});
    // A gSelectedComponent of -1 goes with the card window page, tab 2, and grips around the 380
    // by 250 frame.
    EXPECT_EQ(gSelectedComponent, -1);
    EXPECT_EQ(Child<QTabWidget>("选择夹2")->currentIndex(), 2);
    const QPoint frame = Child("外形框1")->pos();
    EXPECT_EQ(GripPos("标签6"), frame - QPoint(6, 6));
    EXPECT_EQ(GripPos("标签9"), frame + QPoint(380, 250));
}

TEST_F(SurfaceTest, ARightPressPopsUpTheMenuWithoutChangingTheSelection)
{
    Open();
    const int a = Add(6, {10, 10, 40, 40});
    Add(6, {100, 10, 40, 40});
    designer->Selection()->SelectComponent(a);
    // 110,20 is on the second component, yet a stays selected.
    QTest::mousePress(Client(), Qt::RightButton, {}, {110, 20});
    QMenu* menu = designer->findChild<QMenu*>(QStringLiteral("位置调整"));
    EXPECT_TRUE(menu->isVisible());
    QStringList items;
    for (QAction* action : menu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("左对齐"), QStringLiteral("右对齐"), QStringLiteral("上对齐"),
                                  QStringLiteral("下对齐"), QStringLiteral("横向居中"), QStringLiteral("纵向居中")}));
    EXPECT_EQ(gSelectedComponent, a);
    menu->hide();
    QTest::mousePress(Client(), Qt::RightButton, {}, {300, 200}); // empty surface: nothing
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(SurfaceTest, AnArrowMovesOnceAtItsReleaseByTheKeysCounted)
{
    Open();
    const int n = Add(6, {10, 10, 40, 40});
    designer->Selection()->SelectComponent(n);
    // One first press, then nine pairs of repeats: the rect stays put while the key is held.
    SendKey(QEvent::KeyPress, Qt::Key_Right);
    for (int i = 0; i < 9; ++i) {
        SendKey(QEvent::KeyRelease, Qt::Key_Right, {}, true);
        SendKey(QEvent::KeyPress, Qt::Key_Right, {}, true);
        EXPECT_EQ(RectOf(n).left(), 10);
    }
    SendKey(QEvent::KeyRelease, Qt::Key_Right);
    // Ten presses were counted at one pixel each and applied at the final release, taking left
    // from 10 to 20.
    EXPECT_EQ(RectOf(n), QRect(20, 10, 40, 40));
    EXPECT_EQ(FieldText("编辑框_左边"), QStringLiteral("20"));
    EXPECT_EQ(GripPos("标签9"), BottomRight(n));

    SendKey(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // With Shift held, one Left press and release takes left from 20 to 18; releasing Shift then
    // moves nothing more.
    SendKey(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    SendKey(QEvent::KeyRelease, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(RectOf(n).left(), 18);
    SendKey(QEvent::KeyRelease, Qt::Key_Shift);
    EXPECT_EQ(RectOf(n).left(), 18);

    // A Down click and then an Up click leave the rect where it started.
    QTest::keyClick(Sink(), Qt::Key_Down);
    QTest::keyClick(Sink(), Qt::Key_Up);
    EXPECT_EQ(RectOf(n), QRect(18, 10, 40, 40));
}

TEST_F(SurfaceTest, ArrowsDoNothingForTheCardWindowAndStopAtTheBound)
{
    Open();
    const int n = Add(6, {10, 10, 40, 40});
    designer->Selection()->SelectCardWindow();
    // With the card window selected, arrows move nothing, resize nothing and leave gNudgeCount at
    // 0.
    SendKey(QEvent::KeyPress, Qt::Key_Left);
    SendKey(QEvent::KeyPress, Qt::Key_Left, {}, true);
    SendKey(QEvent::KeyRelease, Qt::Key_Left);
    EXPECT_EQ(RectOf(n), QRect(10, 10, 40, 40));
    EXPECT_EQ(designer->Surface()->OuterSize(), QSize(380, 250));
    EXPECT_EQ(gNudgeCount, 0);

    designer->Selection()->SelectComponent(n);
    // The rect starts near the bounds: nine Right presses would give 10004 and three Up presses
    // -10001, but the results stop at 10000 and -10000.
    gComponents[0].Control()->SetRect({9995, -9998, 40, 40});
    for (int i = 0; i < 9; ++i)
        SendKey(QEvent::KeyPress, Qt::Key_Right, {}, i > 0);
    SendKey(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(RectOf(n).left(), 10000);
    SendKey(QEvent::KeyPress, Qt::Key_Up);
    SendKey(QEvent::KeyPress, Qt::Key_Up, {}, true);
    SendKey(QEvent::KeyPress, Qt::Key_Up, {}, true);
    SendKey(QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_EQ(RectOf(n).top(), -10000);
}

TEST_F(SurfaceTest, TheFocusSinkIsShownLowestAndPaintsNothing)
{
    Open();
    Add(6, {0, 0, 380, 250});
    QWidget* sink = Sink();
    EXPECT_EQ(sink->objectName(), QStringLiteral("中央事件相应"));
    EXPECT_TRUE(sink->isVisible());
    // The sink sits at 120,48, sized 32 by 56, and is the client's first child, so it lies below
    // every component.
    EXPECT_EQ(sink->geometry(), QRect(120, 48, 32, 56));
    EXPECT_EQ(Client()->children().indexOf(sink), 0);
    // A shape box covering the card: the sink's place shows the shape's fill.
    const QImage shot = Client()->grab().toImage();
    // 136,76 is the centre of the sink's rect; the pixel there is white, so the sink draws nothing
    // over the shape beneath it.
    EXPECT_EQ(shot.pixelColor(136, 76), QColor(Qt::white));
}

TEST_F(SurfaceTest, TheSurfaceRefusesToCloseAndDrawsItsFrame)
{
    Open();
    DesignSurfaceWindow* surface = designer->Surface();
    // close() is refused, and the window stays shown.
    EXPECT_FALSE(surface->close());
    EXPECT_TRUE(surface->isVisible());
    // A 3-pixel frame on the left, right and bottom and a 27-pixel top: 380 - 6 = 374 and 250 - 27
    // - 3 = 220.
    EXPECT_EQ(surface->Client()->geometry(), QRect(3, 27, 374, 220));
    surface->SetBorder(false);
    // Without the border, the client fills the whole 380 by 250 window, and its origin is the
    // frame's own.
    EXPECT_EQ(surface->Client()->geometry(), QRect(0, 0, 380, 250));
    EXPECT_EQ(designer->Canvas()->ClientOrigin(), Child("外形框1")->pos());
}
