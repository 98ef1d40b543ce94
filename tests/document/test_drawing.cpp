/*
 * Checks that gElementList.DrawElement paints shapes, pictures and text onto a white card. Every
 * test draws through the fixture's Drawn helper and compares pixels, ink boxes or whole images.
 * Shape tests cover aliased fills, triangle orientation (sampled against a point-in-triangle
 * test), opacity blending and clamping, and kinds that draw nothing. Picture tests cover
 * stretching, clipping at the card edge and ProcessedPicture taking precedence. Text tests first
 * measure with a TextBoard loaded from the same element, then check blank lines, alignment
 * rounding, font styles, colour, underline, strikeout, the Song face and point sizes.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <cmath>

#include "cardpictures.h"
#include "document/state.h"
#include "document/textboard.h"
#include "platform/fonts.h"
#include "testsupport.h"

using namespace cardtest;

namespace {

// Built on StateTest, so each test starts from that fixture's program state before drawing through
// gElementList.
class ElementDrawing : public StateTest {
protected:
    // Draws element on a white card of region's size and returns the card.
    QImage Drawn(const CardElement& element, CardRect region = {0, 0, 120, 80}, bool* drawn = nullptr)
    {
        // The card is only region's size, so region's Left and Top become card pixel (0, 0). For
        // example, an element at (110, 220) drawn in region {100, 200, 60, 50} lands at card pixel
        // (10, 20).
        QImage card = WhiteCard(region.Width, region.Height);
        // The result is kept even when the caller ignores it, because some tests need to know
        // whether anything was drawn at all.
        const bool result = gElementList.DrawElement(region, element, card);
        if (drawn)
            *drawn = result;
        return card;
    }
};

// Element colours are stored as BGR, while Rgb() returns RGB. So kRedBgr (0x0000FF) reads back as
// 0xFF0000, and kWhite is the untouched card.
constexpr QRgb kWhite = 0xFFFFFF;
constexpr int32_t kRedBgr = 0x0000FF;

// Signed area test: which side of the edge a -> b the point p lies on.
double Side(QPointF a, QPointF b, QPointF p)
{
    // This is the 2D cross product of (b - a) and (p - a). Its sign tells which side of the edge p
    // lies on. Its magnitude is the edge length times p's distance from the line.
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

// Distance-safe inside test against a triangle given by three points; 0 when p lies
// within 1.5 pixels of an edge (the rasteriser may decide either way there).
int InsideTriangle(const QPointF (&t)[3], QPointF p)
{
    // Only agreement between the three signs matters, never their value, so the triangle may be
    // wound either way.
    int sign = 0;
    for (int i = 0; i < 3; ++i) {
        const QPointF a = t[i], b = t[(i + 1) % 3];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        // Dividing by the edge length turns the cross product into a signed distance in pixels.
        // For the edge (10,5)->(100,5) and p = (50.5, 20.5): 90 * 15.5 / 90 = 15.5 pixels.
        const double d = Side(a, b, p) / length;
        if (std::fabs(d) < 1.5)
            return 0;
        const int s = d > 0 ? 1 : -1;
        // Being on opposite sides of two edges means p is outside. This returns before any later
        // edge is tested for closeness.
        if (sign != 0 && s != sign)
            return -1;
        sign = s;
    }
    return 1;
}

} // namespace

TEST_F(ElementDrawing, RectangleAndEllipseFillTheirBoxAliased)
{
    // The element sits 10 and 20 units inside the region's origin, which is why the ink box starts
    // at (10, 20).
    const CardElement rect = Shape(kKindRectangle, {110, 220, 30, 20}, kRedBgr);
    const QImage card = Drawn(rect, {100, 200, 60, 50});
    EXPECT_EQ(InkBox(card), QRect(10, 20, 30, 20));
    EXPECT_EQ(Rgb(card, 10, 20), 0xFF0000u);
    // Pixel (39, 39) is Left + Width - 1 and Top + Height - 1, so the fill covers its box
    // inclusively and stops there.
    EXPECT_EQ(Rgb(card, 39, 39), 0xFF0000u);

    // 0xFF0000 read as BGR is blue, and it shows as RGB 0x0000FF.
    const QImage ellipse = Drawn(Shape(kKindEllipse, {0, 0, 60, 40}, 0xFF0000 /* blue */));
    EXPECT_EQ(Rgb(ellipse, 30, 20), 0x0000FFu);
    EXPECT_EQ(Rgb(ellipse, 2, 2), kWhite);
    EXPECT_EQ(Rgb(ellipse, 57, 37), kWhite);
    // Growing the ink box by one pixel must cover the whole 60 x 40 box, so the ellipse reaches
    // within a pixel of every side.
    EXPECT_EQ(InkBox(ellipse).adjusted(-1, -1, 1, 1).contains(QRect(0, 0, 60, 40)), true);
    // Aliased: every pixel is either the fill or the card.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_TRUE(Rgb(ellipse, x, y) == kWhite || Rgb(ellipse, x, y) == 0x0000FFu);
}

TEST_F(ElementDrawing, TrianglesFollowTheirOrientationDigit)
{
    // Corners and edge middles of the box, clockwise from the top-left.
    const double l = 10, t = 5, w = 90, h = 60;
    const QPointF tl(l, t), tm(l + w / 2, t), tr(l + w, t), rm(l + w, t + h / 2), br(l + w, t + h),
        bm(l + w / 2, t + h), bl(l, t + h), lm(l, t + h / 2);
    // Entry 0 is empty because digits run from 1 to 8, so expected[digit] can be indexed directly.
    // For example, digit 1 {tl, tr, bl} is the upper-left half of the box.
    const QPointF expected[9][3] = {
        {},           {tl, tr, bl}, {bl, tm, br}, {tl, tr, br}, {tl, rm, bl},
        {bl, br, tr}, {tl, tr, bm}, {bl, tl, br}, {lm, br, tr},
    };
    for (int digit = 1; digit <= 8; ++digit) {
        SCOPED_TRACE(digit);
        bool drawn = false;
        const QImage card = Drawn(Shape(TriangleKind(digit), {10, 5, 90, 60}, kRedBgr), {0, 0, 120, 80}, &drawn);
        EXPECT_TRUE(drawn);
        int checked = 0;
        // Pixels are sampled every third step at their centres. That gives 40 x 27 = 1080 samples;
        // points within 1.5 pixels of an edge are skipped.
        for (int y = 0; y < 80; y += 3) {
            for (int x = 0; x < 120; x += 3) {
                const int inside = InsideTriangle(expected[digit], QPointF(x + 0.5, y + 0.5));
                if (inside == 0)
                    continue;
                ++checked;
                ASSERT_EQ(Rgb(card, x, y), inside > 0 ? 0xFF0000u : kWhite) << x << "," << y;
            }
        }
        // Fewer than 180 samples may have been skipped near the edges. This guards against a
        // triangle check that silently tests almost nothing.
        EXPECT_GT(checked, 900);
    }
}

TEST_F(ElementDrawing, ShapesWithoutAValidFormDrawNothing)
{
    // The kinds are a triangle digit out of range, a zero digit, no digit, an unknown form and no
    // form at all. ElementKind.ClassifiesKindCodes classifies these same kinds.
    for (const char16_t* kind : {u"图形三9", u"图形三0", u"图形三", u"图形方", u"图形"}) {
        SCOPED_TRACE(QString::fromUtf16(kind).toStdString());
        bool drawn = true;
        const QImage card = Drawn(Shape(QString::fromUtf16(kind), {0, 0, 120, 80}, kRedBgr), {0, 0, 120, 80}, &drawn);
        EXPECT_FALSE(drawn);
        // Returning false is not enough; the card must also stay pixel-for-pixel white.
        EXPECT_EQ(card, WhiteCard(120, 80));
    }
}

TEST_F(ElementDrawing, ShapeOpacityBlendsOverTheCardAndIsClamped)
{
    struct Case {
        int opacity;
        QRgb pixel;
    };
    // On white, red keeps red at 255 while green and blue fall to 255 * (1 - opacity / 255). At
    // 128 that gives 127, or 0x7F. Values of -20 and 999 must clamp to 0 and 255.
    const Case cases[] = {{255, 0xFF0000}, {128, 0xFF7F7F}, {0, 0xFFFFFF}, {-20, 0xFFFFFF}, {999, 0xFF0000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        const QImage card = Drawn(Shape(kKindRectangle, {0, 0, 10, 10}, kRedBgr, c.opacity));
        const QRgb p = Rgb(card, 5, 5);
        EXPECT_EQ(qRed(p), qRed(c.pixel));
        // Green and blue may be off by one from rounding in the blend. Red is exact because white
        // and red both have 255 red.
        EXPECT_NEAR(qGreen(p), qGreen(c.pixel), 1);
        EXPECT_NEAR(qBlue(p), qBlue(c.pixel), 1);
    }
}

TEST_F(ElementDrawing, PicturesAreStretchedIntoTheirBoxAndClippedByTheCard)
{
    QImage quarters(2, 2, QImage::Format_RGB32);
    quarters.setPixel(0, 0, qRgb(255, 0, 0));
    quarters.setPixel(1, 0, qRgb(0, 255, 0));
    quarters.setPixel(0, 1, qRgb(0, 0, 255));
    quarters.setPixel(1, 1, qRgb(0, 0, 0));
    // A 2 x 2 picture stretched to 80 x 60 gives each source pixel a 40 x 30 quarter. The checks
    // sample near each quarter's outer corner.
    const CardElement picture = Picture({20, 10, 80, 60}, Encoded(quarters));
    const QImage card = Drawn(picture);
    EXPECT_EQ(InkBox(card), QRect(20, 10, 80, 60));
    EXPECT_EQ(Rgb(card, 22, 12), 0xFF0000u);
    EXPECT_EQ(Rgb(card, 97, 12), 0x00FF00u);
    EXPECT_EQ(Rgb(card, 22, 67), 0x0000FFu);
    EXPECT_EQ(Rgb(card, 97, 67), 0x000000u);

    // Half outside the card on the left: only the right half shows.
    const CardElement outside = Picture({-40, 0, 80, 60}, Encoded(quarters));
    const QImage clipped = Drawn(outside);
    EXPECT_EQ(InkBox(clipped), QRect(0, 0, 40, 60));
    EXPECT_EQ(Rgb(clipped, 37, 3), 0x00FF00u);
}

TEST_F(ElementDrawing, PreparedPictureIsDrawnInsteadOfTheSource)
{
    CardElement picture = Picture({0, 0, 10, 10}, Encoded(Solid(4, 4, Qt::red)));
    // Both pictures are valid and differ in colour, so a blue pixel can only come from
    // ProcessedPicture.
    picture.ProcessedPicture = Encoded(Solid(4, 4, Qt::blue));
    EXPECT_EQ(Rgb(Drawn(picture), 5, 5), 0x0000FFu);
}

TEST_F(ElementDrawing, UndrawableElementsLeaveTheCardAsItWas)
{
    CardElement broken = Picture({0, 0, 50, 50}, QByteArray("no picture"));
    CardElement unknown = Shape(QStringLiteral("方块"), {0, 0, 50, 50}, kRedBgr);
    CardElement twoBytes = Text({0, 0, 50, 50}, QStringLiteral("abc"));
    // Two data bytes make the alignment Invalid, and so does the single code 3 below (see
    // ElementKind.AlignmentCodes).
    twoBytes.Data = QByteArray("\x01\x01", 2);
    CardElement three = Text({0, 0, 50, 50}, QStringLiteral("abc"));
    three.Data = QByteArray(1, '\x03');
    for (const CardElement& e : {broken, unknown, twoBytes, three}) {
        SCOPED_TRACE(e.Kind.toStdString());
        QImage card = WhiteCard(60, 60);
        QImage null;
        EXPECT_FALSE(gElementList.DrawElement({0, 0, 60, 60}, e, card));
        EXPECT_EQ(card, WhiteCard(60, 60));
        // A null target must also give false, not a draw into nothing.
        EXPECT_FALSE(gElementList.DrawElement({0, 0, 60, 60}, e, null));
    }
}

TEST_F(ElementDrawing, EmptyMiddleLineKeepsTheHeightOfABlank)
{
    TextBoard board;
    const CardElement first = Text({5, 3, 40, 60}, QStringLiteral("Xg"));
    board.LoadFromElement(first);
    // Both heights come from a board loaded from the same element, so they use the same font as
    // the drawing.
    const int line = board.LineHeight(QStringLiteral("Xg"));
    const int blank = board.LineHeight(QStringLiteral(" "));
    ASSERT_GT(line, 0);

    const QImage three = Drawn(Text({5, 3, 40, 60}, QStringLiteral("Xg\r\n\r\nXg")));
    const QImage one = Drawn(first);
    const QRect ink = InkBox(one);
    ASSERT_FALSE(ink.isEmpty());
    // The first line is the same; the third starts one line plus one blank lower.
    EXPECT_EQ(three.copy(0, 0, 120, 3 + line), one.copy(0, 0, 120, 3 + line));
    EXPECT_EQ(three.copy(ink.translated(0, line + blank)), one.copy(ink));
    // The lowest ink belongs to the third line, so nothing is drawn below it.
    EXPECT_EQ(InkBox(three).bottom(), ink.bottom() + line + blank);
}

TEST_F(ElementDrawing, LinesAlignAgainstTheWidestLine)
{
    // Two lines whose widths differ by an odd number of pixels below 20, so centring
    // halves and, at L = -10, stays left of the card edge.
    QString wide, narrow;
    TextBoard board;
    CardElement style = Text({}, QString());
    // Sizes and faces are searched because glyph widths depend on the fonts installed. An odd
    // difference d shows whether halving it rounds or truncates.
    for (int points = 9; points <= 16 && narrow.isEmpty(); ++points) {
        for (const QString& face : {QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")}) {
            style.FontSize = points;
            style.FontName = face;
            // The board is reloaded for every face and size. When the search stops, board and
            // style both still hold the winning font, which the measurements at 456 and the text
            // lambda rely on.
            board.LoadFromElement(style);
            for (const QString& w : {QStringLiteral("W"), QStringLiteral("WW"), QStringLiteral("Wm")})
                for (const QString& n : {QStringLiteral("i"), QStringLiteral("l"), QStringLiteral("ij"),
                                         QStringLiteral("x"), QStringLiteral("r")}) {
                    const int d = board.LineWidth(w) - board.LineWidth(n);
                    if (narrow.isEmpty() && d > 0 && d < 20 && d % 2 != 0) {
                        wide = w;
                        narrow = n;
                    }
                }
            if (!narrow.isEmpty())
                break;
        }
    }
    ASSERT_FALSE(narrow.isEmpty()) << "no line of odd width difference";
    const int difference = board.LineWidth(wide) - board.LineWidth(narrow);
    const int lineHeight = board.LineHeight(narrow);
    auto text = [&](CardRect rect, const QString& content, TextAlignment alignment) {
        CardElement e = Text(rect, content, alignment, style.FontName, style.FontSize);
        return e;
    };

    struct Case {
        int left;
        TextAlignment alignment;
        int expectedX;
    };
    // Example with d = 5: centred at 10 gives 12 (trunc 12.5); centred at -10 gives -7 (trunc
    // -7.5, not -8); right-aligned gives 15.
    const Case cases[] = {
        {10, TextAlignment::Centre, 10 + difference / 2},         // trunc(10 + d/2)
        {-10, TextAlignment::Centre, -10 + (difference + 1) / 2}, // toward zero
        {10, TextAlignment::Right, 10 + difference},
        {10, TextAlignment::Left, 10},
    };
    ASSERT_LT(-10 + difference / 2.0, 0) << "the negative case must truncate toward zero";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " " << int(c.alignment));
        const QImage both =
            Drawn(text({c.left, 0, 200, 60}, wide + QStringLiteral("\r\n") + narrow, c.alignment), {0, 0, 200, 60});
        // The narrow second line written alone, left-aligned where it should be.
        const QImage alone =
            Drawn(text({c.expectedX, lineHeight, 200, 60}, narrow, TextAlignment::Left), {0, 0, 200, 60});
        EXPECT_EQ(both.copy(0, lineHeight, 200, 60 - lineHeight), alone.copy(0, lineHeight, 200, 60 - lineHeight));
    }

    // One centred line sits at L whatever the element's width.
    EXPECT_EQ(Drawn(text({10, 0, 500, 20}, narrow, TextAlignment::Centre)),
              Drawn(text({10, 0, 5, 20}, narrow, TextAlignment::Left)));
}

TEST_F(ElementDrawing, UnknownFontStyleIsDrawnPlain)
{
    CardElement plain = Text({0, 0, 100, 40}, QStringLiteral("Card"));
    CardElement bold = plain;
    bold.FontStyle = QStringLiteral("粗斜体");
    CardElement odd = plain;
    // 加粗 is used as a style the drawing does not recognise. It must give the same pixels as no
    // style.
    odd.FontStyle = QStringLiteral("加粗");

    QImage card = WhiteCard(120, 80);
    // An element with a recognised style is drawn before the odd-style one is compared with plain.
    ASSERT_TRUE(gElementList.DrawElement({0, 0, 120, 80}, bold, card)); // a bold italic text first
    EXPECT_NE(Drawn(bold), Drawn(plain));
    EXPECT_EQ(Drawn(odd), Drawn(plain));
}

TEST_F(ElementDrawing, TextColourUnderlineAndStrikeoutShow)
{
    CardElement red = Text({0, 0, 100, 40}, QStringLiteral("Card"));
    red.Colour = kRedBgr;
    const QImage card = Drawn(red);
    bool sawRed = false;
    for (int y = 0; y < 40 && !sawRed; ++y)
        for (int x = 0; x < 100; ++x)
            sawRed = sawRed || (qRed(card.pixel(x, y)) > 200 && qGreen(card.pixel(x, y)) < 80 &&
                                qGreen(card.pixel(x, y)) == qBlue(card.pixel(x, y)));
    EXPECT_TRUE(sawRed);

    CardElement underlined = red;
    underlined.Underline = true;
    CardElement struck = red;
    struck.Strikeout = true;
    // The underline keeps the ink box's bottom at least as low as the plain text's.
    EXPECT_GT(InkBox(Drawn(underlined)).bottom(), InkBox(card).bottom() - 1);
    EXPECT_NE(Drawn(underlined), card);
    EXPECT_NE(Drawn(struck), card);
    // Underline and strikeout must draw different marks, not just some extra ink.
    EXPECT_NE(Drawn(struck), Drawn(underlined));
}

TEST_F(ElementDrawing, ChineseTextUsesTheSongFace)
{
    // The family returned by SongFaceFamily must be installed for the mapping from 宋体 to be
    // testable.
    ASSERT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(SongFaceFamily())));
    TextBoard board;
    board.SetFontName(QStringLiteral("宋体"));
    EXPECT_EQ(QFontInfo(board.Font()).family(), QString::fromLatin1(SongFaceFamily()));

    const QImage song =
        Drawn(Text({2, 2, 100, 40}, QStringLiteral("中"), TextAlignment::Left, QStringLiteral("宋体"), 20));
    const QImage direct = Drawn(
        Text({2, 2, 100, 40}, QStringLiteral("中"), TextAlignment::Left, QString::fromLatin1(SongFaceFamily()), 20));
    const QImage other =
        Drawn(Text({2, 2, 100, 40}, QStringLiteral("国"), TextAlignment::Left, QStringLiteral("宋体"), 20));
    EXPECT_FALSE(InkBox(song).isEmpty());
    // Naming 宋体 must draw exactly like naming the mapped family directly.
    EXPECT_EQ(song, direct);
    EXPECT_NE(song, other); // real glyphs, not the same missing-glyph box
    EXPECT_TRUE(QFontMetrics(board.Font()).inFont(QChar(u'中')));
}

TEST_F(ElementDrawing, TextSizeIsInPointsAtNinetySixDpi)
{
    TextBoard board;
    board.SetFontName(QString::fromLatin1(SongFaceFamily()));
    board.SetFontSize(9);
    // 9 points at 96 dpi are 12 pixels: the face's line height follows that size.
    const int nine = board.LineHeight(QStringLiteral("x"));
    board.SetFontSize(18);
    const int eighteen = board.LineHeight(QStringLiteral("x"));
    // Doubling the point size must double the line height to within 2 pixels of rounding.
    EXPECT_NEAR(eighteen, 2 * nine, 2);
    EXPECT_GE(nine, 12);
    EXPECT_LE(nine, 18);
    // An empty string has no line height.
    EXPECT_EQ(board.LineHeight(QString()), 0);
}
