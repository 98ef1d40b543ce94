// The shape dialog, alone and through the designer's insert-shape command.
#include "designerfixture.h"

#include <QScrollBar>

#include "paper/insertion.h"
#include "paper/propertydialogs.h"
#include "paper/state.h"
#include "shell/colourpopup.h"
#include "shell/state.h"

namespace {

// One user's way through the dialog: buttons clicked in order, then a colour picked
// from the popup (negative: none) and the transparency bar moved (0: left alone).
struct ShapeChoice {
    QStringList clicks;
    // Any value of 0 or more opens the popup, so 0 picks black rather than meaning none.
    int32_t colour = -1;
    int transparency = 0;
};

// Each button must exist and be visible before it is clicked, so a pad button hidden for the
// current shape fails the test. An ASSERT here only returns from Choose; the rest of the choice is
// skipped, but the caller goes on.
void Choose(QDialog& dialog, const ShapeChoice& choice)
{
    for (const QString& name : choice.clicks) {
        auto* button = dialog.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isVisible()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    if (choice.colour >= 0) {
        // The picker is clicked first; OpenColourPopup must then return the popup before the
        // colour is applied through it.
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("颜色选择器1")), Qt::LeftButton);
        ASSERT_NE(OpenColourPopup(), nullptr);
        ApplyPickedColour(choice.colour);
    }
    // The value is set directly on the bar. With 0 the bar keeps its starting value, 255.
    if (choice.transparency > 0)
        dialog.findChild<QScrollBar*>(QStringLiteral("横向滚动条3"))->setValue(choice.transparency);
}

// Answers the shape dialog with choice, then "确认".
void AnswerShapeDialog(ScriptedAnswers& answers, const ShapeChoice& choice)
{
    // choice is captured by value because the handler runs later, once the dialog opens, after
    // this function has returned.
    answers.HandleModal([choice](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("ShapePropertiesDialog"));
        Choose(dialog, choice);
        // 超级按钮3 is the button whose text the first test checks to be "确认".
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮3")), Qt::LeftButton);
        return dialog.result();
    });
}

QImage PixmapPicture(const QLabel* label)
{
    // Both pictures are converted to one format, so they compare equal by their pixels whatever
    // format each pixmap was made in.
    return label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST_F(DesignerTest, TheShapeDialogOpensAtABlackOpaqueRectangle)
{
    Open({});
    ScriptedAnswers answers;
    answers.HandleModal([](QDialog& dialog) {
        EXPECT_EQ(dialog.size(), QSize(380, 250));
        const char16_t* const tags[] = {u"圆", u"正", u"三"};
        for (int i = 1; i <= 3; ++i) {
            auto* shape = dialog.findChild<QAbstractButton*>(QStringLiteral("图形按钮%1").arg(i));
            EXPECT_EQ(shape->property("tag").toString(), QString::fromUtf16(tags[i - 1]));
            // Only 图形按钮2, tagged "正", starts checked, which agrees with gShapeKindCode below.
            EXPECT_EQ(shape->isChecked(), i == 2);
        }
        for (int i = 1; i <= 8; ++i) {
            auto* pad = dialog.findChild<QAbstractButton*>(QStringLiteral("按钮%1").arg(i));
            EXPECT_EQ(pad->property("tag").toString(), QString::number(i));
            // The eight pad buttons are tagged "1" to "8" and stay hidden until the triangle is
            // chosen.
            EXPECT_FALSE(pad->isVisible());
        }
        EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("图片框1"))->isVisible());
        EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("标签2"))->isVisible());
        auto* bar = dialog.findChild<QScrollBar*>(QStringLiteral("横向滚动条3"));
        EXPECT_EQ(bar->minimum(), 1);
        EXPECT_EQ(bar->maximum(), 255);
        EXPECT_EQ(bar->value(), 255);
        EXPECT_EQ(bar->singleStep(), 1);
        EXPECT_EQ(bar->pageStep(), 10);
        EXPECT_EQ(dialog.findChild<ColourPicker*>(QStringLiteral("颜色选择器1"))->Colour(), 0);
        EXPECT_EQ(dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮3"))->text(), QStringLiteral("确认"));
        EXPECT_EQ(gShapeKindCode, QStringLiteral("正"));
        EXPECT_EQ(gShapeOrientation, 1);
        // The pad goes round the preview clockwise from the top-left.
        const QPoint middle = dialog.findChild<QWidget*>(QStringLiteral("图片框1"))->geometry().center();
        const QPoint expected[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
        for (int i = 1; i <= 8; ++i) {
            const QPoint d = dialog.findChild<QWidget*>(QStringLiteral("按钮%1").arg(i))->geometry().center() - middle;
            // Each offset from the preview's centre is reduced to its signs. For example, a button
            // 40 px right of the centre and 40 px above it gives (1, -1), the place expected for
            // button 3.
            EXPECT_EQ(QPoint((d.x() > 0) - (d.x() < 0), (d.y() > 0) - (d.y() < 0)), expected[i - 1]) << i;
        }
        // The triangle shows the pad; the preview takes the picture of the button pressed.
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("图形按钮3")), Qt::LeftButton);
        auto* preview = dialog.findChild<QLabel*>(QStringLiteral("图片框1"));
        EXPECT_TRUE(preview->isVisible());
        EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("标签2"))->isVisible());
        const QImage first = PixmapPicture(preview);
        auto* bottom = dialog.findChild<QAbstractButton*>(QStringLiteral("按钮6"));
        QTest::mouseClick(bottom, Qt::LeftButton);
        const QImage sixth = PixmapPicture(preview);
        EXPECT_NE(first, sixth);
        // The preview then holds exactly button 6's icon, drawn at the button's size.
        EXPECT_EQ(sixth, bottom->icon().pixmap(bottom->size()).toImage().convertToFormat(QImage::Format_ARGB32));
        // Orientation 1 fills the top-left corner, orientation 6 points down.
        const QColor ink(30, 74, 138);
        EXPECT_EQ(first.pixelColor(9, 9), ink);
        EXPECT_NE(first.pixelColor(24, 24), ink);
        EXPECT_EQ(sixth.pixelColor(17, 24), ink);
        EXPECT_NE(sixth.pixelColor(9, 24), ink);
        dialog.reject();
        return dialog.result();
    });
    QTest::mouseClick(Child<QAbstractButton>("超级按钮6"), Qt::LeftButton);
    // A rejected dialog adds nothing to the card.
    EXPECT_TRUE(gElements.empty()); // closed without "确认"
}

TEST_F(DesignerTest, ShapeDialogAnswersBecomeShapesOnTheCard)
{
    Open({}, 100);
    // Answers read kind;colour;opacity;orientation. In the second case 0xFF0000 is 16711680, the
    // bar is at 100 and 按钮6 gives 6. Over white, the channels the colour lacks drop to 255 - 100 =
    // 155, and 0xFF0000 lands in blue, giving (155, 155, 255). In the fourth case 0x0000FF at 128
    // gives (255, 127, 127). The third case shows that a pad press kept from the triangle still
    // reaches the answer's orientation field, while the circle's kind carries no number.
    const struct {
        ShapeChoice choice;
        QString answer;
        QString kind;
        QColor pixel; // at (70, 30) on a white card
    } cases[] = {
        {{}, QStringLiteral("正;0;255;1"), QStringLiteral("图形正"), QColor(0, 0, 0)},
        {{{QStringLiteral("图形按钮3"), QStringLiteral("按钮6")}, 0xFF0000, 100},
         QStringLiteral("三;16711680;100;6"),
         QStringLiteral("图形三6"),
         QColor(155, 155, 255)},
        {{{QStringLiteral("图形按钮3"), QStringLiteral("按钮4"), QStringLiteral("图形按钮1")}},
         QStringLiteral("圆;0;255;4"),
         QStringLiteral("图形圆"),
         QColor(0, 0, 0)},
        {{{QStringLiteral("图形按钮3"), QStringLiteral("按钮3")}, 0x0000FF, 128},
         QStringLiteral("三;255;128;3"),
         QStringLiteral("图形三3"),
         QColor(255, 127, 127)},
    };
    for (const auto& c : cases) {
        // The undo position should grow by one step per shape but never past kUndoDepth, hence the
        // std::min below.
        const int undoBefore = gUndoPosition;
        {
            // The handler is scoped to this one click, so each case registers its own.
            ScriptedAnswers answers;
            AnswerShapeDialog(answers, c.choice);
            QTest::mouseClick(Child<QAbstractButton>("超级按钮6"), Qt::LeftButton);
        }
        EXPECT_EQ(gDialogText, c.answer);
        // The new shape is the last element, and it is selected.
        ASSERT_EQ(gSelectedElement, ElementCount());
        const CardElement& e = ElementAt(ElementCount());
        EXPECT_EQ(e.Kind, c.kind);
        EXPECT_EQ(e.Rect, (CardRect{0, 0, 100, 100}));
        EXPECT_EQ(e.Colour, c.answer.section(u';', 1, 1).toInt());
        EXPECT_EQ(e.Opacity, c.answer.section(u';', 2, 2).toInt());
        EXPECT_EQ(gUndoPosition, std::min(undoBefore + 1, kUndoDepth));
        EXPECT_EQ(Pixel(70, 30), c.pixel) << c.answer.toStdString();
        // (101, 50) lies just outside the 100 x 100 shape, so that pixel is still white.
        EXPECT_EQ(Pixel(101, 50), QColor(255, 255, 255));
        // The next shape starts on a white card again.
        QTest::mouseClick(Child<QAbstractButton>("超级按钮13"), Qt::LeftButton);
        ASSERT_TRUE(gElements.empty());
    }
}

TEST_F(DesignerTest, EscapeClosesTheShapeDialogWithoutAnAnswer)
{
    Open({});
    const int undoBefore = gUndoPosition;
    ScriptedAnswers answers;
    answers.HandleModal([](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("图形按钮3")), Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // Escape closes the dialog by itself, before the handler returns its result.
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    QTest::mouseClick(Child<QAbstractButton>("超级按钮6"), Qt::LeftButton);
    EXPECT_TRUE(gDialogText.isEmpty());
    EXPECT_TRUE(gElements.empty());
    // Leaving the dialog with Escape gives no answer, no element and no undo step.
    EXPECT_EQ(gUndoPosition, undoBefore);
}

// ShapeElementFromAnswer parses the string the dialog leaves in gDialogText. Both an empty answer
// and one of only two fields give no element.
TEST(ShapeAnswer, FieldsBecomeTheElement)
{
    const auto triangle = ShapeElementFromAnswer(QStringLiteral("三;255;128;3"));
    ASSERT_TRUE(triangle);
    EXPECT_EQ(triangle->Kind, QStringLiteral("图形三3"));
    EXPECT_EQ(triangle->Colour, 255);
    EXPECT_EQ(triangle->Opacity, 128);
    EXPECT_EQ(triangle->Rect, (CardRect{0, 0, 100, 100}));
    EXPECT_EQ(ShapeElementFromAnswer(QStringLiteral("圆;0;255;4"))->Kind, QStringLiteral("图形圆"));
    EXPECT_FALSE(ShapeElementFromAnswer(QString()));
    EXPECT_FALSE(ShapeElementFromAnswer(QStringLiteral("正;0")));
}
