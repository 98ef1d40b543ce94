/*
 * Drives the designer window's resize grips with real mouse events and checks the card rectangle,
 * the grip positions and the undo position afterwards. Each window test opens a card, selects the
 * element with a canvas click, then drags one grip; at the zoom of 50 used here, one window pixel
 * is two card units. The parameterised suites repeat one drag for each grip: which edges it moves,
 * that a drag of zero changes nothing, and that crossing the opposite side is refused. The last
 * test calls ApplyResizeConstraints directly to cover the locked-ratio rules without the window.
 */
#include "designerfixture.h"

#include <QBuffer>
#include <QImage>

#include "paper/canvasgeometry.h"
#include "platform/imagebytes.h"

namespace {

// Data is a 40 x 20 blue PNG, so code that measures the picture itself finds 40;20. natural goes
// into FontName, which the locked-ratio rules read as the natural size, e.g. "400;200".
CardElement Picture(int left, int top, int width, int height, const QString& content, const QString& natural)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    CardElement e;
    e.Kind = kKindPicture;
    e.Rect = {left, top, width, height};
    e.Data = ImageToBytes(image, "PNG");
    e.Content = content;
    e.FontName = natural;
    e.Opacity = 100;
    return e;
}

} // namespace

class GripTest : public DesignerTest {
protected:
    // Drags a grip by delta window pixels, as the user does.
    void DragGrip(const char* name, QPoint delta)
    {
        QWidget* grip = Child(name);
        // Pressing at (3, 3) lands inside the 6 x 6 grip, and the single move carries the whole
        // delta.
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseMove(grip, QPoint(3, 3) + delta);
        QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(3, 3));
    }
    void SelectAt(QPoint canvasPoint)
    {
        QTest::mouseClick(Canvas(), Qt::LeftButton, {}, canvasPoint);
        // A failed ASSERT here returns only from SelectAt, so the calling test carries on, though
        // gtest still reports the failure.
        ASSERT_NE(gSelectedElement, 0);
    }
};

TEST_F(GripTest, GripsSitAroundTheElementAtHalfZoom)
{
    // At zoom 50 the box covers pixels 50 to 150 across and 25 to 75 down from the canvas origin,
    // and (100, 60) is inside it.
    Open({Box(100, 50, 200, 100)});
    SelectAt({100, 60});
    // 选择夹1 (16, 80) + 画板2 (208, 112) + 画板3 (23, 20) + canvas (5, 5).
    const QPoint o(252, 217);
    EXPECT_EQ(CanvasOrigin(*window), o);
    // Grips on the left or top edge sit a whole grip, 6 pixels, outside it (50 - 6 = 44, 25 - 6 =
    // 19). Grips on the right or bottom edge start on it (150, 75). Middle grips are centred less
    // half a grip (50 + 50 - 3 = 97, 25 + 25 - 3 = 47).
    EXPECT_EQ(GripPos("标签6"), o + QPoint(44, 19));
    EXPECT_EQ(GripPos("标签2"), o + QPoint(97, 19));
    EXPECT_EQ(GripPos("标签5"), o + QPoint(150, 19));
    EXPECT_EQ(GripPos("标签4"), o + QPoint(44, 47));
    EXPECT_EQ(GripPos("标签3"), o + QPoint(150, 47));
    EXPECT_EQ(GripPos("标签7"), o + QPoint(44, 75));
    EXPECT_EQ(GripPos("标签8"), o + QPoint(97, 75));
    EXPECT_EQ(GripPos("标签9"), o + QPoint(150, 75));
    EXPECT_EQ(Child("标签9")->size(), QSize(6, 6));
}

namespace {

// A grip by the name of its label and by a name a test report can show.
struct GripCase {
    const char* id;
    const char* grip;
    QPoint delta{}; // window pixels at zoom 50
    // In card units, so each pixel of delta moves an edge by 2: TopLeft (-10, -5) gives left 80,
    // top 40, width 220 and height 110.
    CardRect expected{};
};

std::string GripCaseName(const ::testing::TestParamInfo<GripCase>& info)
{
    // The id becomes the gtest name suffix, so ids must stay unique within an instantiation and
    // keep to letters, digits and underscores.
    return info.param.id;
}

} // namespace

class EachGripResizesItsEdges : public GripTest, public ::testing::WithParamInterface<GripCase> {};

TEST_P(EachGripResizesItsEdges, AndTheGripsFollow)
{
    const GripCase& c = GetParam();
    Open({Box(100, 50, 200, 100)});
    SelectAt({100, 60});
    DragGrip(c.grip, c.delta);
    EXPECT_EQ(ElementAt(1).Rect, c.expected);
    // For TopLeft the grip lands at 80 / 2 - 6 = 34 and 40 / 2 - 6 = 14 from the canvas origin.
    EXPECT_EQ(GripPos("标签6"), CanvasOrigin(*window) + QPoint(c.expected.Left / 2 - 6, c.expected.Top / 2 - 6));
}

// Edge grips ignore the cross component: Top's (7, 5) moves only the top, to 60 with height 90.
// BottomToTheTop lands exactly on the top, 100 - 2 × 50 = 0, which is allowed; one pixel more is
// refused below.
INSTANTIATE_TEST_SUITE_P(Grips, EachGripResizesItsEdges,
                         ::testing::Values(GripCase{"TopLeft", "标签6", {-10, -5}, {80, 40, 220, 110}},
                                           GripCase{"Top", "标签2", {7, 5}, {100, 60, 200, 90}},
                                           GripCase{"TopRight", "标签5", {20, -5}, {100, 40, 240, 110}},
                                           GripCase{"Left", "标签4", {10, 9}, {120, 50, 180, 100}},
                                           GripCase{"Right", "标签3", {20, 0}, {100, 50, 240, 100}},
                                           GripCase{"BottomLeft", "标签7", {-3, 4}, {94, 50, 206, 108}},
                                           GripCase{"BottomToTheTop", "标签8", {0, -50}, {100, 50, 200, 0}},
                                           GripCase{"BottomRight", "标签9", {1, 1}, {100, 50, 202, 102}}),
                         GripCaseName);

class AGripLetGoInPlace : public GripTest, public ::testing::WithParamInterface<GripCase> {};

TEST_P(AGripLetGoInPlace, ChangesNothing)
{
    // 101 halves to 50 pixels and doubles back to 100, so any rewrite of the rect from pixels
    // would show here.
    Open({Box(101, 51, 201, 101)}); // odd values do not survive a round trip at zoom 50
    SelectAt({100, 60});
    const int undoBefore = gUndoPosition;
    DragGrip(GetParam().grip, {0, 0});
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{101, 51, 201, 101}));
    EXPECT_EQ(gUndoPosition, undoBefore);
}

INSTANTIATE_TEST_SUITE_P(Grips, AGripLetGoInPlace,
                         ::testing::Values(GripCase{"TopLeft", "标签6"}, GripCase{"Top", "标签2"},
                                           GripCase{"TopRight", "标签5"}, GripCase{"Left", "标签4"},
                                           GripCase{"Right", "标签3"}, GripCase{"BottomLeft", "标签7"},
                                           GripCase{"Bottom", "标签8"}, GripCase{"BottomRight", "标签9"}),
                         GripCaseName);

class DroppingBeyondTheOppositeSide : public GripTest, public ::testing::WithParamInterface<GripCase> {};

TEST_P(DroppingBeyondTheOppositeSide, IsRefused)
{
    const GripCase& c = GetParam();
    Open({Box(100, 50, 200, 100)});
    SelectAt({100, 60});
    // Saved to check that the grip returns to where it started once the drop is refused.
    const QPoint home = GripPos(c.grip);
    const int undoBefore = gUndoPosition;
    DragGrip(c.grip, c.delta);
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{100, 50, 200, 100}));
    EXPECT_EQ(GripPos(c.grip), home);
    EXPECT_EQ(gUndoPosition, undoBefore);
}

// 200 x 100 card units are 100 x 50 pixels at zoom 50: one pixel more crosses over.
INSTANTIATE_TEST_SUITE_P(
    Grips, DroppingBeyondTheOppositeSide,
    ::testing::Values(GripCase{"TopLeftDown", "标签6", {0, 51}}, GripCase{"TopLeftRight", "标签6", {101, 0}},
                      GripCase{"TopDown", "标签2", {0, 51}}, GripCase{"TopFarDown", "标签2", {0, 60}},
                      GripCase{"TopRightLeft", "标签5", {-101, 0}}, GripCase{"TopRightDown", "标签5", {0, 51}},
                      GripCase{"LeftRight", "标签4", {101, 0}}, GripCase{"RightLeft", "标签3", {-101, 0}},
                      GripCase{"BottomLeftRight", "标签7", {101, 0}}, GripCase{"BottomLeftUp", "标签7", {0, -51}},
                      GripCase{"BottomUp", "标签8", {0, -51}}, GripCase{"BottomRightLeft", "标签9", {-101, 0}},
                      GripCase{"BottomRightUp", "标签9", {0, -51}}, GripCase{"BottomRightFarLeft", "标签9", {-110, 0}}),
    GripCaseName);

TEST_F(GripTest, ResizeRepaintsTheCard)
{
    Open({Box(100, 50, 200, 100)});
    SelectAt({100, 60});
    // Halves the box to 100 x 50 card units, which is 50 x 25 pixels.
    DragGrip("标签9", {-50, -25});
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{100, 50, 100, 50}));
    // The box now spans pixels 50 to 100 by 25 to 50, so (120, 60) lies in the freed area and must
    // be repainted white, while (90, 40) is still inside the red box.
    EXPECT_EQ(Pixel(120, 60), QColor(255, 255, 255));
    EXPECT_EQ(Pixel(90, 40), QColor(255, 0, 0));
}

TEST_F(GripTest, QrPictureStaysSquare)
{
    Open({Picture(100, 50, 100, 100, QStringLiteral("QR1234"), QString())});
    SelectAt({60, 30});
    DragGrip("标签9", {100, 50}); // to 300 x 200 card units
    // With Content QR1234 the drag asks for 300 x 200, yet both sides end at 200, the smaller.
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{100, 50, 200, 200}));
}

TEST_F(GripTest, TextKeepsItsSize)
{
    CardElement text = Box(100, 50, 200, 100);
    text.Kind = kKindText;
    text.Content = QStringLiteral("名片");
    text.FontName = QStringLiteral("宋体");
    text.FontSize = 12;
    text.FontStyle = QStringLiteral("正常");
    Open({text});
    SelectAt({100, 60});
    const int undoBefore = gUndoPosition;
    DragGrip("标签9", {30, 30});
    // A text element keeps its rect under a grip drag, and no undo step is recorded.
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{100, 50, 200, 100}));
    EXPECT_EQ(gUndoPosition, undoBefore);
}

TEST_F(GripTest, LockedRatioFollowsTheNaturalSize)
{
    Open({Picture(100, 50, 200, 100, QStringLiteral("png"), QStringLiteral("400;200"))});
    SelectAt({60, 30});
    // After this click, height drives width by the natural 400;200: the bottom drag gives 150 ×
    // 400 / 200 = 300. The right grip's later pull to width 200 is overruled.
    Child<QAbstractButton>("超级按钮888")->click();
    DragGrip("标签8", {0, 25}); // height 150
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{100, 50, 300, 150}));
    DragGrip("标签3", {-50, 0}); // width snaps back to height x 2
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{100, 50, 300, 150}));
}

TEST(ResizeConstraints, LockedRatioCases)
{
    struct Case {
        const char* natural;
        CardRect rect;
        CardRect expected;
        const char* naturalAfter;
    } const cases[] = {
        {"400;200", {0, 0, 10, 150}, {0, 0, 300, 150}, "400;200"},
        {"", {0, 0, 10, 100}, {0, 0, 200, 100}, "40;20"},     // measured from the picture
        {"0;200", {0, 0, 10, 150}, {0, 0, 10, 150}, "0;200"}, // no proportion: size kept
        {"400;0", {0, 0, 10, 150}, {0, 0, 10, 150}, "400;0"},
        {"abc", {0, 0, 10, 150}, {0, 0, 10, 150}, "abc"}, // one part: its own size
    };
    for (const Case& c : cases) {
        CardElement e = Picture(0, 0, 0, 0, QStringLiteral("png"), QString::fromUtf8(c.natural));
        e.Rect = c.rect;
        // With two nonzero parts, width follows height, 150 × 2 = 300. An empty FontName is filled
        // by measuring Data and then used: 100 × 40 / 20 = 200. A zero or single part leaves the
        // rect as it is.
        ApplyResizeConstraints(e, true);
        EXPECT_EQ(e.Rect, c.expected) << c.natural;
        EXPECT_EQ(e.FontName, QString::fromUtf8(c.naturalAfter)) << c.natural;
    }
    // Unlocked pictures and shape elements keep their rect whatever the natural size.
    CardElement unlocked = Picture(0, 0, 10, 150, QStringLiteral("png"), QStringLiteral("400;200"));
    ApplyResizeConstraints(unlocked, false);
    EXPECT_EQ(unlocked.Rect, (CardRect{0, 0, 10, 150}));
    CardElement shape = Box(0, 0, 300, 200);
    ApplyResizeConstraints(shape, true);
    EXPECT_EQ(shape.Rect, (CardRect{0, 0, 300, 200}));
}
