// Copy, paste, delete, restack, undo and redo from the tool strip, and the
// alignments of the processing menu, on the real designer window.
#include "designerfixture.h"

#include <QAction>

#include "document/repaint.h"
#include <QMenu>

namespace {

// These are the pixel colours expected on the canvas. Element colours keep red in the low byte, so
// Box colour 0x0000FF draws kRed and 0xFF0000 draws kBlue.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

class CommandTest : public DesignerTest {
protected:
    // Press clicks a tool-strip button and Select clicks the canvas at a screen point. Align
    // triggers a menu action found by object name, and its ASSERT only returns from the helper.
    void Press(const char* button) { QTest::mouseClick(Child<QAbstractButton>(button), Qt::LeftButton); }
    void Select(QPoint canvasPoint) { QTest::mouseClick(Canvas(), Qt::LeftButton, {}, canvasPoint); }
    void Align(const char* item)
    {
        auto* action = window->findChild<QAction*>(QString::fromUtf8(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
};

} // namespace

TEST_F(CommandTest, PastedCopiesGoToTheCornerAndTheNextEditActsOnTheLastOne)
{
    // At zoom 100, screen pixels equal card units. The first paste comes before any copy and adds
    // nothing.
    Open({Box(0, 0, 900, 550, 0x00FF00), Box(120, 80, 40, 40)}, 100);
    Press("超级按钮23");
    EXPECT_EQ(ElementCount(), 2); // nothing copied yet
    // (140,100) lies inside the small box at (120,80,40,40), not just on the green background.
    Select({140, 100});
    const int undoBefore = gUndoPosition;
    Press("超级按钮9");
    EXPECT_EQ(gUndoPosition, undoBefore); // copying records nothing
    // Each paste puts a 40 by 40 copy at the card's corner (0,0), selects it and records one undo
    // step.
    Press("超级按钮23");
    Press("超级按钮23");
    ASSERT_EQ(ElementCount(), 4);
    EXPECT_EQ(ElementAt(3).Rect, (CardRect{0, 0, 40, 40}));
    EXPECT_EQ(ElementAt(4).Rect, (CardRect{0, 0, 40, 40}));
    EXPECT_EQ(ElementAt(2).Rect, (CardRect{120, 80, 40, 40}));
    EXPECT_EQ(gSelectedElement, 4);
    EXPECT_EQ(gUndoPosition, undoBefore + 2);
    EXPECT_EQ(gLastSelectionRect, (CardRect{0, 0, 40, 40}));
    // Grip 标签9 sits at the selection's bottom-right corner, (40,40) on the canvas.
    EXPECT_EQ(GripPos("标签9"), CanvasOrigin(*window) + QPoint(40, 40));
    EXPECT_EQ(Pixel(20, 20), kRed);
    // Right-aligning moves the top copy alone; the one below stays at the corner.
    Align("右对齐");
    // Right alignment on the 900-unit card gives 900 - 40 = 860.
    EXPECT_EQ(ElementAt(4).Rect, (CardRect{860, 0, 40, 40}));
    EXPECT_EQ(ElementAt(3).Rect, (CardRect{0, 0, 40, 40}));
    EXPECT_EQ(Pixel(880, 20), kRed);
    EXPECT_EQ(Pixel(20, 20), kRed);
}

TEST_F(CommandTest, DeletingTheOnlyElementLeavesWhiteAndOneUndoBringsItBack)
{
    // (100,50) lies inside the box on screen, so it both selects the box and later reads its
    // colour.
    Open({Box(100, 50, 200, 100)});
    Select({100, 50});
    ASSERT_TRUE(Child("标签6")->isVisible());
    Press("超级按钮13");
    EXPECT_TRUE(gElements.empty());
    EXPECT_EQ(gSelectedElement, 0);
    EXPECT_FALSE(Child("标签6")->isVisible());
    EXPECT_EQ(Pixel(100, 50), kWhite);
    Press("超级按钮15");
    ASSERT_EQ(ElementCount(), 1);
    EXPECT_EQ(Pixel(100, 50), kRed);
}

TEST_F(CommandTest, RestackingStepsOnceAndTakesTwoUndos)
{
    // Three overlapping boxes: red at the bottom, green, blue on top.
    Open({Box(0, 0, 300, 300, 0x0000FF), Box(100, 100, 300, 300, 0x00FF00), Box(200, 200, 300, 300, 0xFF0000)}, 100);
    // Only the bottom box covers (50,50).
    Select({50, 50});
    ASSERT_EQ(gSelectedElement, 1);
    const int atBottom = gUndoPosition;
    // Moving down from the bottom, or up from the top, leaves the order and the undo position as
    // they were.
    Press("超级按钮10"); // down at the bottom: nothing
    EXPECT_EQ(gSelectedElement, 1);
    EXPECT_EQ(gUndoPosition, atBottom);

    Select({450, 450});
    ASSERT_EQ(gSelectedElement, 3);
    const int start = gUndoPosition;
    Press("超级按钮11"); // up at the top: nothing
    EXPECT_EQ(gUndoPosition, start);
    EXPECT_EQ(Pixel(250, 250), kBlue);

    // A step down swaps elements 3 and 2 and the selection follows to 2. It records two undo
    // steps: the first undo keeps the new order and the second restores the old one.
    Press("超级按钮10"); // 3 of 3 goes below the green one
    EXPECT_EQ(gSelectedElement, 2);
    EXPECT_EQ(ElementAt(2).Colour, 0xFF0000);
    EXPECT_EQ(gUndoPosition, start + 2);
    // (250,250) is under all three boxes, so it shows whichever box is now on top, while only the
    // blue box covers (450,450).
    EXPECT_EQ(Pixel(250, 250), kGreen);
    EXPECT_EQ(Pixel(450, 450), kBlue);

    Press("超级按钮15");
    EXPECT_EQ(ElementAt(3).Colour, 0x00FF00); // one undo: still the restacked order
    EXPECT_EQ(Pixel(250, 250), kGreen);
    Press("超级按钮15");
    EXPECT_EQ(ElementAt(3).Colour, 0xFF0000);
    EXPECT_EQ(Pixel(250, 250), kBlue);

    Select({50, 50});
    ASSERT_EQ(gSelectedElement, 1);
    EXPECT_EQ(Pixel(150, 150), kGreen);
    const int beforeUp = gUndoPosition;
    Press("超级按钮11"); // the red one goes above the green one
    EXPECT_EQ(gSelectedElement, 2);
    EXPECT_EQ(ElementAt(2).Colour, 0x0000FF);
    EXPECT_EQ(gUndoPosition, beforeUp + 2);
    // Only the red and green boxes cover (150,150), so it turns red once red is above green.
    EXPECT_EQ(Pixel(150, 150), kRed);
    EXPECT_EQ(Pixel(250, 250), kBlue);
}

TEST_F(CommandTest, UndoAndRedoWalkTheEditsAndANewEditEndsRedo)
{
    Open({Box(100, 100, 100, 100)}, 100);
    Select({150, 150}); // a press and release on the element records its place
    const int first = gUndoPosition;
    // Left alignment and then top alignment give two undo steps and end at (0,0).
    Align("左对齐");
    Align("上对齐"); // the element stays selected for the second edit
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{0, 0, 100, 100}));
    EXPECT_EQ(gUndoPosition, first + 2);
    Press("超级按钮15");
    Press("超级按钮15");
    EXPECT_EQ(gUndoPosition, first);
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{100, 100, 100, 100}));
    EXPECT_EQ(Pixel(150, 150), kRed);
    EXPECT_EQ(Pixel(50, 50), kWhite);
    Press("超级按钮16");
    Press("超级按钮16");
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{0, 0, 100, 100}));
    Press("超级按钮16"); // nothing further
    EXPECT_EQ(gUndoPosition, first + 2);
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{0, 0, 100, 100}));
    EXPECT_EQ(Pixel(50, 50), kRed);
    EXPECT_EQ(Pixel(150, 150), kWhite);

    Press("超级按钮15");
    // One undo takes back only the top alignment and keeps the left one, giving (0,100).
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{0, 100, 100, 100}));
    // (50,150) lies inside the element's place (0,100,100,100) at zoom 100.
    Select({50, 150});
    Align("下对齐");
    const CardRect edited = ElementAt(1).Rect;
    const int afterEdit = gUndoPosition;
    Press("超级按钮16"); // the edit ended what could be redone
    EXPECT_EQ(ElementAt(1).Rect, edited);
    EXPECT_EQ(gUndoPosition, afterEdit);
}

TEST_F(CommandTest, AlignmentsUseTheWholeCardAtEveryZoom)
{
    // The expected values fit a 900 by 550 card with halves rounded down. For example, (900 - 301)
    // / 2 = 299, 900 - 1000 = -100, 550 - 100 = 450 and (550 - 101) / 2 = 224.
    const struct {
        const char* item;
        CardRect start;
        CardRect expected;
    } cases[] = {
        {"横向居中", {10, 10, 301, 100}, {299, 10, 301, 100}}, {"右对齐", {10, 10, 1000, 100}, {-100, 10, 1000, 100}},
        {"下对齐", {10, 10, 100, 100}, {10, 450, 100, 100}},   {"纵向居中", {10, 10, 100, 101}, {10, 224, 100, 101}},
        {"左对齐", {70, 10, 100, 100}, {0, 10, 100, 100}},     {"上对齐", {10, 70, 100, 100}, {10, 0, 100, 100}},
    };
    for (const int zoom : {75, 100}) {
        for (const auto& c : cases) {
            window.reset();
            ResetProgramState();
            // Each case starts from a fresh window and program state, so the undo and selection
            // counts begin the same.
            Open({Box(c.start.Left, c.start.Top, c.start.Width, c.start.Height)}, zoom);
            const double z = zoom / 100.0;
            // The click lands 20 pixels inside the element's top-left corner on screen. At zoom 75
            // the start (70,10) becomes (52+20, 7+20) = (72,27).
            Select({int(std::max(0, c.start.Left) * z) + 20, int(c.start.Top * z) + 20});
            ASSERT_EQ(gSelectedElement, 1);
            const int undoBefore = gUndoPosition;
            Align(c.item);
            EXPECT_EQ(ElementAt(1).Rect, c.expected) << c.item << " at zoom " << zoom;
            EXPECT_EQ(gUndoPosition, undoBefore + 1);
            EXPECT_EQ(gSelectedElement, 1);
            // The selection's last drawn place follows, so the grips sit around it ...
            EXPECT_EQ(gLastSelectionRect, c.expected);
            const CardRect s = CardRectToScreen(c.expected, zoom);
            // The top-left grip sits 6 pixels up and to the left of the element's screen rect.
            EXPECT_EQ(GripPos("标签6"), CanvasOrigin(*window) + QPoint(s.Left - 6, s.Top - 6));
            // ... and a nudge afterwards leaves nothing standing where it was aligned to.
            for (int i = 0; i < 20; ++i)
                QTest::keyPress(Canvas(), Qt::Key_Right);
            QTest::keyRelease(Canvas(), Qt::Key_Right);
            ASSERT_EQ(ElementAt(1).Rect.Left, c.expected.Left + 20);
            const QRect aligned = CardRectToCanvas(c.expected);
            // The ghost point is 3 pixels inside the aligned place, with x clamped to 0 for the
            // right alignment at -100. It must be white unless it falls within 2 pixels of the
            // element's new place, where the element itself may cover it.
            const QPoint ghost(std::max(0, aligned.left()) + 3, aligned.top() + 3);
            if (!CardRectToCanvas(ElementAt(1).Rect).adjusted(-2, -2, 2, 2).contains(ghost)) {
                EXPECT_EQ(Pixel(ghost.x(), ghost.y()), kWhite) << c.item << " at zoom " << zoom;
            }
        }
    }
}

TEST_F(CommandTest, TheProcessingMenuOffersEffectsBeforeAlignments)
{
    Open({});
    auto* menu = window->findChild<QMenu*>(QStringLiteral("处理菜单"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> top = menu->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), QStringLiteral("图像处理"));
    EXPECT_EQ(top[1]->text(), QStringLiteral("位置调整"));
    // Effects are collected depth first, with submenu items right after their parent, into one
    // comma-joined string.
    QStringList effects;
    for (QAction* a : top[0]->menu()->actions()) {
        effects << a->text();
        if (a->menu())
            for (QAction* b : a->menu()->actions())
                effects << b->text();
    }
    EXPECT_EQ(effects.join(u','), QStringLiteral("镜像处理,垂直镜像,水平镜像,亮度调节,增强亮度,减弱亮度,黑白效果"));
    QStringList alignments;
    for (QAction* a : top[1]->menu()->actions())
        alignments << a->text();
    EXPECT_EQ(alignments.join(u','), QStringLiteral("左对齐,右对齐,上对齐,下对齐,横向居中,纵向居中"));

    // The tool-strip button pops it up at the mouse, with or without a selection.
    QCursor::setPos(QPoint(100, 100));
    Press("超级按钮12");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), QCursor::pos());
    menu->hide();
}

TEST_F(CommandTest, AlignmentsWithNothingSelectedDoNothing)
{
    // Nothing is selected here, so all six alignments must leave the rect and the undo position
    // unchanged.
    Open({Box(100, 100, 100, 100)});
    const int undoBefore = gUndoPosition;
    for (const char* item : {"左对齐", "右对齐", "上对齐", "下对齐", "横向居中", "纵向居中"})
        Align(item);
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{100, 100, 100, 100}));
    EXPECT_EQ(gUndoPosition, undoBefore);
}
