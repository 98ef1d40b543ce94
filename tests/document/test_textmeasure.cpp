// The text-box measuring rule: its arithmetic on given measures, and on real fonts
// against the pixels the renderer draws.
#include <gtest/gtest.h>

#include "cardpictures.h"
#include "document/state.h"
#include "document/textboard.h"
#include "document/textmeasure.h"
#include "testsupport.h"

using namespace cardtest;

namespace {

// Builds a text element at place (7, 9) with a placeholder 1x1 size, which the measuring replaces;
// the tests check that Left and Top stay 7 and 9.
CardElement TextElement(const QString& content, const QString& style = QStringLiteral("正常"), int points = 12)
{
    CardElement e;
    e.Kind = kKindText;
    e.Rect = {7, 9, 1, 1};
    e.Content = content;
    e.FontName = QStringLiteral("宋体");
    e.FontSize = points;
    e.FontStyle = style;
    return e;
}

} // namespace

// Expected widths traced: the widest line is 120, plus one pixel for each of the two lines gives
// 122; bold adds 2 (124); italic adds twice italicExtra (3 gives 128, 1 gives 124); both add 8
// (130). Height is 2 × 16 + 2 = 34.
TEST(TextBoxSize, AddsOnePixelALinePlusTheStyleExtra)
{
    struct Case {
        bool bold, italic;
        int italicExtra;
        QSize expected;
    };
    // Two lines, the widest 120 wide, one line 16 high.
    const Case cases[] = {
        {false, false, 3, {122, 34}}, {true, false, 3, {124, 34}}, {false, true, 3, {128, 34}},
        {false, true, 1, {124, 34}},  {true, true, 3, {130, 34}},
    };
    for (const Case& c : cases) {
        TextBoxMeasures m;
        // wholeWidth is set but never shows in the expected sizes, so only lineWidths decides the
        // width once there are lines.
        m.wholeWidth = 210;
        m.lineHeight = 16;
        m.lineWidths = {80, 120};
        m.bold = c.bold;
        m.italic = c.italic;
        EXPECT_EQ(TextBoxSize(m, c.italicExtra), c.expected) << c.bold << c.italic << c.italicExtra;
    }
}

// A default measure has no line widths, and the expected size is zero by zero.
TEST(TextBoxSize, NoLinesGiveTheWholeWidthAndNoHeight)
{
    TextBoxMeasures m;
    EXPECT_EQ(TextBoxSize(m, 3), QSize(0, 0));
}

class TextMeasure : public StateTest {};

TEST_F(TextMeasure, EmptyContentMeasuresZeroAndKeepsThePlace)
{
    EXPECT_EQ(MeasureTextBox(TextElement(QString()), 3), (CardRect{7, 9, 0, 0}));
}

TEST_F(TextMeasure, HeightIsOneLineAPlusOnePixelPerLine)
{
    const CardRect one = MeasureTextBox(TextElement(QStringLiteral("张三")), 3);
    const CardRect three = MeasureTextBox(TextElement(QStringLiteral("张三\r\n总经理\r\nX")), 3);
    ASSERT_GT(one.Height, 1);
    // One line measures lineHeight + 1, and three lines measure 3 × lineHeight + 3. With a
    // 16-pixel line, that is 17 and 51, and 51 − 3 = 3 × 16.
    EXPECT_EQ(three.Height - 3, 3 * (one.Height - 1));
    EXPECT_EQ(one.Left, 7);
    EXPECT_EQ(one.Top, 9);
}

TEST_F(TextMeasure, AnUnknownStyleMeasuresPlain)
{
    const CardRect plain = MeasureTextBox(TextElement(QStringLiteral("Manager 经理")), 3);
    EXPECT_EQ(MeasureTextBox(TextElement(QStringLiteral("Manager 经理"), QStringLiteral("细体")), 3), plain);
    // A bold measure first does not carry over.
    MeasureTextBox(TextElement(QStringLiteral("Manager 经理"), QStringLiteral("粗体")), 3);
    EXPECT_EQ(MeasureTextBox(TextElement(QStringLiteral("Manager 经理"), QStringLiteral("细体")), 3), plain);
}

TEST_F(TextMeasure, HugeSizesMeasureAtTheLargestDrawnSize)
{
    // Sizes above kMaxTextPoints must measure the same as kMaxTextPoints itself.
    EXPECT_EQ(MeasureTextBox(TextElement(QStringLiteral("A"), QStringLiteral("正常"), 100000), 3),
              MeasureTextBox(TextElement(QStringLiteral("A"), QStringLiteral("正常"), kMaxTextPoints), 3));
}

TEST_F(TextMeasure, TheDrawnTextLiesInsideItsMeasuredBox)
{
    // The 90x55 card is drawn on a 900x550 image, so the measured box and the ink are compared in
    // the same pixels.
    gCardSize = kCardSize90x55;
    for (const QString& style :
         {QStringLiteral("正常"), QStringLiteral("粗体"), QStringLiteral("斜体"), QStringLiteral("粗斜体")}) {
        CardElement e = TextElement(QStringLiteral("张三 Wang\r\n总经理 Manager"), style, 16);
        // The box is measured with italicExtra 3, the same as the other tests, before the element
        // is drawn.
        e.Rect = MeasureTextBox(e, 3);
        QImage card = WhiteCard(900, 550);
        ASSERT_TRUE(gElementList.DrawElement({0, 0, 900, 550}, e, card));
        const QRect ink = InkBox(card);
        const QRect box(e.Rect.Left, e.Rect.Top, e.Rect.Width, e.Rect.Height);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(box.contains(ink)) << style.toStdString();
        // The box is no wider than the ink plus the extra pixels of two lines.
        EXPECT_LE(box.right() - ink.right(), 2 * 6) << style.toStdString();
    }
}
