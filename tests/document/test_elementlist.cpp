/*
 * Tests the global element list and the card renderer, both working on shared state: gElements,
 * gSelectedElement, gCardSize, gZoomPercent, the undo snapshots and the last selection rectangle.
 * The ElementListEditing tests pin the 1-based index rules of select, append, remove and swap. The
 * CardRendering tests compare each region render with the same crop of a whole-card render, and
 * cover clipping, which elements count as touching a region, the skip index, undo recording and
 * the decoded-picture cache. FakeCanvas is installed through CardCanvasHook so the redraw
 * functions can be checked call by call. Each test sets gCardSize before rendering, because the
 * card rectangle is derived from it.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "cardpictures.h"
#include "document/canvas.h"
#include "document/picture.h"
#include "document/state.h"
#include "document/undo.h"
#include "scopedhook.h"
#include "testsupport.h"

using namespace cardtest;

namespace {

// Builds a small text element whose Content and Category both carry the name, so two elements
// built from different names never compare equal and Names() can read back their order.
CardElement Named(const QString& name)
{
    CardElement e = Text({0, 0, 10, 10}, name);
    e.Category = name;
    return e;
}

// Returns the Content of each element in vector order, which is also the stacking order, bottom
// first.
QStringList Names()
{
    QStringList names;
    for (const CardElement& e : gElements)
        names << e.Content;
    return names;
}

// Each editing test starts with elements a, b and c at 1-based positions 1 to 3.
class ElementListEditing : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        for (const char* name : {"a", "b", "c"})
            gElementList.AppendElement(Named(QString::fromLatin1(name)));
    }
};

// A card of every kind of element, several crossing the edges of the test region.
void FillMixedCard()
{
    // Four differently coloured pixels, so that any shift of the scaled picture's inner edges
    // between a whole-card render and a region render shows up as a pixel mismatch.
    QImage quarters(2, 2, QImage::Format_RGB32);
    quarters.setPixel(0, 0, qRgb(255, 0, 0));
    quarters.setPixel(1, 0, qRgb(0, 255, 0));
    quarters.setPixel(0, 1, qRgb(0, 0, 255));
    quarters.setPixel(1, 1, qRgb(255, 255, 0));
    // The elements overlap one another. For example, the rectangle spans x 50..350 and y 40..240,
    // so the region {150,100,100,100} lies inside it and cuts through the picture and the ellipse.
    gElements = {
        Shape(kKindRectangle, {50, 40, 300, 200}, 0x00CC88, 200),
        Picture({120, 60, 170, 130}, Encoded(quarters)),
        Shape(kKindEllipse, {200, 100, 150, 90}, 0xFF0000, 128),
        Shape(TriangleKind(6), {90, 150, 160, 80}, 0x0000FF),
        Text({100, 110, 100, 20}, QStringLiteral("名片 Card\r\n\r\n中文"), TextAlignment::Centre),
        Text({60, 200, 100, 20}, QStringLiteral("right\r\nx"), TextAlignment::Right),
    };
}

// Records what the renderer asks of the designer's canvas.
class FakeCanvas : public CardCanvas {
public:
    // Keeps the picture, which is in card units, together with its target, which is in canvas
    // pixels, so a test can check both the content and the zoomed placement.
    struct Paint {
        QImage picture;
        QRect target;
    };
    QSize size{450, 275};
    std::vector<Paint> paints;
    std::vector<CardRect> grips;
    // Counts LoadSelectionIntoPanel calls; a whole-card redraw is expected to make exactly one.
    int panelLoads = 0;

    QSize CanvasPixelSize() const override { return size; }
    void PaintCardPicture(const QImage& picture, const QRect& target) override { paints.push_back({picture, target}); }
    void PlaceResizeGrips(const CardRect& rect) override { grips.push_back(rect); }
    void LoadSelectionIntoPanel() override { ++panelLoads; }
};

class CardRendering : public StateTest {};

} // namespace

// Index 2 replaces the second element, which shows that indices are 1-based.
TEST_F(ElementListEditing, SelectingReplacesTheElementWithACopy)
{
    CardElement changed = Named(QStringLiteral("B"));
    gElementList.SetSelectedElement(2, changed);
    // Changing the local after the call leaves the list alone, so the list holds its own copy.
    changed.Content = QStringLiteral("later");
    EXPECT_EQ(gElementList.SelectedIndex(), 2);
    EXPECT_EQ(Names(), (QStringList{"a", "B", "c"}));

    // Index 0 replaces nothing, but the selection still becomes 0 (it was 2).
    gElementList.SetSelectedElement(0, Named(QStringLiteral("ignored")));
    EXPECT_EQ(gSelectedElement, 0);
    EXPECT_EQ(Names(), (QStringList{"a", "B", "c"}));

    // Indices past either end change neither the list nor the selection.
    gElementList.SetSelectedElement(4, Named(QStringLiteral("x")));
    gElementList.SetSelectedElement(-1, Named(QStringLiteral("x")));
    EXPECT_EQ(gSelectedElement, 0);
    EXPECT_EQ(Names(), (QStringList{"a", "B", "c"}));
}

TEST_F(ElementListEditing, AppendingPutsACopyOnTopAndKeepsTheSelection)
{
    gSelectedElement = 1;
    gElementList.AppendElement(Named(QStringLiteral("d")));
    EXPECT_EQ(Names(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(gSelectedElement, 1);
    // The appended element is the last one in the vector, so it is drawn on top, and
    // CopyLastElement returns it.
    EXPECT_EQ(gElementList.CopyLastElement(), Named(QStringLiteral("d")));
}

TEST_F(ElementListEditing, RemovingFollowsItsIndexRules)
{
    struct Case {
        int index;
        QStringList after;
        int selectionAfter;
    };
    // The selection starts at 2 in every case. Index 4 is past the 3 elements, so even the
    // selection stays. Indices 0 and -3 only clear the selection. Removing 2 or 3 removes that
    // element and also clears the selection, whichever element was selected.
    const Case cases[] = {
        {4, {"a", "b", "c"}, 2}, // beyond the list: nothing changes
        {0, {"a", "b", "c"}, 0}, // only the selection clears
        {-3, {"a", "b", "c"}, 0}, {2, {"a", "c"}, 0}, {3, {"a", "b"}, 0},
    };
    // Kept so each case restarts from a, b, c.
    const ElementVector start = gElements;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        gElements = start;
        gSelectedElement = 2;
        gElementList.RemoveElement(c.index);
        EXPECT_EQ(Names(), c.after);
        EXPECT_EQ(gSelectedElement, c.selectionAfter);
    }
    // On an empty list the removal is ignored entirely, so the selection stays 2, and
    // CopyLastElement falls back to a default element.
    gElements.clear();
    gSelectedElement = 2;
    gElementList.RemoveElement(1);
    EXPECT_EQ(gSelectedElement, 2);
    EXPECT_EQ(gElementList.CopyLastElement(), CardElement());
}

TEST_F(ElementListEditing, SwappingMovesTheElementAndSelectsItsNewPlace)
{
    // The elements at 3 and 2 change places, and the selection follows the element to its new
    // position 2.
    gElementList.SwapElements(3, 2);
    EXPECT_EQ(Names(), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(gSelectedElement, 2);
    // An out-of-range index (4) or index 0 makes the swap a no-op, and the selection is kept.
    gElementList.SwapElements(2, 4);
    gElementList.SwapElements(0, 1);
    EXPECT_EQ(Names(), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(gSelectedElement, 2);
}

// Card sizes map to card units at ten per millimetre; for example, 90x55 mm gives a 900x550
// rectangle. The rendered picture has exactly that size.
TEST_F(CardRendering, WholeCardSizeComesFromTheCardSize)
{
    struct Case {
        const QString& size;
        CardRect rect;
    };
    const Case cases[] = {
        {kCardSize90x55, {0, 0, 900, 550}}, {kCardSize90x54, {0, 0, 900, 540}}, {kCardSize55x90, {0, 0, 550, 900}}};
    for (const Case& c : cases) {
        gCardSize = c.size;
        EXPECT_EQ(WholeCardRect(), c.rect);
        EXPECT_EQ(gElementList.RenderCard(WholeCardRect()).size(), QSize(c.rect.Width, c.rect.Height));
    }
    // An unrecognised size string gives an empty rectangle.
    gCardSize = QStringLiteral("9*5");
    EXPECT_EQ(WholeCardRect(), CardRect());
}

TEST_F(CardRendering, AnEmptyCardIsWhite)
{
    gCardSize = kCardSize90x55;
    const QImage card = gElementList.RenderCard(WholeCardRect());
    EXPECT_EQ(card, WhiteCard(900, 550));
}

// A region must render pixel for pixel like the same crop of the whole card. The 1x1 region and
// the regions crossing shape edges catch off-by-one scaling or offset errors.
TEST_F(CardRendering, RegionEqualsTheSameCropOfTheWholeCard)
{
    gCardSize = kCardSize90x55;
    FillMixedCard();
    const QImage whole = gElementList.RenderCard(WholeCardRect());
    const CardRect regions[] = {{150, 100, 100, 100}, {0, 0, 900, 550}, {210, 120, 1, 1}, {340, 230, 40, 30}};
    for (const CardRect& r : regions) {
        SCOPED_TRACE(testing::Message() << r.Left << "," << r.Top << " " << r.Width << "x" << r.Height);
        CardRect actual;
        // The third argument receives the rectangle actually drawn. Every region here lies on the
        // card, so it comes back unchanged.
        const QImage region = gElementList.RenderRegion(r, 0, &actual);
        EXPECT_EQ(actual, r);
        EXPECT_EQ(region, whole.copy(r.Left, r.Top, r.Width, r.Height));
    }
}

TEST_F(CardRendering, RegionsAreClippedToTheCard)
{
    gCardSize = kCardSize90x55;
    FillMixedCard();
    const QImage whole = gElementList.RenderCard(WholeCardRect());
    struct Case {
        CardRect region;
        CardRect actual;
    };
    // The clipped rectangle keeps the region's far edges. For {-20,-10,100,100}, the right edge is
    // -20+100 = 80 and the bottom is -10+100 = 90, giving {0,0,80,90}. At 850,500 only 900-850 =
    // 50 and 550-500 = 50 units remain.
    const Case cases[] = {
        {{-20, -10, 100, 100}, {0, 0, 80, 90}},
        {{850, 500, 100000, 100000}, {850, 500, 50, 50}},
        {{0, 0, 100000, 100000}, {0, 0, 900, 550}},
    };
    for (const Case& c : cases) {
        CardRect actual;
        const QImage region = gElementList.RenderRegion(c.region, 0, &actual);
        EXPECT_EQ(actual, c.actual);
        EXPECT_EQ(region, whole.copy(c.actual.Left, c.actual.Top, c.actual.Width, c.actual.Height));
    }
    EXPECT_EQ(gElementList.RenderCard({0, 0, 100000, 100000}).size(), QSize(900, 550));

    // Nothing of the region on the card, or no area at all: a null picture.
    for (const CardRect r :
         {CardRect{900, 0, 50, 50}, CardRect{-60, 10, 50, 50}, CardRect{10, 10, 0, 50}, CardRect{10, 10, 50, -5}}) {
        // Preset to a non-empty value so the test shows it is overwritten with a zero-area result.
        // The cases are: x = 900 lies past the last column, -60+50 = -10 ends left of the card,
        // and a zero width or a negative height gives no area.
        CardRect actual{1, 1, 1, 1};
        EXPECT_TRUE(gElementList.RenderRegion(r, 0, &actual).isNull());
        EXPECT_EQ(actual.Width * actual.Height, 0);
    }
    EXPECT_TRUE(gElementList.RenderCard({0, 0, 0, 550}).isNull());
}

// Whether an element is drawn into a region depends on its box, not its ink, and a shared edge
// counts as touching. The box ends at 50, so a region starting at 50 draws the text, while one
// starting at 51 stays blank even though the ink reaches past 60.
TEST_F(CardRendering, TouchingTheRegionCountsEdgesIncluded)
{
    gCardSize = kCardSize90x55;
    // A text writes past its box: its box ends at x = 50, its line runs further.
    gElements = {Text({0, 0, 50, 20}, QStringLiteral("WWWWWWWWWWWW"), TextAlignment::Left, QStringLiteral("宋体"), 12)};
    const QImage whole = gElementList.RenderCard(WholeCardRect());
    // Proves the ink really extends beyond 60, so the blank result at 51 comes from the box test
    // and not from a lack of ink.
    ASSERT_GT(InkBox(whole).right(), 60);
    EXPECT_FALSE(InkBox(gElementList.RenderRegion({50, 0, 40, 20}, 0)).isEmpty()); // touching
    EXPECT_TRUE(InkBox(gElementList.RenderRegion({51, 0, 40, 20}, 0)).isEmpty());  // apart
    // Vertically the same: box bottom at 20.
    gElements[0].Rect = {0, -20, 200, 20};
    gElements[0].Content = QStringLiteral("W\r\nW\r\nW");
    EXPECT_FALSE(InkBox(gElementList.RenderRegion({0, 0, 40, 40}, 0)).isEmpty());
    EXPECT_TRUE(InkBox(gElementList.RenderRegion({0, 1, 40, 40}, 0)).isEmpty());
}

// The box spans x -60 to -10. The region {-10,0,40,20} touches it before clipping, while the
// clipped part {0,0,30,20} would not. Testing the clipped rectangle would drop the element and
// lose the ink that lies on the card.
TEST_F(CardRendering, TouchingIsTestedAgainstTheRegionBeforeClipping)
{
    gCardSize = kCardSize90x55;
    // A box left of the card whose line runs on onto it.
    gElements = {
        Text({-60, 0, 50, 20}, QStringLiteral("WWWWWWWWWWWW"), TextAlignment::Left, QStringLiteral("宋体"), 12)};
    const QImage whole = gElementList.RenderCard(WholeCardRect());
    ASSERT_FALSE(InkBox(whole.copy(0, 0, 30, 20)).isEmpty());
    // The region's left edge meets the box's right edge: the element is drawn, and the
    // part of the region on the card shows what the whole card shows there.
    CardRect actual;
    const QImage touching = gElementList.RenderRegion({-10, 0, 40, 20}, 0, &actual);
    EXPECT_EQ(actual, (CardRect{0, 0, 30, 20}));
    EXPECT_EQ(touching, whole.copy(0, 0, 30, 20));
    // One unit further right the region no longer touches the box.
    EXPECT_TRUE(InkBox(gElementList.RenderRegion({-9, 0, 40, 20}, 0)).isEmpty());
}

// 4 << 20 bytes is 4 MiB per picture. After 40 more distinct ones (160 MiB), the first array must
// no longer be shared with the renderer's cache.
TEST_F(CardRendering, DecodedPicturesHoldOnlyABoundedAmountOfBytes)
{
    gCardSize = kCardSize90x55;
    // Pictures that do not decode, each of 4 MiB, as damaged files could bring in
    // one after another: the renderer may keep some of them, not all of them.
    const qsizetype size = qsizetype(4) << 20;
    QByteArray first(size, 'x');
    gElements = {Picture({0, 0, 10, 10}, first)};
    gElementList.RenderRegion({0, 0, 10, 10}, 0);
    for (int i = 0; i < 40; ++i) {
        // The fill byte cycles through 20 values, so each round brings bytes unlike the previous
        // round's.
        gElements = {Picture({0, 0, 10, 10}, QByteArray(size, char(1 + i % 20)))};
        // A picture that does not decode draws nothing and leaves the region white.
        EXPECT_EQ(gElementList.RenderRegion({0, 0, 10, 10}, 0), WhiteCard(10, 10));
    }
    gElements.clear();
    // isDetached is true only when no other QByteArray still shares first's data.
    EXPECT_TRUE(first.isDetached()) << "the first bytes are still held after 160 MiB more";
}

// Shape colours are given as 0xBBGGRR. So 0x0000FF draws red (read back as 0xFF0000), and 0xFF0000
// draws blue.
TEST_F(CardRendering, SkipIndexLeavesOutOneElement)
{
    gCardSize = kCardSize90x55;
    gElements = {Shape(kKindRectangle, {0, 0, 20, 20}, 0x0000FF), Shape(kKindRectangle, {10, 0, 20, 20}, 0xFF0000)};
    // Skip index 2 leaves out the second element, leaving only the red square over x 0..20. Skip
    // index 1 leaves only the blue one over x 10..30.
    const QImage without2 = gElementList.RenderRegion({0, 0, 40, 20}, 2);
    EXPECT_EQ(Rgb(without2, 15, 5), 0xFF0000u);
    EXPECT_EQ(Rgb(without2, 25, 5), 0xFFFFFFu);
    const QImage without1 = gElementList.RenderRegion({0, 0, 40, 20}, 1);
    EXPECT_EQ(Rgb(without1, 5, 5), 0xFFFFFFu);
    EXPECT_EQ(Rgb(without1, 15, 5), 0x0000FFu);
}

// Skip 0, a positive skip and RenderCard all leave gUndoPosition at 0. Only -1 pushes a snapshot
// equal to the current elements.
TEST_F(CardRendering, OnlySkipIndexMinusOneRecordsAnUndoSnapshot)
{
    gCardSize = kCardSize90x55;
    FillMixedCard();
    gElementList.RenderRegion({0, 0, 50, 50}, 0);
    gElementList.RenderRegion({0, 0, 50, 50}, 2);
    gElementList.RenderCard(WholeCardRect());
    EXPECT_EQ(gUndoPosition, 0);
    gElementList.RenderRegion({0, 0, 50, 50}, -1);
    EXPECT_EQ(gUndoPosition, 1);
    EXPECT_EQ(gUndoSnapshots[0], gElements);
    // Even a region wholly off the card records the change (an element deleted there).
    gElementList.RenderRegion({2000, 2000, 50, 50}, -1);
    EXPECT_EQ(gUndoPosition, 2);
}

// The unknown kind is passed over and drawing continues: the first square shows red, the third
// shows blue, and the 40x40 unknown shape leaves 5,30 white.
TEST_F(CardRendering, UnknownKindsAreSkippedAndTheCardStays)
{
    gCardSize = kCardSize90x55;
    gElements = {Shape(kKindRectangle, {0, 0, 20, 20}, 0x0000FF), Shape(QStringLiteral("星形"), {0, 0, 40, 40}, 0),
                 Shape(kKindRectangle, {20, 0, 20, 20}, 0xFF0000)};
    const QImage card = gElementList.RenderCard(WholeCardRect());
    EXPECT_EQ(Rgb(card, 5, 5), 0xFF0000u);
    EXPECT_EQ(Rgb(card, 25, 5), 0x0000FFu);
    EXPECT_EQ(Rgb(card, 5, 30), 0xFFFFFFu);
}

// The first rectangle covers x 0..99. Pixel 99 is red and pixel 100 is white, so the thirty later
// elements did not blur or shift that edge.
TEST_F(CardRendering, ManyElementsPassTheCardWithoutLoss)
{
    gCardSize = kCardSize90x55;
    // A sharp edge under thirty further elements stays exactly as drawn.
    gElements = {Shape(kKindRectangle, {0, 0, 100, 100}, 0x0000FF)};
    for (int i = 0; i < 30; ++i)
        gElements.push_back(Shape(kKindRectangle, {500 + i, 300, 1, 1}, 0x00FF00));
    const QImage card = gElementList.RenderCard(WholeCardRect());
    EXPECT_EQ(card.copy(0, 0, 120, 120), gElementList.RenderRegion({0, 0, 120, 120}, 0));
    EXPECT_EQ(Rgb(card, 99, 99), 0xFF0000u);
    EXPECT_EQ(Rgb(card, 100, 99), 0xFFFFFFu);
}

// Same-sized bytes overwritten in place must be drawn anew, so a matching size alone does not
// bring back the earlier decoded picture.
TEST_F(CardRendering, ChangedPictureBytesDrawTheNewPicture)
{
    gCardSize = kCardSize90x55;
    const QByteArray red = Encoded(Solid(4, 4, Qt::red));
    gElements = {Picture({0, 0, 10, 10}, red)};
    EXPECT_EQ(Rgb(gElementList.RenderCard(WholeCardRect()), 5, 5), 0xFF0000u);
    // Same size, other bytes, in place.
    QByteArray blue = Encoded(Solid(4, 4, Qt::blue));
    // Equal sizes let replace overwrite every byte without resizing the array.
    ASSERT_EQ(blue.size(), red.size());
    ElementAt(1).Data.replace(0, blue.size(), blue);
    EXPECT_EQ(Rgb(gElementList.RenderCard(WholeCardRect()), 5, 5), 0x0000FFu);
}

// At zoom 50, card rectangles map to half-size canvas targets: {100,60,40,20} becomes
// {50,30,20,10}, and the old {0,0,40,20} becomes {0,0,20,10}. Painted pictures stay in card units
// (40x20). The 0xFF0000 ground draws blue.
TEST_F(CardRendering, RedrawSelectedElementPaintsOldAndNewAreas)
{
    gCardSize = kCardSize90x55;
    gZoomPercent = 50;
    FakeCanvas canvas;
    const ScopedHook<CardCanvas*> onCanvas(CardCanvasHook(), &canvas);
    CardElement picture = Picture({0, 0, 40, 20}, Encoded(Solid(4, 2, Qt::red)));
    picture.Opacity = 50;
    gElements = {Shape(kKindRectangle, {0, 0, 900, 550}, 0xFF0000), picture};
    gElementList.RenderCard(WholeCardRect()); // the card as drawn before: its picture kept
    gSelectedElement = 2;
    // The previous place of the element, which the redraw repaints without it.
    gLastSelectionRect = {0, 0, 40, 20};
    // The element moved to (100, 60).
    ElementAt(2).Rect = {100, 60, 40, 20};
    RedrawSelectedElement(ElementAt(2));

    // Its prepared picture is being made: meanwhile it shows as it was (its Data).
    EXPECT_TRUE(ElementAt(2).ProcessedPicture.isEmpty());
    // The redraw pushes one undo snapshot. It stays the only one after the prepared picture
    // arrives, and that snapshot is updated in place.
    EXPECT_EQ(gUndoPosition, 1);
    ASSERT_EQ(canvas.paints.size(), 2u);
    // The old area without the element: the blue ground only.
    EXPECT_EQ(canvas.paints[0].target, QRect(0, 0, 20, 10));
    EXPECT_EQ(canvas.paints[0].picture, Solid(40, 20, Qt::blue, QImage::Format_RGB32));
    // The new area: the red picture, not faded yet.
    EXPECT_EQ(canvas.paints[1].target, QRect(50, 30, 20, 10));
    EXPECT_EQ(canvas.paints[1].picture.pixel(20, 10), qRgb(255, 0, 0));
    EXPECT_EQ(gLastSelectionRect, (CardRect{100, 60, 40, 20}));
    ASSERT_EQ(canvas.grips.size(), 1u);
    EXPECT_EQ(canvas.grips[0], gLastSelectionRect);

    // Once made, it is stored in the card and in the snapshot taken meanwhile, and
    // the element's area is painted again: half-transparent red over blue.
    ASSERT_TRUE(WaitForPreparedPictures());
    EXPECT_FALSE(ElementAt(2).ProcessedPicture.isEmpty());
    EXPECT_EQ(gUndoSnapshots[0], gElements) << "the snapshot holds the prepared picture";
    EXPECT_EQ(gUndoPosition, 1);
    ASSERT_EQ(canvas.paints.size(), 3u);
    EXPECT_EQ(canvas.paints[2].target, QRect(50, 30, 20, 10));
    const QRgb mixed = canvas.paints[2].picture.pixel(20, 10);
    // With opacity 50, red over blue comes out near half of 255 in each channel, hence 128 and 127
    // within 2.
    EXPECT_NEAR(qRed(mixed), 128, 2);
    EXPECT_NEAR(qBlue(mixed), 127, 2);
}

// With no canvas hooked, the redraw still prepares the picture, records an undo snapshot and
// updates gLastSelectionRect.
TEST_F(CardRendering, RedrawSelectedElementWithoutCanvasStillPreparesAndRecords)
{
    gCardSize = kCardSize90x55;
    CardElement picture = Picture({5, 5, 40, 20}, Encoded(Solid(4, 2, Qt::red)));
    picture.Rotation = 90;
    gElements = {picture};
    gSelectedElement = 1;
    RedrawSelectedElement(ElementAt(1));
    FinishPreparedPictures();
    EXPECT_EQ(ImageSizeFromBytes(ElementAt(1).ProcessedPicture), QSize(8, 4));
    EXPECT_EQ(gUndoPosition, 1);
    EXPECT_EQ(gLastSelectionRect, (CardRect{5, 5, 40, 20}));
}

// The picture handed to the canvas is always the full card in card units, whatever the zoom; only
// the target follows the canvas size. The sizes at zooms 1 and 7 are the card size scaled and
// truncated, for example 550 * 7 / 100 = 38.5, which becomes 38.
TEST_F(CardRendering, RedrawWholeCardRendersTheCardSizeAtAnyZoom)
{
    {
        FakeCanvas canvas;
        const ScopedHook<CardCanvas*> onCanvas(CardCanvasHook(), &canvas);
        gElements = {Shape(kKindRectangle, {890, 540, 10, 10}, 0x0000FF)};
        struct Case {
            const QString& size;
            int zoom;
            QSize canvasSize;
            QSize picture;
        };
        const Case cases[] = {
            {kCardSize90x55, 1, {9, 5}, {900, 550}},
            {kCardSize90x55, 7, {63, 38}, {900, 550}},
            {kCardSize90x54, 75, {675, 405}, {900, 540}},
            {kCardSize55x90, 100, {550, 900}, {550, 900}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.zoom);
            gCardSize = c.size;
            gZoomPercent = c.zoom;
            canvas.size = c.canvasSize;
            canvas.paints.clear();
            canvas.panelLoads = 0;
            RedrawWholeCard();
            EXPECT_EQ(canvas.panelLoads, 1);
            ASSERT_EQ(canvas.paints.size(), 1u);
            EXPECT_EQ(canvas.paints[0].picture.size(), c.picture);
            EXPECT_EQ(canvas.paints[0].target, QRect(QPoint(0, 0), c.canvasSize));
        }
        // The bottom-right corner of a 9.0*5.5cm card is really drawn.
        gCardSize = kCardSize90x55;
        canvas.paints.clear();
        RedrawWholeCard();
        // The 10x10 square at 890,540 reaches the last pixel, 899,549, and its 0x0000FF colour
        // reads back as red.
        EXPECT_EQ(Rgb(canvas.paints[0].picture, 899, 549), 0xFF0000u);
        // A whole-card redraw records no undo snapshot.
        EXPECT_EQ(gUndoPosition, 0);
    }
    RedrawWholeCard(); // no canvas: nothing to do, nothing breaks
}

// The prepared picture is made up front, so both renders draw the faded, turned copy. The regions
// include the picture's own rectangle and a 1x1 just inside its corner, where scaling edges differ
// most easily.
TEST_F(CardRendering, RegionOfATranslucentTurnedPhotoEqualsTheSameCropOfTheWholeCard)
{
    // A photo-like picture (smooth colours with fine detail), faded and turned, then
    // stretched onto the card: every edge pixel of its scaled copy must come out the
    // same whichever region is drawn.
    QImage photo(173, 117, QImage::Format_RGB32);
    // Red and blue change slowly with x and y, while x*x makes green change quickly, giving both
    // smooth areas and fine detail.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * x + y) % 256, (y * 11 + x / 3) % 256));
    CardElement picture = Picture({97, 61, 413, 287}, Encoded(photo));
    picture.Opacity = 57;
    picture.Rotation = 33;
    picture.ProcessedPicture = PreparePicture(picture);
    gCardSize = kCardSize90x55;
    gElements = {Shape(kKindRectangle, {0, 0, 900, 550}, 0x3366CC), picture};
    const QImage whole = gElementList.RenderCard(WholeCardRect());
    const CardRect regions[] = {{131, 97, 251, 163}, {97, 61, 413, 287}, {300, 200, 17, 9}, {98, 62, 1, 1}};
    for (const CardRect& r : regions) {
        SCOPED_TRACE(testing::Message() << r.Left << "," << r.Top << " " << r.Width << "x" << r.Height);
        const QImage region = gElementList.RenderRegion(r, 0);
        EXPECT_EQ(region, whole.copy(r.Left, r.Top, r.Width, r.Height));
    }
}
