/*
 * Tests bracketed tokens such as [编辑框:1] in the two text fields of an action editor. The free
 * functions TokenSpans, InsertedTextHasBracket and WidenToTokens find tokens in a text and judge
 * edits to it. The TokenField tests check inserting from the panel, Backspace, Delete, typing,
 * pasting and erasing a selection, each treating a token as one unit. A typed or pasted bracket is
 * refused with a message. Each fixture test builds a card with an edit box and a button, presses
 * the button, opens the editor through Pick, runs its body, then cancels.
 */
#include "actionfixture.h"

#include "ecard/designer/state.h"
#include <QClipboard>
#include <QGuiApplication>

namespace {

// Runs body inside an open editor of the message-box kind, whose token fields are
// 编辑框2 (one line) and 编辑框3 (several lines), then cancels it.
using EditorBody = std::function<void(QDialog&)>;

TokenField* Field(QDialog& dialog, const char* name)
{
    // Looks the field up by object name and casts it; a missing or wrong widget fails the
    // expectation and comes back as null.
    auto* field = dynamic_cast<TokenField*>(dialog.findChild<QWidget*>(QString::fromUtf8(name)));
    EXPECT_NE(field, nullptr) << name;
    return field;
}

} // namespace

class TokenTest : public ActionTest {
protected:
    void InEditor(const EditorBody& body, int kind = 4)
    {
        Open();
        // The edit box becomes component 1 and the button component 2, which give the token names
        // the tests use.
        WithActions(5, {});       // 编辑框:1
        Add(4, {10, 60, 80, 30}); // 按钮:2
        Press("按钮1");
        Pick(kind, [&body](QDialog& dialog) {
            body(dialog);
            // The body runs while the dialog is open, and the editor is then cancelled.
            return Cancel(dialog);
        });
    }
};

TEST(TokenRules, TokensAreFoundByCharactersAndStrayBracketsArePlain)
{
    // By character index: ] at 0, 郵 at 1, [ at 2, the token's ] at 8, then x, a lone [ at 10 and
    // y; only 2 to 8 forms a token, and the stray ] and [ are plain text.
    const QString text = QString::fromUtf8("]郵[编辑框:1]x[y");
    const QList<TokenSpan> spans = TokenSpans(text);
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans[0].open, 2);
    EXPECT_EQ(spans[0].close, 8);
    // Only the inserted text is judged: 郵 is one character with no bracket, and deleting [b]
    // inserts nothing, so neither counts as a bracket.
    EXPECT_FALSE(InsertedTextHasBracket(QString::fromUtf8("ab"), QString::fromUtf8("a郵b")));
    EXPECT_TRUE(InsertedTextHasBracket(QString::fromUtf8("ab"), QString::fromUtf8("a[b")));
    EXPECT_FALSE(InsertedTextHasBracket(QString::fromUtf8("a[b]c"), QString::fromUtf8("ac")));
    // A selection that cuts a token grows to the whole token.
    EXPECT_EQ(WidenToTokens(text, 1, 5), (std::pair<int, int>{1, 9}));
    EXPECT_EQ(WidenToTokens(text, 4, 10), (std::pair<int, int>{2, 10}));
}

TEST_F(TokenTest, InsertingPutsTheTokenAtTheCaretAndTheCaretAfterIt)
{
    InEditor([](QDialog& dialog) {
        auto* title = In<QLineEdit>(dialog, "编辑框2");
        QTest::keyClicks(title, U("ab"));
        QTest::mouseClick(title, Qt::LeftButton);
        QWidget* panel = In(dialog, "外形框1");
        EXPECT_FALSE(panel->isHidden());
        // The panel lies right under the field.
        EXPECT_EQ(panel->mapToGlobal(QPoint(0, 0)), title->mapToGlobal(QPoint(0, title->height())));
        // Left puts the caret between a and b, which is where the click on 图片框2 inserts the token.
        QTest::keyClick(title, Qt::Key_Left);
        QTest::mouseClick(In(dialog, "图片框2"), Qt::LeftButton, {}, QPoint(9, 9));
        EXPECT_EQ(title->text(), U("a[编辑框:1]b"));
        // The caret sits after 8 characters; CaretBytes gives 11, two bytes for each of the three
        // CJK characters, and gTokenSavedCaret holds the same byte count.
        EXPECT_EQ(Field(dialog, "编辑框2")->CaretBytes(), 11);
        EXPECT_EQ(gTokenSavedCaret, 11);

        // A click between the letters of the name leaves the caret after the "]".
        title->setCursorPosition(4);
        // Position 4 is inside the token, which spans characters 1 to 7; a click there moves the
        // caret to 8, just after the token.
        const QPoint inName = title->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        title->setCursorPosition(0);
        QTest::mouseClick(title, Qt::LeftButton, {}, inName);
        EXPECT_EQ(title->cursorPosition(), 8);
        // A click on the window itself hides the panel.
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(300, 60));
        EXPECT_TRUE(panel->isHidden());
    });
}

TEST_F(TokenTest, BackspaceAndDeleteRemoveWholeTokens)
{
    // Each row holds a starting text and caret, the key, and the expected text and caret; in
    // x[编辑框:1]y, caret 1 is just before the token, 8 just after it and 4 inside it.
    const struct {
        const char* text;
        int caret;
        Qt::Key key;
        const char* after;
        int caretAfter;
    } cases[] = {
        {"x[编辑框:1]y", 8, Qt::Key_Backspace, "xy", 1},          // just after
        {"x[编辑框:1]y", 4, Qt::Key_Backspace, "xy", 1},          // inside
        {"x[编辑框:1]y", 1, Qt::Key_Backspace, "[编辑框:1]y", 0}, // before: one character
        {"x[编辑框:1]y", 1, Qt::Key_Delete, "xy", 1},             // just before
        {"x[编辑框:1]y", 8, Qt::Key_Delete, "x[编辑框:1]", 8},    // after: one character
        {"x[编辑框:1]y", 4, Qt::Key_Delete, "xy", 1},             // inside
        {"[编辑框:1][按钮:2]", 13, Qt::Key_Backspace, "[编辑框:1]", 7},
        {"a]b", 2, Qt::Key_Backspace, "ab", 1}, // a stray bracket is a character
    };
    InEditor([&cases](QDialog& dialog) {
        // The same rows run on the one-line field and on the multi-line field.
        for (const char* name : {"编辑框2", "编辑框3"}) {
            TokenField* field = Field(dialog, name);
            for (const auto& c : cases) {
                field->SetTextByCode(U(c.text), c.caret);
                QTest::keyClick(field->Widget(), c.key);
                EXPECT_EQ(field->Text(), U(c.after)) << name << " " << c.text << " " << c.caret;
                EXPECT_EQ(field->Caret(), c.caretAfter) << name << " " << c.text << " " << c.caret;
            }
        }
    });
}

TEST_F(TokenTest, TypedBracketsAreRefusedAndOtherTextIsKept)
{
    InEditor([](QDialog& dialog) {
        for (const char* name : {"编辑框2", "编辑框3"}) {
            TokenField* field = Field(dialog, name);
            field->SetTextByCode(U("ab"), 1);
            ScriptedAnswers answers;
            // The typed [ is dropped and the caret stays, and exactly one message is asked, with
            // an empty title.
            QTest::keyClick(field->Widget(), '[');
            EXPECT_EQ(field->Text(), U("ab")) << name;
            EXPECT_EQ(field->Caret(), 1) << name;
            ASSERT_EQ(answers.asked.size(), 1) << name;
            EXPECT_EQ(answers.asked[0].text, U("文件名不能包括下列任何字符之一\r\n[]"));
            EXPECT_TRUE(answers.asked[0].title.isEmpty());

            // A character whose second code-page byte is "]" is text like any other.
            Type(field->Widget(), U("郵"));
            EXPECT_EQ(field->Text(), U("a郵b")) << name;
            EXPECT_EQ(answers.asked.size(), 1);

            // Typing inside a token goes after it.
            field->SetTextByCode(U("[编辑框:1]"), 3);
            QTest::keyClicks(field->Widget(), U("z"));
            EXPECT_EQ(field->Text(), U("[编辑框:1]z")) << name;
        }
    });
}

TEST_F(TokenTest, APasteIsJudgedAgainstItsOwnField)
{
    InEditor([](QDialog& dialog) {
        auto* title = In<QLineEdit>(dialog, "编辑框2");
        auto* text = In<QPlainTextEdit>(dialog, "编辑框3");
        QTest::keyClicks(title, U("abc"));
        QGuiApplication::clipboard()->setText(U("x"));
        ScriptedAnswers answers;
        // x goes into the multi-line field even though the title already holds text; the title is
        // untouched and no message is asked.
        text->paste();
        EXPECT_EQ(text->toPlainText(), U("x"));
        EXPECT_EQ(title->text(), U("abc"));
        EXPECT_TRUE(answers.asked.isEmpty());

        // A bracketed paste is refused in each field, with one message per paste.
        QGuiApplication::clipboard()->setText(U("[y]"));
        title->paste();
        EXPECT_EQ(title->text(), U("abc"));
        text->paste();
        EXPECT_EQ(text->toPlainText(), U("x"));
        EXPECT_EQ(answers.asked.size(), 2);
    });
}

TEST_F(TokenTest, ASelectionThatCutsATokenIsErasedWithTheWholeToken)
{
    InEditor([](QDialog& dialog) {
        auto* title = In<QLineEdit>(dialog, "编辑框2");
        Field(dialog, "编辑框2")->SetTextByCode(U("ab[编辑框:1]cd"), 0);
        title->setSelection(1, 4); // "b[编"
        // Backspace widens the cut from 1 to 4 to cover the whole token, leaving a and cd.
        QTest::keyClick(title, Qt::Key_Backspace);
        EXPECT_EQ(title->text(), U("acd"));
    });
}

TEST_F(TokenTest, TheInsertChoiceComesBackOnFocus)
{
    InEditor([](QDialog& dialog) {
        auto* choice = In<QComboBox>(dialog, "组合框8_8");
        // Two entries; Down from the first one reaches 按钮:2.
        EXPECT_EQ(choice->count(), 2);
        auto* title = In<QLineEdit>(dialog, "编辑框2");
        QTest::mouseClick(title, Qt::LeftButton);
        choice->setFocus();
        QTest::keyClick(choice, Qt::Key_Down); // the user chooses 按钮:2
        EXPECT_EQ(choice->currentText(), U("按钮:2"));
        QTest::mouseClick(title, Qt::LeftButton); // each click resets the choice
        EXPECT_EQ(choice->currentIndex(), 0);
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        // A FocusIn brings back the user's last choice, and the panel then inserts [按钮:2].
        QCoreApplication::sendEvent(choice, &focus);
        EXPECT_EQ(choice->currentText(), U("按钮:2"));
        QTest::mouseClick(In(dialog, "图片框2"), Qt::LeftButton, {}, QPoint(9, 9));
        EXPECT_EQ(title->text(), U("[按钮:2]"));
    });
}
