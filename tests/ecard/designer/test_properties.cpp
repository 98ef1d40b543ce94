/*
 * Tests the component properties dialog in two ways. Dialogs opened straight on tabs 0 to 6 check
 * default field values, the refusal of a semicolon in a title, of non-media endings, of overlong
 * texts and of out-of-range numbers, and the stepping through face sets found on disk. Components
 * are also created through the dialog, changed on the surface and reopened to see what survives.
 * The fixture reads fields by object name, and each ScriptedAnswers collects the messages shown
 * while it lives, so a test compares the exact list it expects.
 */
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>

#include "creationfixture.h"
#include "ecard/designer/facesets.h"
#include "ecard/designer/properties/hyperlinktab.h"
#include "platform/bounds.h"
#include "scopedentry.h"
#include "shell/colourpopup.h"
#include "shell/windownames.h"

// Adds helpers to CreationTest for opening a dialog straight on one tab and for reading a field's
// text, check state or colour by object name, so each expectation stays one line.
class Properties : public CreationTest {
protected:
    // A new-mode dialog on the tab.
    std::unique_ptr<ComponentPropertiesDialog> NewDialog(int tab,
                                                         const QString& faceRoot = QStringLiteral("/nonexistent"))
    {
        // The dialog reads these globals when it is built, so they must be set before make_unique:
        // gEditExisting 0 asks for new mode, and gDialogText carries the tab index as text, e.g.
        // tab 2 as "2".
        gEditExisting = 0;
        gDialogText = QString::number(tab);
        // With the default root no face set is expected to be found; tests that need faces pass a
        // temporary folder they filled with MakeSet.
        return std::make_unique<ComponentPropertiesDialog>(nullptr, faceRoot);
    }
    template <class T = QWidget> static T* Of(ComponentPropertiesDialog& dialog, const char* name)
    {
        // The cast picks CreationTest::In's QDialog overload for a ComponentPropertiesDialog.
        return CreationTest::In<T>(static_cast<QDialog&>(dialog), name);
    }
    static QString Text(ComponentPropertiesDialog& dialog, const char* name)
    {
        // Tries a line edit, then a combo box, then a plain text edit, and the first child found
        // with the name wins. A name matching none records a failure and returns an empty string,
        // so the caller's comparison fails too.
        if (auto* line = dialog.findChild<QLineEdit*>(QString::fromUtf8(name)))
            return line->text();
        if (auto* box = dialog.findChild<QComboBox*>(QString::fromUtf8(name)))
            return box->currentText();
        if (auto* plain = dialog.findChild<QPlainTextEdit*>(QString::fromUtf8(name)))
            return plain->toPlainText();
        ADD_FAILURE() << name;
        return {};
    }
    static bool Checked(ComponentPropertiesDialog& dialog, const char* name)
    {
        return Of<QAbstractButton>(dialog, name)->isChecked();
    }
    static int32_t Colour(ComponentPropertiesDialog& dialog, const char* name)
    {
        return Of<ColourPicker>(dialog, name)->Colour();
    }
    // A face set folder with three faces of the size.
    static void MakeSet(const QString& folder, QSize size)
    {
        // ASSERT_TRUE inside this helper returns only from MakeSet, not from the test, so a failed
        // write still lets the test run on and fail at its own checks.
        QDir().mkpath(folder);
        for (int i = 1; i <= 3; ++i) {
            QFile file(QDir(folder).filePath(QStringLiteral("%1.gif").arg(i)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Every face is one light colour; its size is what later shows which set is on screen.
            file.write(PictureBytes(size, QColor(180, 190, 200)));
        }
    }
};

// Each block opens its own dialog and destroys it at the closing brace, so every tab is checked
// from a fresh construction.
TEST_F(Properties, EveryTabOpensWithItsDefaults)
{
    {
        auto d = NewDialog(0);
        EXPECT_EQ(d->CurrentTab(), 0);
        EXPECT_EQ(Text(*d, "编辑框1"), QStringLiteral("about:blank"));
    }
    {
        auto d = NewDialog(1);
        EXPECT_EQ(Text(*d, "编辑框3"), QString());
        EXPECT_EQ(Text(*d, "组合框6"), QStringLiteral("新宋体"));
        EXPECT_EQ(Colour(*d, "颜色选择器1"), 0);
        EXPECT_EQ(Text(*d, "编辑框2"), QStringLiteral("9"));
        EXPECT_FALSE(Checked(*d, "选择框4"));
        EXPECT_FALSE(Checked(*d, "选择框3"));
        EXPECT_EQ(Text(*d, "组合框1"), QStringLiteral("正常"));
    }
    {
        auto d = NewDialog(2);
        EXPECT_EQ(Text(*d, "编辑框9"), QString());
        EXPECT_EQ(Colour(*d, "颜色选择器4"), 0);
        EXPECT_EQ(Colour(*d, "颜色选择器5"), 0xFF0000);
        EXPECT_EQ(Text(*d, "编辑框12"), QStringLiteral("9"));
        EXPECT_TRUE(Checked(*d, "单选框2"));
        EXPECT_FALSE(Checked(*d, "单选框1"));
        EXPECT_EQ(Text(*d, "编辑框4"), QStringLiteral("about:blank"));
        // With 单选框2 checked only 分组框1 is enabled; AMailBodyReopensAsTwoLines shows 单选框1 enabling
        // 分组框2.
        EXPECT_TRUE(Of(*d, "分组框1")->isEnabled());
        EXPECT_FALSE(Of(*d, "分组框2")->isEnabled());
    }
    {
        auto d = NewDialog(3);
        EXPECT_EQ(Colour(*d, "颜色选择器2"), 0xFFFFFF);
        EXPECT_EQ(Colour(*d, "颜色选择器3"), 0);
        EXPECT_EQ(Text(*d, "组合框3"), QStringLiteral("通常"));
        EXPECT_EQ(Text(*d, "编辑框5"), QStringLiteral("1"));
        EXPECT_EQ(Text(*d, "组合框4"), QStringLiteral("直线"));
        EXPECT_TRUE(Checked(*d, "单选框3"));
        EXPECT_FALSE(Checked(*d, "单选框4"));
        EXPECT_FALSE(Checked(*d, "单选框5"));
    }
    {
        auto d = NewDialog(4);
        EXPECT_EQ(Text(*d, "编辑框10"), QString());
        EXPECT_EQ(Text(*d, "组合框5"), QStringLiteral("新宋体"));
        EXPECT_EQ(Text(*d, "组合框2"), QStringLiteral("正常"));
        EXPECT_EQ(Text(*d, "编辑框11"), QStringLiteral("9"));
        EXPECT_FALSE(Checked(*d, "选择框2"));
        EXPECT_FALSE(Checked(*d, "选择框1"));
    }
    {
        auto d = NewDialog(5);
        EXPECT_TRUE(Checked(*d, "单选框6"));
        EXPECT_FALSE(Checked(*d, "单选框7"));
        // Starts at 248 x 20; choosing 单选框7 grows the field to 50 high and 单选框6 brings it back to
        // 20, each click also clearing the other radio button.
        EXPECT_EQ(Of(*d, "编辑框13")->size(), QSize(248, 20));
        Of<QRadioButton>(*d, "单选框7")->click();
        EXPECT_EQ(Of(*d, "编辑框13")->height(), 50);
        EXPECT_FALSE(Checked(*d, "单选框6"));
        Of<QRadioButton>(*d, "单选框6")->click();
        EXPECT_EQ(Of(*d, "编辑框13")->height(), 20);
        EXPECT_FALSE(Checked(*d, "单选框7"));
    }
    {
        auto d = NewDialog(6);
        EXPECT_TRUE(Checked(*d, "单选框8"));
        EXPECT_FALSE(Checked(*d, "单选框9"));
        EXPECT_TRUE(Checked(*d, "单选框12"));
        EXPECT_FALSE(Checked(*d, "单选框11"));
        EXPECT_EQ(Text(*d, "编辑框18"), QString());
    }
}

TEST_F(Properties, ASemicolonInTheTitleIsRemovedAfterOneMessage)
{
    QTemporaryDir root;
    // The plain set gives the face label a known size of 80 x 30.
    MakeSet(root.filePath(QStringLiteral("plain")), {80, 30});
    auto d = NewDialog(1, root.path());
    ScriptedAnswers answers;
    // Typed key by key so the field's handler sees the ';' arrive: exactly one message appears and
    // the text left is "ab".
    QTest::keyClicks(Of<QLineEdit>(*d, "编辑框3"), QStringLiteral("a;b"));
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("请确认文本内容中没有包含分号;")});
    EXPECT_EQ(answers.asked.last().title, QStringLiteral("message"));
    EXPECT_EQ(Text(*d, "编辑框3"), QStringLiteral("ab"));
    // The faces show the title: black text over the plain face.
    const QImage face = Of<QLabel>(*d, "图片框1")->pixmap().toImage();
    ASSERT_EQ(face.size(), QSize(80, 30));
    // The face colour (180, 190, 200) has qGray (180*11 + 190*16 + 200*5) / 32 = 188, so pixels
    // under 100 can only come from the title's text; more than 10 of them show the title was
    // drawn.
    int dark = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            dark += qGray(face.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 10);
}

TEST_F(Properties, OnlyTheSevenMediaEndingsAreTaken)
{
    QString chosen;
    // While publishDirectory lives, the lambda registered for kVirtualPublishDirectoryWindow runs:
    // it expects gDialogFlag 1 and answers with the path held in chosen.
    const ScopedEntry publishDirectory(kVirtualPublishDirectoryWindow, [&chosen] {
        EXPECT_EQ(gDialogFlag, 1);
        gDialogText = chosen;
    });
    auto d = NewDialog(6);
    const struct {
        const char* path;
        bool taken;
    } cases[] = {{"/music/a.wav", true}, {"/films/b.avi", true}, {"/music/c.WAV", false}, {"/films/d.mpeg", false}};
    for (const auto& c : cases) {
        // Cleared each round so a refused path shows as an empty field rather than the path taken
        // the round before.
        Of<QLineEdit>(*d, "编辑框18")->clear();
        ScriptedAnswers answers;
        chosen = QString::fromUtf8(c.path);
        Of<QAbstractButton>(*d, "按钮1")->click();
        EXPECT_EQ(Text(*d, "编辑框18"), c.taken ? chosen : QString()) << c.path;
        EXPECT_EQ(answers.messages(),
                  c.taken ? QStringList() : QStringList{QStringLiteral("您所选的文件不是有效的多媒体文件,请重新选择")});
        // After every pick, taken or refused, the flag and text are back to 0 and empty.
        EXPECT_EQ(gDialogFlag, 0);
        EXPECT_TRUE(gDialogText.isEmpty());
    }
}

TEST_F(Properties, FaceSetsStepWithoutWrappingAround)
{
    QTemporaryDir root;
    MakeSet(root.filePath(QStringLiteral("blue")), {60, 24});
    MakeSet(root.filePath(QStringLiteral("blue/dark")), {70, 24});
    MakeSet(root.filePath(QStringLiteral("Green")), {80, 24});
    // The .hidden folder is not expected in the list below.
    QDir().mkpath(root.filePath(QStringLiteral(".hidden")));
    // Folders come back with a trailing slash, nested sets included, and "Green" after
    // "blue/dark", so the order is not plain byte order, where upper case comes first.
    EXPECT_EQ(FaceSetFolders(root.path()),
              (QStringList{root.filePath(QStringLiteral("blue/")), root.filePath(QStringLiteral("blue/dark/")),
                           root.filePath(QStringLiteral("Green/"))}));
    auto d = NewDialog(1, root.path());
    // The first set is shown at once.
    EXPECT_EQ(gFaceSetIndex, 1);
    // The first set's faces are 60 x 24, and the board takes that size.
    EXPECT_EQ(Of<QWidget>(*d, "处理画板")->size(), QSize(60, 24));
    // Three steps forward from set 1 stop at set 3 instead of wrapping; three steps back likewise
    // stop at set 1.
    for (int i = 0; i < 3; ++i)
        Of<QAbstractButton>(*d, "超级按钮2")->click();
    EXPECT_EQ(gFaceSetIndex, 3);
    EXPECT_EQ(Of<QWidget>(*d, "处理画板")->size(), QSize(80, 24));
    for (int i = 0; i < 3; ++i)
        Of<QAbstractButton>(*d, "超级按钮4")->click();
    EXPECT_EQ(gFaceSetIndex, 1);
    EXPECT_EQ(Of<QLabel>(*d, "图片框3")->pixmap().size(), QSize(60, 24));
}

TEST_F(Properties, TheFaceSetScanSkipsLinksAndStopsAtDepthEight)
{
    QTemporaryDir root;
    QString folder = root.path();
    for (int depth = 1; depth <= 10; ++depth) {
        folder += QStringLiteral("/d%1").arg(depth);
        QDir().mkpath(folder);
    }
    // A link back to the root would make the scan endless.
    ASSERT_TRUE(QFile::link(root.path(), root.filePath(QStringLiteral("d1/loop"))));
    const QStringList sets = FaceSetFolders(root.path());
    // These folders hold no faces yet are listed, so the eight results are d1 to d8: d9 and d10
    // lie past depth eight and d1/loop is a link.
    EXPECT_EQ(sets.size(), 8);
    EXPECT_TRUE(sets.last().endsWith(QStringLiteral("/d8/")));
}

TEST(MailTargets, RecipientSubjectAndBody)
{
    // The first case shows %0d in the body becoming "\r\n". In the fourth, "&Body=" comes before
    // "?subject=", stays in the recipient and gives no body, so the body is only looked for after
    // the subject.
    const struct {
        const char* target;
        const char* recipient;
        const char* subject;
        const char* body;
    } cases[] = {
        {"a@b.cn?subject=Hi&Body=one%0dtwo", "a@b.cn", "Hi", "one\r\ntwo"},
        {"a@b.cn", "a@b.cn", "", ""},
        {"a@b.cn?subject=Hi there", "a@b.cn", "Hi there", ""},
        {"&Body=x?subject=s", "&Body=x", "s", ""},
    };
    for (const auto& c : cases) {
        const MailParts parts = SplitMailTarget(QString::fromUtf8(c.target));
        EXPECT_EQ(parts.recipient, QString::fromUtf8(c.recipient)) << c.target;
        EXPECT_EQ(parts.subject, QString::fromUtf8(c.subject)) << c.target;
        EXPECT_EQ(parts.body, QString::fromUtf8(c.body)) << c.target;
    }
}

TEST_F(Properties, AMailBodyReopensAsTwoLines)
{
    Open();
    // CreateThroughDialog returns the new component's 1-based number, hence gComponents[n - 1].
    const int n = CreateThroughDialog(7, [](QDialog& dialog) {
        In<QRadioButton>(dialog, "单选框1")->click();
        EXPECT_TRUE(In(dialog, "分组框2")->isEnabled());
        Type(dialog, "编辑框6", QStringLiteral("me@example.cn"));
        Type(dialog, "编辑框7", QStringLiteral("Hello"));
        // The newline typed here is stored as %0d in the mail target and turns back into a newline
        // when the dialog reopens.
        In<QPlainTextEdit>(dialog, "编辑框8")->setPlainText(QStringLiteral("line one\nline two"));
    });
    auto* link = static_cast<HyperlinkControl*>(gComponents[n - 1].Control());
    EXPECT_EQ(link->LinkKind(), 0);
    EXPECT_EQ(link->MailTarget(), QStringLiteral("me@example.cn?subject=Hello&Body=line one%0dline two"));
    // Resized on the surface, it is 80 x 26 again after an edit.
    link->SetRect(QRect(10, 10, 200, 60));
    designer->Selection()->SelectComponent(n);
    AdjustThroughDialog([](QDialog& dialog) {
        EXPECT_TRUE(In<QRadioButton>(dialog, "单选框1")->isChecked());
        EXPECT_FALSE(In(dialog, "分组框1")->isEnabled());
        EXPECT_EQ(In<QLineEdit>(dialog, "编辑框6")->text(), QStringLiteral("me@example.cn"));
        EXPECT_EQ(In<QLineEdit>(dialog, "编辑框7")->text(), QStringLiteral("Hello"));
        EXPECT_EQ(In<QPlainTextEdit>(dialog, "编辑框8")->toPlainText(), QStringLiteral("line one\nline two"));
    });
    EXPECT_EQ(RectOf(n), QRect(10, 10, 80, 26));
    // An adjust that completes leaves the dialog back in new mode.
    EXPECT_EQ(gEditExisting, 0);
}

TEST_F(Properties, AShapeKeepsItsSizeAndOpensWithItsShape)
{
    Open();
    const int n = CreateThroughDialog(6, [](QDialog& dialog) { In<QRadioButton>(dialog, "单选框4")->click(); });
    auto* shape = static_cast<ShapeBoxControl*>(gComponents[n - 1].Control());
    EXPECT_EQ(shape->Shape(), 1);
    // Unlike a hyperlink, a shape keeps this 60 x 40 through an edit that only changes its line
    // width.
    shape->SetRect(QRect(5, 5, 60, 40));
    designer->Selection()->SelectComponent(n);
    AdjustThroughDialog([](QDialog& dialog) {
        EXPECT_TRUE(In<QRadioButton>(dialog, "单选框4")->isChecked());
        EXPECT_FALSE(In<QRadioButton>(dialog, "单选框3")->isChecked());
        Type(dialog, "编辑框5", QStringLiteral("4"));
    });
    EXPECT_EQ(RectOf(n), QRect(5, 5, 60, 40));
    EXPECT_EQ(shape->LineWidth(), 4);
    EXPECT_EQ(shape->Shape(), 1);
}

TEST_F(Properties, TextsLongerThanACardStoresAreRefused)
{
    Open();
    const QString message = QStringLiteral("文字不能超过32767个字符");
    // Exactly kMostStoredTextChars characters; one more is refused below.
    const QString longest(kMostStoredTextChars, QLatin1Char('x'));
    // An edit box's content: the dialog stays open after the message.
    ScriptedAnswers answers;
    answers.HandleModal([&](QDialog& dialog) {
        In<QPlainTextEdit>(dialog, "编辑框13")->setPlainText(longest + QLatin1Char('x'));
        dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮1"))->click();
        // A refused OK leaves result 0, the dialog still open; only the cancel button closes it,
        // so no component is made.
        EXPECT_EQ(dialog.result(), 0); // still open
        dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮3"))->click();
        return dialog.result();
    });
    // Kind 5 is the edit box created through the dialog handled above.
    designer->Commands()->CreateComponent(QStringLiteral("5"));
    EXPECT_TRUE(gComponents.isEmpty());
    EXPECT_EQ(answers.messages(), QStringList{message});
    // A label's text from the text dialog.
    ScriptedAnswers label;
    AnswerText(label, [&](QDialog& dialog) {
        In<QPlainTextEdit>(dialog, "编辑框2")->setPlainText(longest + QLatin1Char('x'));
    });
    // The label is made through the text dialog answered by AnswerText; the same limit and message
    // apply.
    designer->Commands()->CreateComponent(QStringLiteral("2"));
    EXPECT_TRUE(gComponents.isEmpty());
    EXPECT_EQ(label.messages(), QStringList{message});
    // The longest text is taken.
    const int n =
        CreateThroughDialog(5, [&](QDialog& dialog) { In<QPlainTextEdit>(dialog, "编辑框13")->setPlainText(longest); });
    EXPECT_EQ(static_cast<EditBoxControl*>(gComponents[n - 1].Control())->Content(), longest);
}

// A shape kind none of the samples draws (as a project file may hold) opens with no
// sample chosen, and 确认 keeps it.
TEST_F(Properties, AShapeOfNoSampleKeepsItsKind)
{
    Open();
    const int n = CreateThroughDialog(6);
    auto* shape = static_cast<ShapeBoxControl*>(gComponents[n - 1].Control());
    // Shape 7 is set directly on the control, bypassing the dialog, to reach a kind no sample
    // radio button draws.
    shape->SetShape(7);
    designer->Selection()->SelectComponent(n);
    AdjustThroughDialog([](QDialog& dialog) {
        for (const char* radio : {"单选框3", "单选框4", "单选框5"})
            EXPECT_FALSE(In<QRadioButton>(dialog, radio)->isChecked()) << radio;
    });
    // Confirming the dialog with no sample chosen leaves the kind at 7 rather than switching to a
    // sample.
    EXPECT_EQ(shape->Shape(), 7);
}

TEST_F(Properties, NumbersOutsideTheirBoundsAreRefused)
{
    Open();
    ScriptedAnswers answers;
    answers.HandleModal([](QDialog& dialog) {
        // 501 is one above the 1 to 500 bound named in the message.
        Type(dialog, "编辑框11", QStringLiteral("501"));
        dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮1"))->click();
        EXPECT_EQ(dialog.result(), 0); // still open
        dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮3"))->click();
        return dialog.result();
    });
    designer->Commands()->CreateComponent(QStringLiteral("4"));
    EXPECT_TRUE(gComponents.isEmpty());
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("文本大小应在1到500之间")});
    const int n = CreateThroughDialog(6);
    designer->Selection()->SelectComponent(n);
    ScriptedAnswers widths;
    widths.HandleModal([](QDialog& dialog) {
        // 101 is one above the 0 to 100 bound; cancelling after the refusal leaves the width at 1.
        Type(dialog, "编辑框5", QStringLiteral("101"));
        dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮1"))->click();
        dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮3"))->click();
        return dialog.result();
    });
    AdjustSelected();
    EXPECT_EQ(static_cast<ShapeBoxControl*>(gComponents[n - 1].Control())->LineWidth(), 1);
    EXPECT_EQ(widths.messages(), QStringList{QStringLiteral("线条宽度应在0到100之间")});
}

TEST_F(Properties, AMediaPlayerStoresItsAutoplayWordAndPath)
{
    Open();
    const ScopedEntry publishDirectory(kVirtualPublishDirectoryWindow,
                                       [] { gDialogText = QStringLiteral("/媒体/歌.mp3"); });
    const int n = CreateThroughDialog(3, [](QDialog& dialog) {
        In<QRadioButton>(dialog, "单选框11")->click();
        In<QRadioButton>(dialog, "单选框9")->click();
        In<QAbstractButton>(dialog, "按钮1")->click();
    });
    auto* player = static_cast<MediaPlayerControl*>(gComponents[n - 1].Control());
    // The autoplay word and the path are stored in one tag with nothing between them.
    EXPECT_EQ(player->Tag(), QStringLiteral("关闭/媒体/歌.mp3"));
    EXPECT_EQ(player->DisplayMode(), QStringLiteral("mini"));
    designer->Selection()->SelectComponent(n);
    AdjustThroughDialog(
        [](QDialog& dialog) {
            EXPECT_TRUE(In<QRadioButton>(dialog, "单选框11")->isChecked());
            EXPECT_TRUE(In<QRadioButton>(dialog, "单选框9")->isChecked());
            EXPECT_EQ(In<QLineEdit>(dialog, "编辑框18")->text(), QStringLiteral("/媒体/歌.mp3"));
        },
        false);
}

TEST_F(Properties, CancelledAdjustsLeaveTheComponents)
{
    Open();
    ScriptedAnswers answers;
    // The label is created with text "Name" in bold.
    AnswerText(answers, [](QDialog& dialog) {
        In<QPlainTextEdit>(dialog, "编辑框2")->setPlainText(QStringLiteral("Name"));
        In<QComboBox>(dialog, "组合框2")->setCurrentText(QStringLiteral("粗体"));
    });
    AnswerPage(answers, 1);
    designer->Commands()->CreateComponent(QStringLiteral("2"));
    auto* label = static_cast<TextLabelControl*>(gComponents[0].Control());
    const QRect placed = RectOf(1);
    designer->Selection()->SelectComponent(1);
    AnswerText(
        answers,
        [](QDialog& dialog) {
            // Preloaded from the label.
            EXPECT_EQ(In<QPlainTextEdit>(dialog, "编辑框2")->toPlainText(), QStringLiteral("Name"));
            EXPECT_EQ(In<QComboBox>(dialog, "组合框2")->currentText(), QStringLiteral("粗体"));
            EXPECT_EQ(In<QLineEdit>(dialog, "编辑框1")->text(), QStringLiteral("10"));
            // "Other" is typed into the reopened dialog, yet the caption, bold font and rect all
            // stay as placed, so this adjust applied nothing.
            In<QPlainTextEdit>(dialog, "编辑框2")->setPlainText(QStringLiteral("Other"));
        },
        false);
    AdjustSelected();
    EXPECT_EQ(label->Caption(), QStringLiteral("Name"));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(RectOf(1), placed);

    // A cancelled picture adjust, then a new text: the text dialog opens empty.
    AnswerPicture(answers, PictureBytes({50, 50}));
    AnswerPage(answers, 1);
    designer->Commands()->CreateComponent(QStringLiteral("1"));
    // Placing a picture finishes later; ASSERT stops the test if it never does.
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    // Empty bytes answer the picture adjust, ending it without a new picture.
    AnswerPicture(answers, QByteArray());
    AdjustSelected();
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    // That ended adjust still resets gEditExisting to 0, so the next text dialog opens empty
    // rather than preloaded from the picture.
    EXPECT_EQ(gEditExisting, 0);
    AnswerText(
        answers, [](QDialog& dialog) { EXPECT_EQ(In<QPlainTextEdit>(dialog, "编辑框2")->toPlainText(), QString()); },
        false);
    designer->Commands()->CreateComponent(QStringLiteral("2"));
    // Bytes that are no picture change nothing.
    designer->Selection()->SelectComponent(2);
    // Kept so the refused bytes below can be shown to leave the picture unchanged.
    const QByteArray before = static_cast<PictureBoxControl*>(gComponents[1].Control())->Picture();
    AnswerPicture(answers, QByteArray("garbage"));
    AdjustSelected();
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    EXPECT_EQ(static_cast<PictureBoxControl*>(gComponents[1].Control())->Picture(), before);
    // This single message is the only one across the whole test, so none of the earlier steps
    // showed any.
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("所选图片无法读取")});
}

TEST(ShippedFaceSets, ThreeSetsOfGifFacesOnMagenta)
{
    const QStringList sets = FaceSetFolders(DefaultFaceSetRoot());
    // Skipped rather than failed when the build wrote no face sets.
    if (sets.isEmpty())
        GTEST_SKIP() << "no face sets were written (giflib missing at build time)";
    ASSERT_EQ(sets.size(), 3);
    for (const QString& set : sets) {
        for (int face = 1; face <= 3; ++face) {
            QByteArray format;
            const QImage picture = ImageFromOwnBytes(ReadFaceFile(set, face), &format);
            ASSERT_FALSE(picture.isNull()) << set.toStdString() << face;
            EXPECT_EQ(format, QByteArray("gif"));
            // The top-left pixel of every face is magenta and the centre is not, so each face has
            // something drawn over a magenta ground.
            EXPECT_EQ(picture.pixelColor(0, 0), QColor(255, 0, 255));
            EXPECT_NE(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(255, 0, 255));
        }
    }
}
