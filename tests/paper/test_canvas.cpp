/*
 * Drives the real designer window offscreen with simulated presses, drags and key events on its
 * canvas, then checks the selection, element rectangles in card units, the undo position, grip
 * positions and the pixels of the canvas picture. Each test opens a card through
 * DesignerTest::Open, which sets the global card state, shows the window and waits until pictures
 * are drawn; most tests run at zoom 50, where one canvas pixel spans two card units. KeyTest sends
 * raw key events, so it can set the auto-repeat flag and press modifiers on their own. NoSpecks
 * checks, at several zooms, that a canvas edited piece by piece matches a whole redraw.
 */
#include "designerfixture.h"

#include <QKeyEvent>
#include <QMenu>

// Card units 100..300 x 50..150 at zoom 50 cover canvas pixels 50..150 x 25..75.
const CardElement kBox = Box(100, 50, 200, 100);

// kBox ends at canvas x 150 (card 300 at zoom 50), so x 151 misses it and the grip label 标签6 stays
// hidden. The point 150,75 is the box's bottom-right corner and still hits it.
TEST_F(DesignerTest, PressHitsTheRightEdgeAndMissesOnePixelBeyond)
{
    Open({kBox});
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(151, 60));
    EXPECT_EQ(gSelectedElement, 0);
    EXPECT_FALSE(Child("标签6")->isVisible());
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(150, 75));
    EXPECT_EQ(gSelectedElement, 1);
    EXPECT_TRUE(Child("标签6")->isVisible());
    EXPECT_TRUE(Canvas()->hasFocus());
    // A press on empty canvas keeps the selection.
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_EQ(gSelectedElement, 1);
    EXPECT_TRUE(Child("标签6")->isVisible());
}

TEST_F(DesignerTest, PressSelectsTheTopmostElement)
{
    // Both boxes cover card 100..200. Canvas 75,75 is card 150,150, inside both, and element 2 is
    // selected because it comes later in the list. Canvas 25,25 is card 50,50, which only element
    // 1 covers.
    Open({Box(0, 0, 200, 200, 0x0000FF), Box(100, 100, 200, 200, 0xFF0000)});
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(75, 75));
    EXPECT_EQ(gSelectedElement, 2);
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(25, 25));
    EXPECT_EQ(gSelectedElement, 1);
}

TEST_F(DesignerTest, DragMovesByTwiceTheMouseDistanceAtHalfZoomAndUndoes)
{
    Open({kBox});
    const int undoBefore = gUndoPosition;
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, QPoint(100, 60));
    // The element keeps the pressed point under the pointer.
    QTest::mouseMove(Canvas(), QPoint(115, 70));
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{130, 70, 200, 100}));
    QTest::mouseMove(Canvas(), QPoint(130, 80));
    // While the button is held the card is not repainted.
    EXPECT_EQ(Pixel(60, 30), QColor(255, 0, 0));
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{160, 90, 200, 100}));
    // The release records a single undo snapshot for the whole drag.
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, QPoint(130, 80));
    EXPECT_EQ(gUndoPosition, undoBefore + 1);
    EXPECT_EQ(Pixel(60, 30), QColor(255, 255, 255)); // old place cleared
    EXPECT_EQ(Pixel(170, 90), QColor(255, 0, 0));    // drawn at the new place
    // The new rectangle 160,90 of size 200x100 lies at canvas 80,45 with size 100x50, so grip 标签9
    // sits at its bottom-right corner, 180,95.
    EXPECT_EQ(GripPos("标签9"), CanvasOrigin(*window) + QPoint(80 + 100, 45 + 50));

    // Moves without the button held do not drag.
    QTest::mouseMove(Canvas(), QPoint(200, 200));
    EXPECT_EQ(ElementAt(1).Rect.Left, 160);

    // Ctrl+Z goes back to the snapshot taken before the drag and clears the selection. Ctrl+Y then
    // brings back the moved position.
    QTest::keyClick(Canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gUndoPosition, undoBefore);
    EXPECT_EQ(ElementAt(1).Rect, kBox.Rect);
    EXPECT_EQ(gSelectedElement, 0);
    EXPECT_EQ(Pixel(60, 30), QColor(255, 0, 0));
    EXPECT_EQ(Pixel(170, 90), QColor(255, 255, 255));
    QTest::keyClick(Canvas(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(ElementAt(1).Rect.Left, 160);
}

TEST_F(DesignerTest, ClickWithoutMovingRecordsOneSnapshot)
{
    Open({kBox});
    const int undoBefore = gUndoPosition;
    // A press and release with no move between them still pushes one snapshot, and the rectangle
    // is left unchanged.
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(gUndoPosition, undoBefore + 1);
    EXPECT_EQ(ElementAt(1).Rect, kBox.Rect);
}

TEST_F(DesignerTest, GripsFollowEveryThirdMove)
{
    Open({kBox});
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, QPoint(100, 60));
    const QPoint start = GripPos("标签6");
    // Grips are placed again only on every third move. After two moves they stay put, and after
    // the third they have shifted by the pointer's full 6 pixels.
    QTest::mouseMove(Canvas(), QPoint(102, 60));
    QTest::mouseMove(Canvas(), QPoint(104, 60));
    EXPECT_EQ(GripPos("标签6"), start);
    QTest::mouseMove(Canvas(), QPoint(106, 60));
    EXPECT_EQ(GripPos("标签6"), start + QPoint(6, 0));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, QPoint(106, 60));
}

TEST_F(DesignerTest, DragEndsWhereThePointerLeftTheCanvas)
{
    Open({kBox});
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, QPoint(100, 60));
    QTest::mouseMove(Canvas(), QPoint(110, 60));
    // Once the pointer leaves the canvas, the drag stops at the last point inside it. That point
    // is 10 pixels from the press, or 20 units, so Left becomes 120. Moves back onto the canvas do
    // not resume the drag.
    QTest::mouseMove(Canvas(), QPoint(460, 60)); // beyond the 450-pixel canvas
    EXPECT_EQ(ElementAt(1).Rect.Left, 120);
    EXPECT_EQ(Pixel(70, 30), QColor(255, 0, 0));
    QTest::mouseMove(Canvas(), QPoint(300, 60));
    EXPECT_EQ(ElementAt(1).Rect.Left, 120);
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, QPoint(300, 60));
}

TEST_F(DesignerTest, RightReleaseOnTheSelectionOpensTheProcessingMenu)
{
    Open({kBox, Box(400, 300, 100, 100)});
    auto* menu = window->findChild<QMenu*>(QStringLiteral("处理菜单"));
    ASSERT_NE(menu, nullptr);
    // A right click only opens the menu when it lands on the selected element. Canvas 220,170 is
    // card 440,340, inside the second box, and a right click there does not change the selection.
    QTest::mouseClick(Canvas(), Qt::RightButton, {}, QPoint(100, 60));
    EXPECT_FALSE(menu->isVisible()); // nothing selected yet
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(100, 60));
    QTest::mouseClick(Canvas(), Qt::RightButton, {}, QPoint(220, 170)); // the other element
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(gSelectedElement, 1);
    QTest::mouseClick(Canvas(), Qt::RightButton, {}, QPoint(100, 60));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

class KeyTest : public DesignerTest {
protected:
    // Sends the key event straight to the canvas, with the modifiers and auto-repeat flag given by
    // the caller.
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers mods = {}, bool repeat = false)
    {
        QKeyEvent event(type, key, mods, QString(), repeat);
        QApplication::sendEvent(Canvas(), &event);
    }
};

TEST_F(KeyTest, HeldDownMovesTwelveUnitsOnTheRealRelease)
{
    // At zoom 100, canvas 150,100 is card 150,100, inside kBox.
    Open({kBox}, 100);
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(150, 100));
    const int undoBefore = gUndoPosition;
    Key(QEvent::KeyPress, Qt::Key_Down);
    // One real press plus 11 auto-repeat pairs counts 12 key-downs. Nothing moves until the final
    // release without the repeat flag, which moves Top from 50 to 62 and records one snapshot.
    for (int i = 0; i < 11; ++i) {
        Key(QEvent::KeyRelease, Qt::Key_Down, {}, true); // X11 auto-repeat pair
        Key(QEvent::KeyPress, Qt::Key_Down, {}, true);
    }
    EXPECT_EQ(ElementAt(1).Rect.Top, 50);
    Key(QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{100, 62, 200, 100}));
    EXPECT_EQ(gUndoPosition, undoBefore + 1);
    // The new top is 62, so pixel row 55 is white again, while row 161 is still inside the box,
    // whose bottom is now 162.
    EXPECT_EQ(Pixel(150, 55), QColor(255, 255, 255));
    EXPECT_EQ(Pixel(150, 161), QColor(255, 0, 0));
    EXPECT_EQ(GripPos("标签7").y(), CanvasOrigin(*window).y() + 162);
}

TEST_F(KeyTest, TapsNudgeOneUnitAtAnyZoomAndCountEveryKey)
{
    Open({Box(0, 10, 20, 20)});
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(5, 10));
    // Even at zoom 50 a single tap moves the element by one card unit, not by one canvas pixel.
    QTest::keyClick(Canvas(), Qt::Key_Right);
    EXPECT_EQ(ElementAt(1).Rect.Left, 1);
    // Shift's own key-downs count too; tapping Left then moves by all of them.
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, true);
    Key(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    Key(QEvent::KeyRelease, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(ElementAt(1).Rect.Left, -2);
    // Releasing Ctrl after Ctrl+C resets the count and moves nothing.
    Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    Key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    Key(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier);
    Key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_EQ(ElementAt(1).Rect.Left, -2);
    QTest::keyClick(Canvas(), Qt::Key_Right); // one unit: the Ctrl+C keys no longer count
    EXPECT_EQ(ElementAt(1).Rect.Left, -1);
    // Losing the focus between key-down and key-up discards the count.
    Key(QEvent::KeyPress, Qt::Key_Up);
    Key(QEvent::KeyPress, Qt::Key_Up, {}, true);
    Child("组合框1")->setFocus();
    Canvas()->setFocus();
    Key(QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_EQ(ElementAt(1).Rect.Top, 10);
    QTest::keyClick(Canvas(), Qt::Key_Up);
    EXPECT_EQ(ElementAt(1).Rect.Top, 9);
}

TEST_F(KeyTest, DeleteClearsTheSelectionAndWhitensTheArea)
{
    // A green box covers the whole 900x550 card underneath kBox, so the click selects element 2,
    // the topmost. Shift+Delete deletes just as Delete does.
    Open({Box(0, 0, 900, 550, 0x00FF00), kBox});
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(100, 60));
    ASSERT_EQ(gSelectedElement, 2);
    const int undoBefore = gUndoPosition;
    QTest::keyClick(Canvas(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_EQ(gSelectedElement, 0);
    EXPECT_EQ(gUndoPosition, undoBefore + 1);
    EXPECT_FALSE(Child("标签6")->isVisible());
    EXPECT_TRUE(Child("画板遮蔽")->isVisible());
    // Canvas 100,50 is card 200,100. It lay inside kBox and now shows the green box that was
    // underneath.
    EXPECT_EQ(Pixel(100, 50), QColor(0, 255, 0)); // the element below shows again
    QTest::keyClick(Canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ElementCount(), 2);
    EXPECT_EQ(Pixel(100, 50), QColor(255, 0, 0));
    // Ctrl+Shift+Z is not undo.
    QTest::keyClick(Canvas(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ElementCount(), 2);
}

TEST_F(KeyTest, DeletingTheOnlyElementLeavesWhite)
{
    Open({kBox});
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(100, 60));
    QTest::keyClick(Canvas(), Qt::Key_Delete);
    EXPECT_TRUE(gElements.empty());
    EXPECT_EQ(Pixel(100, 50), QColor(255, 255, 255));
}

TEST_F(KeyTest, CopyAndPastePlaceCopiesAtTheCorner)
{
    Open({Box(120, 80, 40, 40)});
    // Ctrl+V with nothing copied adds nothing. Canvas 70,50 is card 140,100, inside the box at
    // 120..160 by 80..120.
    QTest::keyClick(Canvas(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ElementCount(), 1); // nothing copied yet
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(70, 50));
    const int undoBefore = gUndoPosition;
    QTest::keyClick(Canvas(), Qt::Key_C, Qt::ControlModifier);
    // Each paste adds a copy at card 0,0, records its own snapshot and selects that copy.
    QTest::keyClick(Canvas(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(Canvas(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(ElementCount(), 3);
    EXPECT_EQ(ElementAt(3).Rect, (CardRect{0, 0, 40, 40}));
    EXPECT_EQ(gSelectedElement, 3);
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{120, 80, 40, 40}));
    EXPECT_EQ(gUndoPosition, undoBefore + 2);
    EXPECT_EQ(Pixel(5, 5), QColor(255, 0, 0));
}

TEST_F(KeyTest, APastedCopyMovedByKeysLeavesNoGhostBehind)
{
    // At zoom 100, the copy pasted at 0,0 shows at pixel 20,5. After the 12-unit held move it lies
    // at 0,12, and its first area must be painted white again.
    Open({Box(200, 160, 40, 40)}, 100);
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(220, 180));
    QTest::keyClick(Canvas(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(Canvas(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(gSelectedElement, 2);
    EXPECT_EQ(Pixel(20, 5), QColor(255, 0, 0));
    Key(QEvent::KeyPress, Qt::Key_Down);
    for (int i = 0; i < 11; ++i) {
        Key(QEvent::KeyRelease, Qt::Key_Down, {}, true);
        Key(QEvent::KeyPress, Qt::Key_Down, {}, true);
    }
    Key(QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_EQ(ElementAt(2).Rect, (CardRect{0, 12, 40, 40}));
    EXPECT_EQ(Pixel(20, 5), QColor(255, 255, 255)); // where the copy was pasted
    EXPECT_EQ(Pixel(20, 50), QColor(255, 0, 0));
    EXPECT_EQ(Pixel(220, 180), QColor(255, 0, 0)); // the original
}

TEST_F(KeyTest, DeletingDuringADragEndsIt)
{
    Open({kBox, Box(400, 300, 100, 100)});
    // Deleting while the press is still held removes element 1. The move and release that follow
    // record nothing and leave the other box where it is.
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, QPoint(100, 60));
    QTest::keyClick(Canvas(), Qt::Key_Delete);
    const int undoAfterDelete = gUndoPosition;
    QTest::mouseMove(Canvas(), QPoint(120, 70));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, QPoint(120, 70));
    EXPECT_EQ(gUndoPosition, undoAfterDelete);
    ASSERT_EQ(ElementCount(), 1);
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{400, 300, 100, 100}));
}

TEST_F(DesignerTest, RulerMarksFollowThePointer)
{
    Open({});
    // The cursor is placed on the canvas before TrackRulerCursor is called. The ruler marks 标签18
    // and 标签19 must then line up with it on 横尺 and 纵尺.
    const QPoint onCanvas = Canvas()->mapToGlobal(QPoint(40, 30));
    QCursor::setPos(onCanvas);
    window->TrackRulerCursor();
    EXPECT_EQ(Child("标签18")->x(), Child("横尺")->mapFromGlobal(onCanvas).x());
    EXPECT_EQ(Child("标签19")->y(), Child("纵尺")->mapFromGlobal(onCanvas).y());
}

TEST_F(DesignerTest, DraggingPastTheCardEdgeKeepsTheCardIntact)
{
    Open({Box(0, 0, 100, 100), Box(800, 450, 100, 100, 0x00FF00)});
    // The press is at card 90,90. Two moves of 15 pixels each make -60 units, so Left becomes -60.
    // The part of the box still on the card spans card 0..40, which is canvas 0..20.
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, QPoint(45, 45));
    QTest::mouseMove(Canvas(), QPoint(30, 45));
    QTest::mouseMove(Canvas(), QPoint(15, 45));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, QPoint(15, 45));
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{-60, 0, 100, 100}));
    EXPECT_EQ(Pixel(0, 10), QColor(255, 0, 0));
    EXPECT_EQ(Pixel(19, 10), QColor(255, 0, 0));
    EXPECT_EQ(Pixel(21, 10), QColor(255, 255, 255));
    // Canvas 449,274 is card 898,548, inside the green box.
    EXPECT_EQ(Pixel(449, 274), QColor(0, 255, 0)); // the far corner is untouched
}

namespace {

// Canvas pixels that differ visibly between two pictures of the same size, as "x,y".
QStringList VisibleDifferences(const QImage& a, const QImage& b)
{
    // Uses a's size for both pictures. A pixel counts only when some channel differs by more than
    // 24.
    QStringList differ;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 24 || std::abs(p.green() - q.green()) > 24 ||
                std::abs(p.blue() - q.blue()) > 24)
                differ << QStringLiteral("%1,%2").arg(x).arg(y);
        }
    }
    return differ;
}

} // namespace

// The test parameter is the zoom percent.
class NoSpecks : public DesignerTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoSpecks, AfterDragsAndNudges)
{
    const int zoom = GetParam();
    // Odd card values do not fall on whole canvas pixels below zoom 100.
    CardElement text = Box(101, 51, 161, 47, 0x808000);
    text.Kind = kKindText;
    text.Content = QStringLiteral("陈思语");
    text.FontName = QStringLiteral("宋体");
    text.FontSize = 24;
    text.FontStyle = QStringLiteral("粗体");
    Open({Box(301, 203, 151, 77), text}, zoom);
    // Card 150,70, scaled to the zoom, falls inside the text element (101..262 by 51..98).
    const QPoint inText(int(150 * zoom / 100.0), int(70 * zoom / 100.0));
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, inText);
    QTest::mouseMove(Canvas(), inText + QPoint(20, 17));
    QTest::mouseMove(Canvas(), inText + QPoint(41, 33));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, inText + QPoint(41, 33));
    QTest::keyClick(Canvas(), Qt::Key_Right);
    // Card 320,220 falls in the lower box (301..452 by 203..280). This selects element 1, and the
    // Up tap then nudges it.
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(int(320 * zoom / 100.0), int(220 * zoom / 100.0)));
    QTest::keyClick(Canvas(), Qt::Key_Up);
    ASSERT_EQ(gSelectedElement, 1);
    // A copy is taken so the redraw below cannot change the pixels being compared.
    const QImage edited = CanvasPicture(*window).copy();
    RedrawWholeCard();
    const QStringList differ = VisibleDifferences(edited, CanvasPicture(*window));
    EXPECT_TRUE(differ.isEmpty()) << differ.size() << " pixels, first at " << differ.value(0).toStdString();
}

// Each instance is named after its zoom, for example Zoom75.
INSTANTIATE_TEST_SUITE_P(Zooms, NoSpecks, ::testing::Values(50, 75, 90),
                         [](const ::testing::TestParamInfo<int>& info) { return "Zoom" + std::to_string(info.param); });
