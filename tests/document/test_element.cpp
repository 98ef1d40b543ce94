/*
 * Checks the element model's plain helpers, then the global card state. The helper tests cover
 * kind codes, text alignment bytes, card sizes and zoom conversions, and QR and barcode data
 * prefixes. CardState tests set gCardSize, gElements, gElementList and gZoomPercent directly, then
 * render the whole card through gElementList.RenderCard. They check that a pasted copy is
 * independent of its original, and that ResetProgramState leaves no size, selection or elements.
 */
#include <gtest/gtest.h>

#include "cardsamples.h"
#include "document/element.h"
#include "document/elementbuilders.h"
#include "document/state.h"
#include "platform/imagebytes.h"
#include "platform/programstate.h"
#include "testsupport.h"

TEST(ElementKind, ClassifiesKindCodes)
{
    struct Case {
        const char16_t* kind;
        ElementFamily family;
        ShapeForm form;
        int digit;
    };
    // Text and picture kinds must match exactly (文本x is Unknown). A triangle digit counts only
    // from 1 to 8; any other digit, or none, gives 0.
    const Case cases[] = {
        {u"文本", ElementFamily::Text, ShapeForm::None, 0},
        {u"图像", ElementFamily::Picture, ShapeForm::None, 0},
        {u"图形正", ElementFamily::Shape, ShapeForm::Rectangle, 0},
        {u"图形圆", ElementFamily::Shape, ShapeForm::Ellipse, 0},
        {u"图形三1", ElementFamily::Shape, ShapeForm::Triangle, 1},
        {u"图形三8", ElementFamily::Shape, ShapeForm::Triangle, 8},
        {u"图形三9", ElementFamily::Shape, ShapeForm::Triangle, 0},
        {u"图形三", ElementFamily::Shape, ShapeForm::Triangle, 0},
        {u"图形方", ElementFamily::Shape, ShapeForm::None, 0},
        {u"图形", ElementFamily::Shape, ShapeForm::None, 0},
        {u"文本x", ElementFamily::Unknown, ShapeForm::None, 0},
        {u"", ElementFamily::Unknown, ShapeForm::None, 0},
    };
    for (const Case& c : cases) {
        const QString kind = QString::fromUtf16(c.kind);
        SCOPED_TRACE(kind.toStdString());
        EXPECT_EQ(ClassifyKind(kind), c.family);
        EXPECT_EQ(ShapeFormOf(kind), c.form);
        EXPECT_EQ(TriangleDigit(kind), c.digit);
    }
    // TriangleKind builds the code back from a digit.
    EXPECT_EQ(TriangleKind(3), QStringLiteral("图形三3"));
}

TEST(ElementKind, AlignmentCodes)
{
    // Empty data means Left. One byte of 1 or 2 means Centre or Right. Any other byte, or more
    // than one byte, is Invalid.
    EXPECT_EQ(AlignmentFromData({}), TextAlignment::Left);
    EXPECT_EQ(AlignmentFromData(QByteArray(1, '\x01')), TextAlignment::Centre);
    EXPECT_EQ(AlignmentFromData(QByteArray(1, '\x02')), TextAlignment::Right);
    EXPECT_EQ(AlignmentFromData(QByteArray(1, '\x03')), TextAlignment::Invalid);
    EXPECT_EQ(AlignmentFromData(QByteArray("\x01\x01", 2)), TextAlignment::Invalid);
    for (TextAlignment a : {TextAlignment::Left, TextAlignment::Centre, TextAlignment::Right})
        EXPECT_EQ(AlignmentFromData(DataFromAlignment(a)), a);
}

TEST(CardUnits, CardSizesAndZoomConversions)
{
    // Centimetres become units of a tenth of a millimetre, width first. 9.0 cm is 900 units, and
    // swapping the numbers gives the portrait card.
    EXPECT_EQ(CardSizeUnits(QStringLiteral("9.0*5.5cm")), QSize(900, 550));
    EXPECT_EQ(CardSizeUnits(QStringLiteral("9.0*5.4cm")), QSize(900, 540));
    EXPECT_EQ(CardSizeUnits(QStringLiteral("5.5*9.0cm")), QSize(550, 900));
    // Only exact known strings count, so 9*5.5cm without the .0 is rejected.
    EXPECT_FALSE(IsKnownCardSize(QStringLiteral("9*5.5cm")));
    EXPECT_FALSE(IsKnownCardSize({}));

    // "9.0*5.5cm" at zoom 50 shows as 450 x 275 and renders back as 900 x 550.
    EXPECT_EQ(CardToScreen(900, 50), 450);
    EXPECT_EQ(CardToScreen(550, 50), 275);
    EXPECT_EQ(ScreenToCard(450, 50), 900);
    EXPECT_EQ(ScreenToCard(275, 50), 550);
    // 7 units show as 3 pixels (trunc(3.5)).
    EXPECT_EQ(CardToScreen(7, 50), 3);
    // At zoom 75 a canvas 412 pixels high is 549 units high.
    EXPECT_EQ(ScreenToCard(412, 75), 549);
    EXPECT_EQ(ScreenToCard(123, 100), 123);
    // Negative positions truncate toward zero; big values do not overflow.
    EXPECT_EQ(CardToScreen(-7, 50), -3);
    // 100000000 * 100 = 1e10, beyond a 32-bit int, yet the result is exact.
    EXPECT_EQ(CardToScreen(100000000, 100), 100000000);
    // Each field converts on its own: 21 gives 10 (trunc 10.5) and 7 gives 3.
    EXPECT_EQ(CardRectToScreen({10, 21, 300, 7}, 50), (CardRect{5, 10, 150, 3}));
}

TEST(ElementKind, CodeElementDataIsKnownByItsPrefix)
{
    struct Case {
        const char* data;
        bool qr;
        bool barcode;
    } const cases[] = {
        {"QR;1;名片;0;4;$MECARD:N:张三;;", true, false},
        {"TX;1;0;60;$ABC-123", false, true},
        {"QR", true, false},
        {"qr;1;$x", false, false},
        {"png", false, false},
        {"", false, false},
        {" QR", false, false},
    };
    for (const Case& c : cases) {
        const QString data = QString::fromUtf8(c.data);
        EXPECT_EQ(IsQrElementData(data), c.qr) << c.data;
        EXPECT_EQ(IsBarcodeElementData(data), c.barcode) << c.data;
    }
}

class CardState : public StateTest {};

// A pasted copy is an element of its own: editing it, its picture bytes included,
// leaves the original's pixels on the card as they were.
TEST_F(CardState, EditingAPastedCopyLeavesTheOriginalsPixels)
{
    gCardSize = kCardSize90x55;
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    // ElementAt counts from 1, so the picture is element 1 and the shape element 2.
    gElements = {MakePictureElement({10, 10, 30, 20}, ImageToBytes(red, "BMP")),
                 MakeShapeElement(kKindRectangle, {100, 10, 40, 40}, 0x00FF0000)}; // blue
    const CardRect picture = ElementAt(1).Rect;
    const CardRect shape = ElementAt(2).Rect;
    const QImage before = gElementList.RenderCard(WholeCardRect());

    // Each append copies the element it is given. The references taken at 676-677 then point at
    // the copies 3 and 4.
    gElementList.AppendElement(ElementAt(1)); // paste copies of both
    gElementList.AppendElement(ElementAt(2));
    CardElement& pastedPicture = ElementAt(3);
    CardElement& pastedShape = ElementAt(4);
    pastedPicture.Rect = {300, 200, 30, 20};
    // Every byte of the BMP's pixel rows (from the offset its header gives) turns 0:
    // the copy's picture turns black, edited in place.
    const QByteArray& bytes = pastedPicture.Data;
    // Reads the little-endian BMP pixel-data offset at byte 10. Three bytes are enough for this
    // small file.
    const qsizetype pixels = qsizetype(uchar(bytes[10]) | uchar(bytes[11]) << 8 | uchar(bytes[12]) << 16);
    for (qsizetype i = pixels; i < pastedPicture.Data.size(); ++i)
        pastedPicture.Data[i] = 0;
    pastedShape.Rect = {500, 300, 40, 40};
    pastedShape.Colour = 0x0000FF; // red

    const QImage after = gElementList.RenderCard(WholeCardRect());
    for (const CardRect& r : {picture, shape})
        EXPECT_EQ(after.copy(r.Left, r.Top, r.Width, r.Height), before.copy(r.Left, r.Top, r.Width, r.Height));
    // (315, 210) lies inside the moved copy's box at (300, 200, 30, 20).
    EXPECT_EQ(after.pixelColor(315, 210), QColor(Qt::black)) << "the copy shows its own picture";
    EXPECT_EQ(after.pixelColor(520, 320), QColor(Qt::red)) << "the copy shows its own colour";
}

// After the program state reset the card is empty and unsized: nothing is drawn,
// nothing is selected, and a card size must be chosen again.
TEST_F(CardState, AResetLeavesAnEmptyUnsizedCard)
{
    gCardSize = kCardSize90x55;
    gElements = {MakeShapeElement(kKindRectangle, {0, 0, 900, 550}, 0x000000)};
    // Selects element 1, which the reset must clear as well.
    gElementList.SetSelectedElement(1, ElementAt(1));
    gZoomPercent = 50;
    // Checks first that the black rectangle really covers the card, so the white result after the
    // reset means something.
    ASSERT_NE(gElementList.RenderCard(WholeCardRect()).pixelColor(5, 5), QColor(Qt::white));

    ResetProgramState();
    EXPECT_EQ(WholeCardRect(), CardRect{}) << "no card size";
    EXPECT_TRUE(gElementList.RenderCard(WholeCardRect()).isNull()) << "nothing to draw on";
    // Since indices count from 1, 0 means nothing is selected.
    EXPECT_EQ(gElementList.SelectedIndex(), 0);
    EXPECT_EQ(gElementList.CopyLastElement(), CardElement()) << "no element left";
    // Choosing a size again must show an all-white 900 x 550 card: the old rectangle is gone, not
    // just hidden.
    gCardSize = kCardSize90x55;
    const QImage card = gElementList.RenderCard(WholeCardRect());
    EXPECT_EQ(card.size(), QSize(900, 550));
    QImage white(card.size(), card.format());
    white.fill(Qt::white);
    EXPECT_EQ(card, white);
}
