// The element commands driven without a designer window: a small canvas stands in.
#include <QImage>
#include <QTest>
#include <optional>

#include "box.h"
#include "document/canvas.h"
#include "document/repaint.h"
#include "document/state.h"
#include "document/undo.h"
#include "paper/elementcommands.h"
#include "paper/state.h"
#include "scopedhook.h"
#include "testsupport.h"

namespace {

// A canvas that keeps the card picture and records what the commands ask of it.
class TestCanvas : public CardCanvas {
public:
    explicit TestCanvas(QSize size) : picture(size, QImage::Format_RGB32) { picture.fill(Qt::white); }
    QSize CanvasPixelSize() const override { return picture.size(); }
    void PaintCardPicture(const QImage& card, const QRect& target) override
    {
        PaintRegionOnCanvas(picture, card, target);
    }
    void PlaceResizeGrips(const CardRect& rect) override { gripRects << rect; }
    void LoadSelectionIntoPanel() override { ++panelLoads; }

    QImage picture;
    QList<CardRect> gripRects;
    int panelLoads = 0;
};

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kWhite(255, 255, 255);

// The 9.0 x 5.5 cm card at zoom 50 (450 x 275 canvas pixels) on a test canvas,
// drawn whole and recorded as undo position 1, as the designer opens a card.
class ElementCommandTest : public StateTest {
protected:
    void Open(const ElementVector& card)
    {
        gCardSize = kCardSize90x55;
        gZoomPercent = 50;
        gElements = card;
        onCanvas.emplace(CardCanvasHook(), &canvas);
        RedrawWholeCard();
        PushUndoSnapshot(gElements);
    }
    // Selects as a click on the element does.
    void Select(int index)
    {
        gElementList.SetSelectedElement(index, ElementAt(index));
        gLastSelectionRect = ElementAt(index).Rect;
    }
    QColor Pixel(int x, int y) const { return canvas.picture.pixelColor(x, y); }

    TestCanvas canvas{QSize(450, 275)};
    std::optional<ScopedHook<CardCanvas*>> onCanvas;
};

} // namespace

TEST_F(ElementCommandTest, PasteBeforeAnyCopyChangesNothing)
{
    Open({Box(100, 50, 200, 100)});
    Select(1);
    const int undoBefore = gUndoPosition;
    PasteElement();
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_EQ(gUndoPosition, undoBefore);
    EXPECT_EQ(Pixel(5, 5), kWhite);
}

TEST_F(ElementCommandTest, CopyAndPastePlaceACopyAtTheCornerOnTop)
{
    Open({Box(0, 0, 900, 550, 0x00FF00), Box(100, 50, 200, 100)});
    Select(2);
    const int undoBefore = gUndoPosition;
    CopySelectedElement();
    PasteElement();
    ASSERT_EQ(ElementCount(), 3);
    EXPECT_EQ(ElementAt(3).Rect, (CardRect{0, 0, 200, 100}));
    EXPECT_EQ(gSelectedElement, 3);
    EXPECT_EQ(gUndoPosition, undoBefore + 1);
    EXPECT_EQ(Pixel(5, 5), kRed); // the copy, over the green ground
    EXPECT_EQ(Pixel(99, 49), kRed);
    EXPECT_EQ(Pixel(102, 20), kGreen); // just beyond the copy
    EXPECT_EQ(Pixel(60, 30), kRed);    // the original stays
}

TEST_F(ElementCommandTest, EditingAPastedCopyLeavesTheOriginalsPixels)
{
    Open({Box(300, 200, 200, 100)});
    Select(1);
    CopySelectedElement();
    PasteElement();
    CardElement recoloured = ElementAt(2);
    recoloured.Colour = 0x00FF00;
    recoloured.Rect.Left = 20;
    CommitSelectedElement(recoloured);
    EXPECT_EQ(ElementAt(1).Colour, 0x0000FF);
    EXPECT_EQ(Pixel(160, 110), kRed); // the original, drawn as before
    EXPECT_EQ(Pixel(60, 20), kGreen); // the edited copy at its new place
    EXPECT_EQ(Pixel(5, 20), kWhite);  // where the copy was
    ASSERT_FALSE(canvas.gripRects.isEmpty());
    EXPECT_EQ(canvas.gripRects.last(), (CardRect{20, 0, 200, 100}));
    // Editing the original afterwards leaves the copy as it is.
    Select(1);
    CardElement original = ElementAt(1);
    original.Colour = 0xFF0000;
    CommitSelectedElement(original);
    EXPECT_EQ(Pixel(160, 110), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(60, 20), kGreen);
}

TEST_F(ElementCommandTest, DeleteWhitensTheAreaClearsTheSelectionAndUndoesAndRedoes)
{
    Open({Box(0, 0, 200, 550, 0x00FF00), Box(100, 50, 200, 100)});
    Select(2);
    const int loadsBefore = canvas.panelLoads;
    DeleteSelectedElement();
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_EQ(gSelectedElement, 0);
    EXPECT_GT(canvas.panelLoads, loadsBefore); // the panel and grips follow
    EXPECT_EQ(Pixel(60, 30), kGreen);          // the element below shows again
    EXPECT_EQ(Pixel(140, 60), kWhite);

    UndoEdit();
    ASSERT_EQ(ElementCount(), 2);
    EXPECT_EQ(gSelectedElement, 0);
    EXPECT_EQ(Pixel(60, 30), kRed);
    EXPECT_EQ(Pixel(140, 60), kRed);

    RedoEdit();
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_EQ(Pixel(140, 60), kWhite);
    RedoEdit(); // nothing further to redo
    EXPECT_EQ(ElementCount(), 1);
}

TEST_F(ElementCommandTest, DeleteWithoutSelectionChangesNothing)
{
    Open({Box(100, 50, 200, 100)});
    const int undoBefore = gUndoPosition;
    DeleteSelectedElement();
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_EQ(gUndoPosition, undoBefore);
    EXPECT_EQ(Pixel(60, 30), kRed);
}

TEST_F(ElementCommandTest, UndoWalksBackThroughMovesAndRedoForward)
{
    Open({Box(0, 0, 100, 100)});
    Select(1);
    for (int left : {100, 200, 300}) {
        CardElement moved = ElementAt(1);
        moved.Rect.Left = left;
        CommitSelectedElement(moved);
    }
    EXPECT_EQ(Pixel(170, 20), kRed);
    UndoEdit();
    EXPECT_EQ(ElementAt(1).Rect.Left, 200);
    EXPECT_EQ(Pixel(120, 20), kRed);
    EXPECT_EQ(Pixel(170, 20), kWhite);
    UndoEdit();
    UndoEdit();
    EXPECT_EQ(ElementAt(1).Rect.Left, 0);
    EXPECT_EQ(Pixel(20, 20), kRed);
    UndoEdit(); // the oldest snapshot stays
    EXPECT_EQ(ElementAt(1).Rect.Left, 0);
    RedoEdit();
    EXPECT_EQ(ElementAt(1).Rect.Left, 100);
    EXPECT_EQ(Pixel(70, 20), kRed);
    EXPECT_EQ(Pixel(20, 20), kWhite);
}

TEST_F(ElementCommandTest, CommitWhileThePanelIsBeingFilledIsIgnored)
{
    Open({Box(0, 0, 100, 100)});
    Select(1);
    CardElement moved = ElementAt(1);
    moved.Rect.Left = 300;
    gPanelSyncGuard = 1;
    CommitSelectedElement(moved);
    gPanelSyncGuard = 0;
    EXPECT_EQ(ElementAt(1).Rect.Left, 0);
    EXPECT_EQ(Pixel(20, 20), kRed);
}

TEST_F(ElementCommandTest, CommandsWorkWithoutAnyCanvas)
{
    Open({Box(0, 0, 100, 100)});
    onCanvas.reset();
    Select(1);
    CopySelectedElement();
    PasteElement();
    ASSERT_EQ(ElementCount(), 2);
    DeleteSelectedElement();
    EXPECT_EQ(ElementCount(), 1);
    UndoEdit();
    EXPECT_EQ(ElementCount(), 2);
    EXPECT_EQ(canvas.picture.pixelColor(20, 20), kRed); // the canvas was left alone
}

namespace {

// Pixels that differ by more than tolerance in a channel, as "x,y".
QStringList Differences(const QImage& a, const QImage& b, int tolerance)
{
    QStringList differ;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > tolerance || std::abs(p.green() - q.green()) > tolerance ||
                std::abs(p.blue() - q.blue()) > tolerance)
                differ << QStringLiteral("%1,%2").arg(x).arg(y);
        }
    return differ;
}

} // namespace

TEST_F(ElementCommandTest, RepaintedMovesMatchAWholeRedrawAtAnOddZoom)
{
    // Odd card values do not fall on whole canvas pixels at zoom 75.
    canvas.picture = QImage(675, 412, QImage::Format_RGB32);
    canvas.picture.fill(Qt::white);
    Open({Box(301, 203, 151, 77, 0x00FF00), Box(101, 51, 161, 47)});
    gZoomPercent = 75;
    RedrawWholeCard();
    Select(2);
    for (QPoint to : {QPoint(139, 97), QPoint(311, 211), QPoint(313, 213)}) {
        CardElement moved = ElementAt(2);
        moved.Rect.Left = to.x();
        moved.Rect.Top = to.y();
        CommitSelectedElement(moved);
    }
    DeleteSelectedElement();
    UndoEdit();
    const QImage edited = canvas.picture.copy();
    RedrawWholeCard();
    const QStringList differ = Differences(edited, canvas.picture, 24);
    EXPECT_TRUE(differ.isEmpty()) << differ.size() << " pixels, first at " << differ.value(0).toStdString();
}
