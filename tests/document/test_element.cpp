#include <gtest/gtest.h>

#include "document/element.h"
#include "document/state.h"
#include "testsupport.h"

TEST(ElementKind, ClassifiesKindCodes)
{
    struct Case { const char16_t* kind; ElementFamily family; ShapeForm form; int digit; };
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
    EXPECT_EQ(TriangleKind(3), QStringLiteral("图形三3"));
}

TEST(ElementKind, AlignmentCodes)
{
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
    EXPECT_EQ(CardSizeUnits(QStringLiteral("9.0*5.5cm")), QSize(900, 550));
    EXPECT_EQ(CardSizeUnits(QStringLiteral("9.0*5.4cm")), QSize(900, 540));
    EXPECT_EQ(CardSizeUnits(QStringLiteral("5.5*9.0cm")), QSize(550, 900));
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
    EXPECT_EQ(CardToScreen(100000000, 100), 100000000);
    EXPECT_EQ(CardRectToScreen({10, 21, 300, 7}, 50), (CardRect{5, 10, 150, 3}));
}

class CardState : public StateTest {};

TEST_F(CardState, CopiesAreIndependent)
{
    CardElement text;
    text.Kind = kKindText;
    text.Content = QStringLiteral("张三");
    text.Data = DataFromAlignment(TextAlignment::Centre);
    gElements.push_back(text);
    gSelectedElement = 1;

    CardElement copy = ElementAt(1);
    copy.Content = QStringLiteral("李四");
    copy.Data[0] = 2;
    copy.Rect.Left = 99;
    EXPECT_EQ(ElementAt(1).Content, QStringLiteral("张三"));
    EXPECT_EQ(AlignmentFromData(ElementAt(1).Data), TextAlignment::Centre);
    EXPECT_EQ(ElementAt(1).Rect.Left, 0);

    ElementVector backup = gElements;
    gElements.front().Content = QStringLiteral("王五");
    EXPECT_EQ(backup.front().Content, QStringLiteral("张三"));
}

TEST_F(CardState, ResetGivesStartValues)
{
    gElements.resize(3);
    gSelectedElement = 2;
    gCardSize = kCardSize90x55;
    gZoomPercent = 50;
    gLastSelectionRect = {1, 2, 3, 4};
    StateTest::SetUp();
    EXPECT_TRUE(gElements.empty());
    EXPECT_EQ(gSelectedElement, 0);
    EXPECT_TRUE(gCardSize.isEmpty());
    EXPECT_EQ(gZoomPercent, 0);
    EXPECT_EQ(gLastSelectionRect, CardRect{});
}
