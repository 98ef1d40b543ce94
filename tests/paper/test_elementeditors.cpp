// The element editors behind the property panel, driven through the real designer's
// controls: what each edit does to the card, the canvas and the undo history.
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "document/paperproject.h"
#include "document/textmeasure.h"
#include "panelfixture.h"
#include "paper/elementcommands.h"
#include "platform/files.h"
#include "platform/picturedecoder.h"
#include "shell/colourpopup.h"
#include "shell/state.h"
#include <QClipboard>
#include <QGuiApplication>

using namespace panel;

namespace {

// Near a colour, for pixels blended by the renderer.
::testing::AssertionResult Near(const QColor& actual, const QColor& expected, int tolerance = 4)
{
    // Each of red, green and blue must lie within the tolerance of the expected channel, and alpha
    // is ignored. With the default 4, a drawn 252 still matches an expected 255 while 250 does
    // not.
    if (std::abs(actual.red() - expected.red()) <= tolerance &&
        std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    // The failure message prints both colours by name, so a mismatched pixel shows what was
    // actually drawn.
    return ::testing::AssertionFailure() << actual.name().toStdString() << " is not near "
                                         << expected.name().toStdString();
}

QImage Grab(QWidget* widget)
{
    // Converting to RGB32 puts grabs of different widgets into one pixel format, so two grabs
    // compare by their pixels alone.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class EditorTest : public PanelTest {
protected:
    // Toggles the lock button. After Open it starts unchecked, so one click turns the proportion
    // lock on and a second turns it off.
    void ClickLock() { QTest::mouseClick(Child<QPushButton>("超级按钮888"), Qt::LeftButton); }
    // Replaces the box's text in one go (pasted, or deleted for an empty text), so no
    // accepted prefix commits first.
    void PasteOver(QLineEdit* box, const QString& text)
    {
        // Focus comes first so the key clicks reach the box, then select all so the new text
        // replaces the old instead of being inserted into it.
        box->setFocus();
        box->selectAll();
        // An empty text cannot be pasted, so the selection is deleted instead, leaving the box
        // empty in one step.
        if (text.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Delete);
        } else {
            // The clipboard is shared by the whole application; this overwrites whatever it held.
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
    }
};

} // namespace

TEST_F(EditorTest, TypingAWidthFollowsEachKindsRule)
{
    // The picture's natural size is kept in FontName as width;height, here 400;200, a 2:1
    // proportion the lock preserves.
    CardElement locked = Picture(400, 200, {50, 50, 200, 100});
    ASSERT_EQ(locked.FontName, QStringLiteral("400;200"));
    // A QR element with a 60;60 natural size, so a locked width edit keeps it square.
    CardElement qr = Picture(60, 60, {300, 50, 90, 90}, QStringLiteral("QR;4;0;0;小;$abc"));
    CardElement shape = Shape(kKindEllipse, {500, 50, 80, 70}, 0xFF0000);
    CardElement text = Text(QStringLiteral("名片"), {600, 300, 50, 20});
    // index is the 1-based element to select, commits the expected growth of the undo position,
    // expected the resulting rectangle and heightBox what 编辑框1 must show afterwards.
    struct Case {
        int index;
        int commits;
        CardRect expected;
        QString heightBox;
    };
    // Typing 120 into 编辑框2 has a different result for each kind. The locked picture derives 120 /
    // 2 = 60 for its height, the QR stays square at 120, the shape changes only its width and
    // keeps 70, and the text refuses the edit with no commit. Three commits correspond to the
    // accepted prefixes 1, 12 and 120.
    const Case cases[] = {
        {1, 3, {50, 50, 120, 60}, QStringLiteral("60")},
        {2, 3, {300, 50, 120, 120}, QStringLiteral("120")},
        {3, 3, {500, 50, 120, 70}, QStringLiteral("70")},
        {4, 0, {600, 300, 50, 20}, QStringLiteral("20")},
    };
    for (const Case& c : cases) {
        // Each case reopens the same card, so edits from an earlier case never carry over and the
        // lock begins unchecked again.
        Open({locked, qr, shape, text});
        ClickLock();
        ASSERT_TRUE(Child<QPushButton>("超级按钮888")->isChecked());
        Select(c.index);
        // Undo position before the edit; the difference afterwards counts the commits the edit
        // made.
        const int before = gUndoPosition;
        Retype("编辑框2", QStringLiteral("120"));
        EXPECT_EQ(ElementAt(c.index).Rect, c.expected) << c.index;
        EXPECT_EQ(gUndoPosition - before, c.commits) << c.index;
        EXPECT_EQ(BoxText("编辑框1"), c.heightBox) << c.index;
        EXPECT_EQ(BoxText("编辑框2"), QStringLiteral("120"));
    }
}

TEST_F(EditorTest, TypingAHeightOnALockedPictureDerivesTheWidth)
{
    Open({Picture(400, 200, {50, 50, 200, 100})});
    ClickLock();
    Select(1);
    // With the lock on and a 400;200 natural size, a height of 50 derives a width of 50 * 2 = 100,
    // and the width box follows.
    Retype("编辑框1", QStringLiteral("50"));
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{50, 50, 100, 50}));
    EXPECT_EQ(BoxText("编辑框2"), QStringLiteral("100"));
    // Unlocked, only the typed side changes.
    ClickLock();
    // The width stays at the derived 100 while the height takes the typed 80.
    Retype("编辑框1", QStringLiteral("80"));
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{50, 50, 100, 80}));
}

TEST_F(EditorTest, AnEmptyNaturalSizeIsReadFromThePictureAndSaved)
{
    CardElement picture = Picture(40, 20, {50, 50, 100, 100});
    // With no stored natural size, the lock has to read it from the picture itself, 40 x 20 here.
    picture.FontName.clear();
    Open({picture});
    ClickLock();
    Select(1);
    // Width 80 on a 40 x 20 picture derives height 80 / 2 = 40, and the size that was read is
    // written back into FontName.
    Retype("编辑框2", QStringLiteral("80"));
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{50, 50, 80, 40}));
    EXPECT_EQ(ElementAt(1).FontName, QStringLiteral("40;20"));
    ElementVector reopened;
    QString size;
    // Building the project file and reading it back shows the derived natural size is saved with
    // the element, not only held in memory.
    ASSERT_TRUE(ReadPaperProjectFile(BuildPaperProjectFile(gElements, gCardSize, {}), reopened, size));
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].FontName, QStringLiteral("40;20"));
}

TEST_F(EditorTest, AnEmfWithoutAStoredSizeKeepsItsProportionWhenLocked)
{
    bool read = false;
    const QByteArray emf = ReadWholeFile(FixturePath(QStringLiteral("redrectangle.emf")), &read);
    ASSERT_TRUE(read);
    const QSize natural = DecodePictureBytes(emf).size(); // about 100 x 50
    ASSERT_FALSE(natural.isEmpty());
    CardElement picture;
    picture.Opacity = 100;
    // Building from the raw EMF bytes and then clearing FontName leaves the element with no stored
    // size, so the lock must decode the EMF to learn its proportion.
    ASSERT_TRUE(BuildPictureElement(picture, emf, QString()));
    picture.Rect = {50, 50, 100, 100};
    picture.FontName.clear();
    Open({picture});
    ClickLock();
    Select(1);
    Retype("编辑框2", QStringLiteral("300"));
    EXPECT_EQ(ElementAt(1).FontName, QStringLiteral("%1;%2").arg(natural.width()).arg(natural.height()));
    // The height is the typed width divided by the proportion, truncated to int; for 100 x 50 that
    // is 300 / 2 = 150.
    EXPECT_EQ(ElementAt(1).Rect.Height, int(300 / (double(natural.width()) / natural.height())));
    // The height box shows the derived height, not the value the rectangle had before.
    EXPECT_EQ(BoxText("编辑框1"), QString::number(ElementAt(1).Rect.Height));
}

TEST_F(EditorTest, ANaturalSizeWithoutTwoPositiveNumbersChangesOnlyTheTypedSide)
{
    // Each string fails differently: 0;5 has a zero side, 40 has only one number and a;b has no
    // numbers at all.
    for (const QString& natural : {QStringLiteral("0;5"), QStringLiteral("40"), QStringLiteral("a;b")}) {
        CardElement picture = Picture(40, 20, {50, 50, 100, 100});
        picture.FontName = natural;
        Open({picture});
        ClickLock();
        Select(1);
        Retype("编辑框2", QStringLiteral("120"));
        // The height keeps its 100 because no proportion could be derived.
        EXPECT_EQ(ElementAt(1).Rect, (CardRect{50, 50, 120, 100})) << natural.toStdString();
        // Unlike an empty FontName, an unusable one is not replaced by a size read from the
        // picture.
        EXPECT_EQ(ElementAt(1).FontName, natural);
    }
}

TEST_F(EditorTest, RefusedValuesCommitNothing)
{
    CardElement locked = Picture(400, 200, {50, 50, 200, 100});
    CardElement tall = Picture(10, 1000, {300, 50, 10, 100}); // a width of 101 derives 10100
    CardElement text = Text(QStringLiteral("名片"), {600, 300, 50, 20});
    struct Case {
        const char* box;
        QString typed;
        int index;
    };
    // Refused inputs cover several ranges. They include empty, non-numeric, zero and negative
    // sizes, and sizes and positions of 10001 or more either way. A locked height of 20000 is
    // refused, as is a font size of 501, 0 or nothing on the text.
    const Case cases[] = {
        {"编辑框2", QString(), 1},
        {"编辑框2", QStringLiteral("abc"), 1},
        {"编辑框2", QStringLiteral("0"), 1},
        {"编辑框2", QStringLiteral("-5"), 1},
        {"编辑框2", QStringLiteral("10001"), 1},
        {"编辑框1", QStringLiteral("20000"), 1},
        {"编辑框2", QStringLiteral("101"), 2},
        {"编辑框3", QStringLiteral("10001"), 1},
        {"编辑框888", QStringLiteral("-10001"), 1},
        {"编辑框888", QStringLiteral("x"), 1},
        {"编辑框6", QStringLiteral("501"), 3},
        {"编辑框6", QStringLiteral("0"), 3},
        {"编辑框6", QString(), 3},
    };
    for (const Case& c : cases) {
        // The copy is compared against gElements afterwards, so a change to any element fails the
        // case.
        const ElementVector card = {locked, tall, text};
        Open(card);
        // The lock is on in every case, so the tall picture's width is checked through its derived
        // height.
        ClickLock();
        Select(c.index);
        auto* box = Child<QLineEdit>(c.box);
        const int before = gUndoPosition;
        // Pasted in one step, so no accepted prefix of the typed value can commit before the full
        // value is refused.
        PasteOver(box, c.typed);
        // A refused value stays in the box as typed; it is only put back on Enter or focus loss,
        // as the next test checks.
        ASSERT_EQ(box->text(), c.typed);
        EXPECT_EQ(gElements, card) << c.box << " " << c.typed.toStdString();
        EXPECT_EQ(gUndoPosition, before) << c.box << " " << c.typed.toStdString();
    }
}

TEST_F(EditorTest, ARefusedBoxShowsTheElementsValueAgainOnEnterOrFocusLoss)
{
    CardElement picture = Picture(400, 200, {50, 50, 200, 100});
    CardElement text = Text(QStringLiteral("名片"), {600, 300, 50, 20});
    const ElementVector card = {picture, text};
    struct Case {
        const char* box;
        QString typed;
        int index;
        QString shown;
    };
    // shown is what the box must read once it is left. These are the picture's left and top of 50,
    // its width 200 and height 100, the text's width 50 and its font size 12.
    const Case cases[] = {
        {"编辑框3", QStringLiteral("20000"), 1, QStringLiteral("50")},
        {"编辑框3", QStringLiteral("abc"), 1, QStringLiteral("50")},
        {"编辑框888", QString(), 1, QStringLiteral("50")},
        {"编辑框2", QStringLiteral("0"), 1, QStringLiteral("200")},
        {"编辑框1", QStringLiteral("10001"), 1, QStringLiteral("100")},
        {"编辑框2", QStringLiteral("70"), 2, QStringLiteral("50")}, // a text's size comes from its font
        {"编辑框6", QStringLiteral("501"), 2, QStringLiteral("12")},
    };
    // Every case runs twice, leaving the box once with Return and once with Tab.
    for (const bool byEnter : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.box << " " << c.typed.toStdString() << (byEnter ? " Enter" : " Tab"));
            Open(card);
            // The window must be active for focus to land in the box and for Tab to move it on;
            // hasFocus is asserted below.
            QApplication::setActiveWindow(window.get());
            Select(c.index);
            auto* box = Child<QLineEdit>(c.box);
            const int before = gUndoPosition;
            PasteOver(box, c.typed);
            ASSERT_TRUE(box->hasFocus());
            ASSERT_EQ(box->text(), c.typed);
            QTest::keyClick(box, byEnter ? Qt::Key_Return : Qt::Key_Tab);
            // Only Tab is expected to take focus away from the box.
            if (!byEnter) {
                EXPECT_FALSE(box->hasFocus());
            }
            // The element's value is shown again while the card and the undo history stay
            // untouched.
            EXPECT_EQ(box->text(), c.shown);
            EXPECT_EQ(gElements, card);
            EXPECT_EQ(gUndoPosition, before);
        }
    }
}

TEST_F(EditorTest, PositionBoxesMoveEveryKind)
{
    Open({Text(QStringLiteral("名片"), {600, 300, 50, 20}), Shape(kKindRectangle, {10, 10, 50, 50}, 0xFF0000)});
    for (int index : {1, 2}) {
        Select(index);
        // A negative left is accepted, so an element may sit partly off the card.
        Retype("编辑框3", QStringLiteral("-20"));
        Retype("编辑框888", QStringLiteral("35"));
        EXPECT_EQ(ElementAt(index).Rect.Left, -20);
        EXPECT_EQ(ElementAt(index).Rect.Top, 35);
    }
}

TEST_F(EditorTest, TheContentDialogConfirmsOrKeepsTheText)
{
    CardElement text = Text(QStringLiteral("张三"), {40, 30, 10, 10});
    for (const bool confirm : {true, false}) {
        Open({text});
        Select(1);
        const int before = gUndoPosition;
        // The scripted handler runs when the content dialog opens modally and returns the dialog's
        // result as its answer.
        ScriptedAnswers answers;
        QString shown;
        answers.HandleModal([&](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), QStringLiteral("TextInputDialog"));
            auto* edit = dialog.findChild<QPlainTextEdit*>(QStringLiteral("编辑框8"));
            shown = edit->toPlainText();
            edit->setFocus();
            // Ctrl+End puts the cursor after the existing text, so Return and the typed word
            // append a second line.
            QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, QStringLiteral("Manager"));
            // 超级按钮3 confirms the dialog and 超级按钮1 leaves it without taking the edit.
            auto* button =
                dialog.findChild<QAbstractButton*>(confirm ? QStringLiteral("超级按钮3") : QStringLiteral("超级按钮1"));
            QTest::mouseClick(button, Qt::LeftButton);
            return dialog.result();
        });
        // Clicking the content box's viewport, not the box widget itself, is what opens the
        // dialog.
        QTest::mouseClick(Child<QPlainTextEdit>("编辑框8")->viewport(), Qt::LeftButton);
        EXPECT_EQ(shown, QStringLiteral("张三"));
        // The stored content joins lines with CR LF while the content box shows a plain newline.
        const QString expected = confirm ? QStringLiteral("张三\r\nManager") : QStringLiteral("张三");
        EXPECT_EQ(ElementAt(1).Content, expected);
        EXPECT_EQ(Child<QPlainTextEdit>("编辑框8")->toPlainText(),
                  confirm ? QStringLiteral("张三\nManager") : QStringLiteral("张三"));
        // Two undo steps whether the dialog is confirmed or cancelled.
        EXPECT_EQ(gUndoPosition - before, 2);
        // Re-measured either way: two lines are taller than one.
        EXPECT_EQ(ElementAt(1).Rect, MeasureTextBox(ElementAt(1), gItalicExtraWidth));
        EXPECT_NE(ElementAt(1).Rect, (CardRect{40, 30, 10, 10}));
    }
}

TEST_F(EditorTest, LookChangesReMeasureAndOtherChangesKeepTheBox)
{
    // A deliberately wrong 10 x 10 box, so any re-measure shows as a change.
    const CardRect unmeasured{40, 30, 10, 10};
    const CardElement text = Text(QStringLiteral("张三 Manager"), unmeasured);
    // what names the case in failure output, and edit performs the change through the panel.
    // changed checks the property it targets, and remeasures says whether the box must be
    // re-measured.
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::function<bool(const CardElement&)> changed;
        bool remeasures;
    };
    const std::vector<Case> cases = {
        {"colour",
         [this] {
             // Pressing the colour picker opens its popup, which has to exist before a colour is
             // applied.
             QTest::mousePress(Child("颜色选择器1"), Qt::LeftButton);
             ASSERT_NE(OpenColourPopup(), nullptr);
             ApplyPickedColour(0x0000FF);
         },
         [](const CardElement& e) { return e.Colour == 0x0000FF; }, false},
        {"category", [this] { Choose("组合框3", QStringLiteral("其他")); },
         [](const CardElement& e) { return e.Category == QStringLiteral("其他"); }, false},
        {"alignment", [this] { QTest::mouseClick(Child("单选框2"), Qt::LeftButton); },
         [](const CardElement& e) { return e.Data == QByteArray(1, '\1'); }, false},
        {"face", [this] { Choose("组合框83", QStringLiteral("WenQuanYi Micro Hei")); },
         [](const CardElement& e) { return e.FontName == QStringLiteral("WenQuanYi Micro Hei"); }, true},
        {"style", [this] { Choose("组合框2", QStringLiteral("粗斜体")); },
         [](const CardElement& e) { return e.FontStyle == QStringLiteral("粗斜体"); }, true},
        {"underline", [this] { QTest::mouseClick(Child("选择框2"), Qt::LeftButton); },
         [](const CardElement& e) { return e.Underline; }, true},
        {"strikeout", [this] { QTest::mouseClick(Child("选择框3"), Qt::LeftButton); },
         [](const CardElement& e) { return e.Strikeout; }, true},
        {"size", [this] { Retype("编辑框6", QStringLiteral("20")); },
         [](const CardElement& e) { return e.FontSize == 20; }, true},
    };
    for (const Case& c : cases) {
        Open({text});
        Select(1);
        const int before = gUndoPosition;
        c.edit();
        const CardElement& now = ElementAt(1);
        EXPECT_TRUE(c.changed(now)) << c.what;
        // Look changes re-measure from the font, and the measured width must lie well beyond the
        // unmeasured 10; their commit count is not checked.
        if (c.remeasures) {
            EXPECT_EQ(now.Rect, MeasureTextBox(now, gItalicExtraWidth)) << c.what;
            EXPECT_GT(now.Rect.Width, 40) << c.what;
        } else {
            // Other changes leave the wrong 10 x 10 box as it was and commit exactly once.
            EXPECT_EQ(now.Rect, unmeasured) << c.what;
            EXPECT_EQ(gUndoPosition - before, 1) << c.what;
        }
    }
}

TEST_F(EditorTest, AStoredSizeOutOfRangeReMeasuresWithItsOwnSizeLimited)
{
    CardElement huge = Text(QStringLiteral("A"), {0, 0, 10, 10});
    huge.FontSize = 9999;
    Open({huge});
    Select(1);
    // A stored size outside the range the box accepts is still shown as it is.
    EXPECT_EQ(BoxText("编辑框6"), QStringLiteral("9999"));
    // Any look change triggers a re-measure, here a bold style.
    Choose("组合框2", QStringLiteral("粗体"));
    // The stored font size is kept at 9999, not clamped.
    EXPECT_EQ(ElementAt(1).FontSize, 9999);
    // The expected box is measured from a copy with its size limited to 500, so the re-measure
    // uses the limited size without storing it.
    CardElement at500 = ElementAt(1);
    at500.FontSize = 500;
    EXPECT_EQ(ElementAt(1).Rect, MeasureTextBox(at500, gItalicExtraWidth));
    // A height above 500 confirms a large font was measured.
    EXPECT_GT(ElementAt(1).Rect.Height, 500);
}

TEST_F(EditorTest, TheOpacitySliderCommitsOnceOnRelease)
{
    // Opened at zoom 100, so canvas pixel (200, 150) lies inside the picture at left 100 and top
    // 100.
    Open({Picture(200, 100, {100, 100, 200, 100})}, 100);
    Select(1);
    auto* slider = Child<QSlider>("滑块条1");
    auto* label = Child<QLabel>("标签128");
    ASSERT_EQ(slider->value(), 100);
    const int before = gUndoPosition;
    // The press starts on the handle so the moves drag it instead of paging the slider.
    const QPoint start = HandleCentre(slider);
    const int span = slider->width();
    // Drag left until the value reads 40, watching the label on the way.
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    bool labelFollowed = false;
    QPoint at = start;
    // Moves one pixel at a time to the left, stopping at 40 or at the slider's left edge; span is
    // printed if 40 is never reached.
    for (int x = start.x(); x >= 0 && slider->value() > 40; --x) {
        at = QPoint(x, start.y());
        QTest::mouseMove(slider, at);
        // Only values strictly between the start and the goal count, showing the label tracked the
        // drag itself.
        if (slider->value() < 100 && slider->value() > 40)
            labelFollowed = labelFollowed || label->text() == QString::number(slider->value());
    }
    ASSERT_EQ(slider->value(), 40) << span;
    EXPECT_TRUE(labelFollowed);
    // Nothing is committed while the drag is under way.
    EXPECT_EQ(ElementAt(1).Opacity, 100);
    EXPECT_EQ(gUndoPosition, before);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    EXPECT_EQ(ElementAt(1).Opacity, 40);
    EXPECT_EQ(gUndoPosition - before, 1);
    // The faded picture is made away from the window, which shows the picture as it
    // was meanwhile; then red at 40 % over the white card.
    EXPECT_TRUE(Near(Pixel(200, 150), QColor(255, 0, 0)));
    ASSERT_TRUE(cardtest::WaitForPreparedPictures());
    // At 40 % opacity, red over white keeps red at 255 and gives 255 - 0.4 * 255 = 153 for green
    // and blue.
    EXPECT_TRUE(Near(Pixel(200, 150), QColor(255, 153, 153)));

    // A key step moves the label only.
    slider->setFocus();
    // A key press moves the value to 41; the label follows but no commit is made.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(label->text(), QStringLiteral("41"));
    EXPECT_EQ(ElementAt(1).Opacity, 40);
    EXPECT_EQ(gUndoPosition - before, 1);

    // A press on the slider let go outside it commits what the slider shows.
    QTest::mousePress(slider, Qt::LeftButton, {}, HandleCentre(slider));
    // Released well to the left of and below the slider, the value it shows is still committed, as
    // the second undo step.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(-40, slider->height() + 30));
    EXPECT_EQ(ElementAt(1).Opacity, slider->value());
    EXPECT_EQ(gUndoPosition - before, 2);
}

TEST_F(EditorTest, EachTransparencyBarStepCommits)
{
    Open({Shape(kKindRectangle, {100, 100, 200, 100}, 0xFF0000)}, 100); // blue
    Select(1);
    auto* bar = Child<QScrollBar>("横向滚动条3");
    // The bar starts at 255 for a fully opaque shape.
    ASSERT_EQ(bar->value(), 255);
    const int before = gUndoPosition;
    // Home jumps to the minimum and commits, the first of the steps counted below.
    QTest::keyClick(bar, Qt::Key_Home);
    for (int i = 0; i < 3; ++i) // clicks on the groove right of the handle: a page each
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() * 3 / 4, bar->height() / 2));
    // Home plus three page steps make four commits, one per bar step.
    EXPECT_EQ(gUndoPosition - before, 4);
    const int alpha = bar->value();
    EXPECT_EQ(ElementAt(1).Opacity, alpha);
    // Three pages up from the minimum land strictly between 1 and 100.
    EXPECT_GT(alpha, 1);
    EXPECT_LT(alpha, 100);
    // Over the white card the blue channel stays at 255 while red and green become 255 - alpha; an
    // alpha of 60 would give (195, 195, 255).
    const int faded = 255 - alpha;
    EXPECT_TRUE(Near(Pixel(200, 150), QColor(faded, faded, 255)));
}

TEST_F(EditorTest, ShapeKindAndPadFollowTheLastPadPress)
{
    // The first shape is a triangle whose kind string carries orientation 1; the second is a
    // rectangle.
    Open({Shape(QStringLiteral("图形三1"), {100, 100, 100, 80}, 0xFF0000),
          Shape(kKindRectangle, {300, 100, 100, 80}, 0xFF0000)});
    Select(1);
    // A pad press sets the shared gTriangleOrientation and rewrites the selected triangle's kind
    // with it.
    QTest::mouseClick(Child("按钮7"), Qt::LeftButton);
    EXPECT_EQ(gTriangleOrientation, 5);
    EXPECT_EQ(ElementAt(1).Kind, QStringLiteral("图形三5"));

    Select(2);
    // Turning another shape into a triangle takes the orientation of the last pad press, 5.
    Choose("组合框8", QStringLiteral("三角形"));
    EXPECT_EQ(ElementAt(2).Kind, QStringLiteral("图形三5"));
    EXPECT_TRUE(Child("图片框22")->isVisible());
    // The preview shows the same picture as the pad button that was pressed.
    EXPECT_EQ(Grab(Child("图片框22")), Grab(Child("按钮7")));

    const int before = gUndoPosition;
    QTest::mouseClick(Child("按钮6"), Qt::LeftButton);
    EXPECT_EQ(gTriangleOrientation, 8);
    EXPECT_EQ(ElementAt(2).Kind, QStringLiteral("图形三8"));
    EXPECT_EQ(Grab(Child("图片框22")), Grab(Child("按钮6")));
    // The pad press on a triangle is one undo step.
    EXPECT_EQ(gUndoPosition - before, 1);

    // Choosing another kind replaces the kind string and hides both the preview and the pad.
    Choose("组合框8", QStringLiteral("圆形"));
    EXPECT_EQ(ElementAt(2).Kind, QStringLiteral("图形圆"));
    EXPECT_FALSE(Child("图片框22")->isVisible());
    EXPECT_FALSE(Child("按钮6")->isVisible());
}

TEST_F(EditorTest, AColourPickedAfterTheSelectionChangedEditsNothing)
{
    const ElementVector card = {Text(QStringLiteral("名片"), {40, 30, 50, 20}),
                                Shape(kKindRectangle, {300, 100, 100, 80}, 0xFF0000)};
    // The text deleted while its popup is open.
    Open(card);
    Select(1);
    QTest::mousePress(Child("颜色选择器1"), Qt::LeftButton);
    ASSERT_NE(OpenColourPopup(), nullptr);
    // Deleting the text leaves the popup open with no element of its own to edit.
    DeleteSelectedElement();
    const ElementVector afterDelete = gElements;
    const int before = gUndoPosition;
    ApplyPickedColour(0x0000FF);
    // The pick after the delete must neither change the remaining shape nor add an undo step.
    EXPECT_EQ(gElements, afterDelete);
    EXPECT_EQ(gUndoPosition, before);
    // The shape selected while the text's popup is open.
    Open(card);
    Select(1);
    QTest::mousePress(Child("颜色选择器1"), Qt::LeftButton);
    ASSERT_NE(OpenColourPopup(), nullptr);
    // With the shape selected while the text's popup is open, the pick must not reach the shape
    // either, so the card stays as opened.
    Select(2);
    ApplyPickedColour(0x0000FF);
    EXPECT_EQ(gElements, card);
}
