// The A4 layout window: places, cut marks, paging and turned portrait cards, read
// from the pixels of the page canvas.
#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "batch/printlayoutwindow.h"
#include "batch/state.h"
#include "batchsupport.h"

using namespace batchtest;

namespace {

// Checks the A4 layout window by reading pixels of its page canvas, a 336 x 475 picture of the 210
// x 297 mm page at 1.6 pixels per millimetre. Each test sets the global print list and card size,
// may write a settings file, then builds a window. It waits in Canvas until the window has stopped
// drawing, then probes pixels. Page buttons, spin boxes and the page label are found by object
// name. In the default layout the places are 90 x 55 mm (144 x 88 pixels), two columns by five
// rows, filled row by row with five copies of each card in list order.
const QColor kRed(255, 0, 0), kGreen(0, 160, 0), kBlue(0, 0, 255);

class LayoutTest : public BatchTest {
protected:
    // Waits until Drawing() turns false, with qWaitFor's default timeout, then converts the pixmap
    // to RGB32 so pixels read alike whatever format it was stored in, and whole pages can be
    // compared with ==.
    QImage Canvas(PrintLayoutWindow& window)
    {
        // What the user sees once the page asked for has landed: the canvas control's picture.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Drawing(); }));
        return window.findChild<QLabel*>(QStringLiteral("画板1"))
            ->pixmap()
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QString PageLabel(PrintLayoutWindow& window)
    {
        return window.findChild<QLabel*>(QStringLiteral("透明标签1"))->text();
    }
    QAbstractButton* Button(PrintLayoutWindow& window, const char* name)
    {
        return window.findChild<QAbstractButton*>(QString::fromUtf8(name));
    }
    // Colour in the middle of place (row, column) for the 9.0*5.5cm layout with default
    // spacing and no margins.
    QColor PlaceColour(const QImage& page, int row, int column)
    {
        // Top-left pixels of the places: 6 mm x 1.6 = 9.6 gives 9, and 108 mm gives 172.8, so 172;
        // rows lie every 55 + 3 mm = 92.8 px from 2.4, truncated to 2, 95, 188, 280 and 373.
        static const int xs[] = {9, 172};
        static const int ys[] = {2, 95, 188, 280, 373};
        // 72 and 44 are half of 144 x 88, so the pixel read is the centre of the place.
        return page.pixelColor(xs[column - 1] + 72, ys[row - 1] + 44);
    }
};

// One layout to check. xs and ys are the top-left pixels of the places probed and drawn is the
// place size in pixels. storedLeft is a left margin in mm written to the settings file, or empty
// for none.
struct PlaceCase {
    const char* name;
    QString cardSize;
    QString storedLeft;
    QList<int> xs;
    QList<int> ys;
    QSize drawn;
};

class PlaceGeometry : public LayoutTest, public ::testing::WithParamInterface<PlaceCase> {};

// Cut marks are stored off, so the pixel just outside each place is white. For every probed place,
// the four edge midpoints must be red and the four pixels just beyond them white, which pins each
// edge to the pixel.
TEST_P(PlaceGeometry, PlacesLieWhereTheSpacingPutsThem)
{
    const PlaceCase& c = GetParam();
    gCardSize = c.cardSize;
    gPrintList = {SolidCard(kRed, c.cardSize), SolidCard(kRed, c.cardSize)};
    if (!c.storedLeft.isEmpty())
        WriteSettingsFile(SettingsXml(QStringLiteral("<left>%1</left><Trim_line>假</Trim_line>").arg(c.storedLeft)));
    else
        WriteSettingsFile(SettingsXml(QStringLiteral("<Trim_line>假</Trim_line>")));
    PrintLayoutWindow window;
    const QImage page = Canvas(window);
    ASSERT_EQ(page.size(), QSize(336, 475));
    for (int x : c.xs) {
        for (int y : c.ys) {
            const int w = c.drawn.width(), h = c.drawn.height();
            SCOPED_TRACE(testing::Message() << "place at " << x << "," << y);
            EXPECT_TRUE(SameColour(page.pixelColor(x, y + h / 2), kRed));
            EXPECT_TRUE(SameColour(page.pixelColor(x + w - 1, y + h / 2), kRed));
            EXPECT_TRUE(SameColour(page.pixelColor(x + w / 2, y), kRed));
            EXPECT_TRUE(SameColour(page.pixelColor(x + w / 2, y + h - 1), kRed));
            EXPECT_EQ(page.pixelColor(x - 1, y + h / 2), QColor(Qt::white));
            EXPECT_EQ(page.pixelColor(x + w, y + h / 2), QColor(Qt::white));
            EXPECT_EQ(page.pixelColor(x + w / 2, y - 1), QColor(Qt::white));
            EXPECT_EQ(page.pixelColor(x + w / 2, y + h), QColor(Qt::white));
        }
    }
}

// At 90 x 54 mm a place is 86.4 px high, truncated to 86, and rows come every 57 mm = 91.2 px (2,
// 93, 184, 276, 367). A 10 mm left margin adds 16 px to both columns (25.6 gives 25, 188.8 gives
// 188). A size with no places of its own, here 8.5*5.4cm, is laid out in 90 x 55 places.
INSTANTIATE_TEST_SUITE_P(
    Cards, PlaceGeometry,
    ::testing::Values(PlaceCase{"Card90x55", kCardSize90x55, {}, {9, 172}, {2, 95, 188, 280, 373}, {144, 88}},
                      PlaceCase{"Card90x54", kCardSize90x54, {}, {9, 172}, {2, 93, 184, 276, 367}, {144, 86}},
                      PlaceCase{"LeftMargin10", kCardSize90x55, QStringLiteral("10"), {25, 188}, {2}, {144, 88}},
                      PlaceCase{"OtherSizeAs90x55", QStringLiteral("8.5*5.4cm"), {}, {9, 172}, {2, 373}, {144, 88}}),
    [](const auto& info) { return std::string(info.param.name); });

// With cut marks on by default, each corner of a used place gets two 3-pixel black lines running
// outward, one across and one up or down. The list covers place 1, whose corners are (9, 2), (153,
// 2), (9, 90) and (153, 90), and the loop walks each mark pixel by pixel.
TEST_F(LayoutTest, CutMarksRunOutFromTheCornersOfUsedPlaces)
{
    gPrintList = {SolidCard(Qt::white)};
    PrintLayoutWindow window;
    const QImage page = Canvas(window);
    const QList<QPair<QPoint, QPoint>> marks = {
        {{9, 2}, {6, 2}},   {{9, 2}, {9, 0}},   {{153, 2}, {156, 2}},   {{153, 2}, {153, 0}},
        {{9, 90}, {6, 90}}, {{9, 90}, {9, 93}}, {{153, 90}, {156, 90}}, {{153, 90}, {153, 93}},
    };
    for (const auto& [from, to] : marks) {
        // dx and dy are the sign of each step, -1, 0 or 1, so one loop walks marks in any
        // direction.
        const int dx = (to.x() > from.x()) - (to.x() < from.x());
        const int dy = (to.y() > from.y()) - (to.y() < from.y());
        for (QPoint p = from;; p += QPoint(dx, dy)) {
            EXPECT_EQ(page.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
            if (p == to)
                break;
        }
        // One pixel further the mark has ended.
        const QPoint beyond = to + QPoint(dx, dy);
        // (9, 94) and (153, 94) are skipped because place 3 below is used too, and its own marks
        // rising from y = 95 can cover them.
        if (page.rect().contains(beyond) && beyond != QPoint(9, 94) && beyond != QPoint(153, 94)) {
            EXPECT_EQ(page.pixelColor(beyond), QColor(Qt::white)) << beyond.x() << "," << beyond.y();
        }
    }
    // 5 copies fill places 1 to 5: place 5 (row 3, column 1) has marks, place 6 beside
    // it none.
    EXPECT_EQ(page.pixelColor(6, 188), QColor(Qt::black));
    // (169, 188) is where place 6's left mark would start, and (172, 279) is where its downward
    // mark would end: 188 + 88 + 3.
    EXPECT_EQ(page.pixelColor(169, 188), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(172, 279), QColor(Qt::white));
}

// Trim_line stored as 假 turns the marks off, so the same eight mark ends must all be white.
TEST_F(LayoutTest, NoCutMarksWhenStoredOff)
{
    WriteSettingsFile(SettingsXml(QStringLiteral("<Trim_line>假</Trim_line>")));
    gPrintList = {SolidCard(Qt::white)};
    PrintLayoutWindow window;
    const QImage page = Canvas(window);
    for (const QPoint p : {QPoint(6, 2), QPoint(9, 0), QPoint(156, 2), QPoint(153, 0), QPoint(6, 90), QPoint(9, 93),
                           QPoint(156, 90), QPoint(153, 93)})
        EXPECT_EQ(page.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
}

// Three cards of five copies make 15 places, ten of them on page 1. The place loop maps place n to
// row (n + 1) / 2 and column 2 - n % 2; for example place 6 goes to row 3, column 2. Page 1 is
// therefore red, then green.
TEST_F(LayoutTest, ThreeCardsFiveCopiesFillTwoPages)
{
    gPrintList = {SolidCard(kRed), SolidCard(kGreen), SolidCard(kBlue)};
    PrintLayoutWindow window;
    EXPECT_EQ(PageLabel(window), QStringLiteral("共2页.当前第1页"));
    QImage page = Canvas(window);
    const QList<QColor> first = {kRed, kRed, kRed, kRed, kRed, kGreen, kGreen, kGreen, kGreen, kGreen};
    for (int place = 1; place <= 10; ++place)
        EXPECT_TRUE(SameColour(PlaceColour(page, (place + 1) / 2, 2 - place % 2), first[place - 1]))
            << "page 1 place " << place;

    // 超级按钮3 moves to the next page and 超级按钮4 to the previous one. As the repeated clicks show,
    // both stop at the ends instead of wrapping.
    Button(window, "超级按钮3")->click();
    EXPECT_EQ(gPrintPage, 2);
    EXPECT_EQ(PageLabel(window), QStringLiteral("共2页.当前第2页"));
    page = Canvas(window);
    for (int place = 1; place <= 10; ++place) {
        const QColor expected = place <= 5 ? kBlue : QColor(Qt::white);
        EXPECT_TRUE(SameColour(PlaceColour(page, (place + 1) / 2, 2 - place % 2), expected))
            << "page 2 place " << place;
    }
    Button(window, "超级按钮3")->click(); // no third page
    EXPECT_EQ(gPrintPage, 2);
    Button(window, "超级按钮4")->click();
    EXPECT_EQ(gPrintPage, 1);
    Button(window, "超级按钮4")->click();
    EXPECT_EQ(gPrintPage, 1);
    EXPECT_EQ(PageLabel(window), QStringLiteral("共2页.当前第1页"));
}

// The window is up before its page is drawn: the cards' pictures are decoded off the
// window thread, from copies of the cards, since closing the window empties the list
// while the page may still be in the making.
TEST_F(LayoutTest, ThePageLandsAfterTheWindowIsUpFromItsOwnCopyOfTheCards)
{
    // The card holds a 900 x 550 picture covering the whole 90 x 55 mm card, so its places turn
    // red only once the picture has been decoded.
    gPrintList = {{{Picture({0, 0, 900, 550}, kRed)}, kCardSize90x55}};
    PrintLayoutWindow window;
    // Right after construction the page is still being made, and the canvas has no pixmap yet.
    EXPECT_TRUE(window.Drawing());
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("画板1"))->pixmap().isNull());
    // Replacing the list now must not reach the page being drawn. Places 1 and 5 stay red and
    // place 6 stays white, from the five copies of the old single card.
    gPrintList = {SolidCard(kBlue)};
    const QImage page = Canvas(window);
    EXPECT_TRUE(SameColour(PlaceColour(page, 1, 1), kRed));
    EXPECT_TRUE(SameColour(PlaceColour(page, 3, 1), kRed));
    EXPECT_EQ(PlaceColour(page, 3, 2), QColor(Qt::white));
}

// Two cards of five copies fill exactly ten places. The next-page button therefore stays on page
// 1, and the canvas does not change.
TEST_F(LayoutTest, TenPlacesMakeOnePage)
{
    gPrintList = {SolidCard(kRed), SolidCard(kGreen)};
    PrintLayoutWindow window;
    const QImage before = Canvas(window);
    Button(window, "超级按钮3")->click();
    EXPECT_EQ(gPrintPage, 1);
    EXPECT_EQ(PageLabel(window), QStringLiteral("共1页.当前第1页"));
    EXPECT_EQ(Canvas(window), before);
}

// 编辑框2 is the copies box. Three cards x 10 copies = 30 places on three pages. Typing 3 gives 9
// places, so the current page falls back to 1: place 9 (row 5, column 1) is blue and place 10 is
// white.
TEST_F(LayoutTest, FewerCopiesStepBackToTheLastPage)
{
    gPrintList = {SolidCard(kRed), SolidCard(kGreen), SolidCard(kBlue)};
    PrintLayoutWindow window;
    auto* copies = window.findChild<QDoubleSpinBox*>(QStringLiteral("编辑框2"));
    copies->setValue(10);
    Button(window, "超级按钮3")->click();
    Button(window, "超级按钮3")->click();
    ASSERT_EQ(gPrintPage, 3);
    EXPECT_EQ(PageLabel(window), QStringLiteral("共3页.当前第3页"));
    // The user types 3 copies: nine places, one page.
    copies->setFocus();
    copies->selectAll();
    QTest::keyClicks(copies, QStringLiteral("3"));
    EXPECT_EQ(gPrintPage, 1);
    EXPECT_EQ(PageLabel(window), QStringLiteral("共1页.当前第1页"));
    const QImage page = Canvas(window);
    EXPECT_TRUE(SameColour(PlaceColour(page, 1, 1), kRed));
    EXPECT_TRUE(SameColour(PlaceColour(page, 2, 2), kGreen));
    EXPECT_TRUE(SameColour(PlaceColour(page, 5, 1), kBlue));
    EXPECT_EQ(PlaceColour(page, 5, 2), QColor(Qt::white));
}

// With no cards the label counts 0 pages but still shows page 1. The canvas is a plain white page,
// and the page buttons stay on page 1.
TEST_F(LayoutTest, EmptyListShowsABlankFirstPage)
{
    PrintLayoutWindow window;
    EXPECT_EQ(PageLabel(window), QStringLiteral("共0页.当前第1页"));
    EXPECT_EQ(gPrintPage, 1);
    QImage blank(336, 475, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(Canvas(window), blank);
    Button(window, "超级按钮3")->click();
    Button(window, "超级按钮4")->click();
    EXPECT_EQ(gPrintPage, 1);
}

// Zero copies use no place and count no page.
TEST_F(LayoutTest, ZeroCopiesPrintNothing)
{
    gPrintList = {SolidCard(kRed)};
    PrintLayoutWindow window;
    window.findChild<QDoubleSpinBox*>(QStringLiteral("编辑框2"))->setValue(0);
    EXPECT_EQ(PageLabel(window), QStringLiteral("共0页.当前第1页"));
    EXPECT_EQ(PlaceColour(Canvas(window), 1, 1), QColor(Qt::white));
}

// Each case starts from a settings file with 10 mm margins. Emptying 编辑框2, the copies, leaves no
// pages. Emptying 编辑框5, the left margin, moves the first place from x = 25 back to 9. Emptying
// 编辑框88, the top margin, moves it from y = 18 back to 2.
TEST_F(LayoutTest, AnEmptiedBoxReadsAsZeroAndStaysEmpty)
{
    // Each box emptied by the user: the page follows at once and again after the box
    // lost focus, and the box keeps no text.
    const struct {
        const char* box;
        QString label;
        QPoint red;   // a pixel of the first place after emptying
        QPoint white; // a pixel left blank after emptying
    } cases[] = {
        {"编辑框2", QStringLiteral("共0页.当前第1页"), QPoint(-1, -1), QPoint(80, 40)},
        {"编辑框5", QStringLiteral("共1页.当前第1页"), QPoint(9, 40), QPoint(8, 40)},
        {"编辑框88", QStringLiteral("共1页.当前第1页"), QPoint(40, 2), QPoint(40, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // The file is removed first so that values stored by the previous case do not carry over.
        QFile::remove(PrintSettingsPath());
        WriteSettingsFile(SettingsXml(QStringLiteral("<left>10</left><top>10</top><Trim_line>假</Trim_line>")));
        gPrintList = {SolidCard(kRed)};
        PrintLayoutWindow window;
        // The window is shown and made active so the box can take focus and Tab can move the focus
        // away.
        window.show();
        QApplication::setActiveWindow(&window);
        auto* box = window.findChild<QDoubleSpinBox*>(QString::fromUtf8(c.box));
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        for (const bool focusLost : {false, true}) {
            if (focusLost) {
                QTest::keyClick(box, Qt::Key_Tab);
                ASSERT_FALSE(box->hasFocus());
            }
            // The line edit inside the spin box stays empty instead of showing 0.
            EXPECT_EQ(box->findChild<QLineEdit*>()->text(), QString()) << focusLost;
            EXPECT_EQ(PageLabel(window), c.label) << focusLost;
            const QImage page = Canvas(window);
            if (c.red.x() >= 0) {
                EXPECT_TRUE(SameColour(page.pixelColor(c.red), kRed)) << focusLost;
            }
            EXPECT_EQ(page.pixelColor(c.white), QColor(Qt::white)) << focusLost;
        }
    }
    // An emptied margin is stored empty.
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/top)")), QString());
    EXPECT_EQ(XPath(QStringLiteral("count(/vevava/print/top)")), QStringLiteral("1"));
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/left)")), QStringLiteral("10"));
}

// The box covers the card's 15 x 15 mm top-left corner. Turned clockwise, it lands at the top
// right as a 24-pixel square spanning x 129 to 153 and y 2 to 26. So (150, 6) and (133, 20) are
// red, and the other three corners stay white.
TEST_F(LayoutTest, PortraitCardIsTurnedClockwiseIntoALandscapePlace)
{
    gCardSize = kCardSize55x90;
    // A red mark in the card's top-left corner.
    gPrintList = {{{Box({0, 0, 150, 150}, kRed)}, kCardSize55x90}};
    PrintLayoutWindow window;
    const QImage page = Canvas(window);
    // Turned clockwise, the top-left corner lies top right in the 144 x 88 place at (9, 2).
    EXPECT_TRUE(SameColour(page.pixelColor(150, 6), kRed));
    EXPECT_TRUE(SameColour(page.pixelColor(133, 20), kRed));
    EXPECT_EQ(page.pixelColor(12, 6), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(150, 84), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(12, 84), QColor(Qt::white));
}

// 超级按钮2, then the close box, then Escape: each one hides the window and empties the global print
// list.
TEST_F(LayoutTest, ReturnAndTheCloseBoxEmptyTheList)
{
    for (const char* name : {"超级按钮2", "关闭框"}) {
        gPrintList = {SolidCard(kRed)};
        PrintLayoutWindow window;
        window.show();
        Button(window, name)->click();
        EXPECT_FALSE(window.isVisible()) << name;
        EXPECT_TRUE(gPrintList.empty()) << name;
    }
    gPrintList = {SolidCard(kRed)};
    PrintLayoutWindow window;
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(gPrintList.empty());
}

} // namespace
