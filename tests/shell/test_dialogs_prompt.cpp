// The question box and the text box, driven through their buttons.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "answers.h"
#include "document/paperproject.h"
#include "document/state.h"
#include "platform/files.h"
#include "shell/projectfiles.h"
#include "shell/prompt.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "startsupport.h"

namespace {

class PromptTest : public StateTest {};

TEST_F(PromptTest, AnswersZeroOneTwoAndClosingMeansNo)
{
    const struct {
        const char* button; // empty: closed by the window's close box
        int32_t allowAll;
        int32_t expected;
    } cases[] = {{"按钮1", 1, 0}, {"按钮2", 1, 1}, {"按钮3", 1, 2}, {"按钮1", 0, 0}, {"", 1, 1}, {"", 0, 1}};
    for (const auto& c : cases) {
        ScriptedAnswers answers;
        QString shownMessage;
        bool allEnabled = true;
        const QString button = QString::fromUtf8(c.button);
        answers.HandleModal([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("提示"));
            shownMessage = dialog.findChild<QLabel*>(QStringLiteral("透明标签1"))->text();
            allEnabled = dialog.findChild<QPushButton*>(QStringLiteral("按钮3"))->isEnabled();
            if (button.isEmpty()) {
                dialog.close();
                // Hands back whatever result closing left, as the close box would.
                return dialog.result();
            }
            return ClickButton(button)(dialog);
        });
        EXPECT_EQ(AskPrompt(QStringLiteral("要保存吗?"), c.allowAll), c.expected) << c.button;
        EXPECT_EQ(shownMessage, QStringLiteral("要保存吗?"));
        EXPECT_EQ(allEnabled, c.allowAll == 1);
        // AskPrompt also leaves its answer in gDialogNumber.
        EXPECT_EQ(gDialogNumber, c.expected);
    }
}

TEST_F(PromptTest, PromptLooksLikeTheFixedBox)
{
    gPromptMessage = QStringLiteral("短消息");
    gDialogNumber = 1;
    PromptDialog dialog;
    // Fixed layout: three 64 x 24 buttons on one row at y 64, ordered 按钮3, 按钮1, 按钮2 from left to
    // right.
    EXPECT_EQ(dialog.size(), QSize(274, 121));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("按钮3"))->geometry(), QRect(8, 64, 64, 24));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("按钮1"))->geometry(), QRect(102, 64, 64, 24));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("按钮2"))->geometry(), QRect(194, 64, 64, 24));
    EXPECT_EQ(gDialogNumber, 1) << "opened: closing it answers 否";
}

TEST_F(PromptTest, ConfirmOverwriteAsksOnlyForAnExistingFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("新名片.vtb"));
    {
        ScriptedAnswers answers; // no dialog may open
        // A file that does not exist answers 0 without asking.
        EXPECT_EQ(ConfirmOverwriteIfExists(missing, 0), 0);
    }
    // A deep path: the box grows so all three lines are inside it.
    const QString existing = dir.filePath(QStringLiteral("很长的文件夹名称/再深一层的文件夹/名片.vtb"));
    QDir().mkpath(QFileInfo(existing).path());
    ASSERT_TRUE(WriteFileAtomically(existing, "x"));
    for (const auto& [button, expected] : {std::pair{"按钮1", 0}, std::pair{"按钮2", 1}}) {
        ScriptedAnswers answers;
        QStringList lines;
        bool allEnabled = true;
        bool fits = false;
        answers.HandleModal([&](QDialog& dialog) {
            auto* label = dialog.findChild<WrappingLabel*>(QStringLiteral("透明标签1"));
            lines = label->text().split(QLatin1Char('\n'));
            // Fits needs all three: the label is at least as tall as its text needs at its width,
            // it ends above 按钮1, and 按钮1 ends inside the dialog.
            fits = label->HeightForText(label->width()) <= label->height() &&
                   label->geometry().bottom() < dialog.findChild<QPushButton*>(QStringLiteral("按钮1"))->y() &&
                   dialog.findChild<QPushButton*>(QStringLiteral("按钮1"))->geometry().bottom() < dialog.height();
            allEnabled = dialog.findChild<QPushButton*>(QStringLiteral("按钮3"))->isEnabled();
            return ClickButton(QString::fromUtf8(button))(dialog);
        });
        EXPECT_EQ(ConfirmOverwriteIfExists(existing, 0), expected);
        // The message is three lines split on '\n', with the full path unchanged as the middle
        // one.
        EXPECT_EQ(lines, (QStringList{QStringLiteral("发现相同文件:"), existing, QStringLiteral("是否要进行覆盖?")}));
        // 按钮3 stays disabled because the call passes 0.
        EXPECT_FALSE(allEnabled);
        EXPECT_TRUE(fits);
    }
}

TEST_F(PromptTest, SavingAProjectOverAFileAsksWithTheQuestionBox)
{
    InitialiseGlobals();
    gCardSize = kCardSize90x55;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("名片.vtb"));
    ASSERT_TRUE(WriteFileAtomically(path, "earlier card"));
    ScriptedAnswers answers;
    // The answers are taken in order: first the file name, then the folder; 按钮2 then declines the
    // overwrite.
    answers.Answer(true, QStringLiteral("名片"));
    answers.Answer(true, dir.path());
    answers.HandleModal(ClickButton(QStringLiteral("按钮2"))); // 否
    SavePaperProject();
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("用户取消操作,保存失败")});
    // Declining leaves the earlier file's bytes as they were.
    EXPECT_EQ(ReadWholeFile(path), QByteArray("earlier card"));
}

TEST_F(PromptTest, TextInputConfirmWritesBackCancelKeepsTheCallersText)
{
    // The caller's text uses \r\n, the edit shows \n, and a confirm gives the text back with \r\n
    // on every line, the added one included; a cancel leaves the original.
    const QString original = QStringLiteral("张三\r\n总经理");
    for (const bool confirm : {true, false}) {
        gDialogText = original;
        ScriptedAnswers answers;
        QString shown;
        answers.HandleModal([&](QDialog& dialog) {
            EXPECT_EQ(dialog.size(), QSize(381, 249));
            auto* edit = dialog.findChild<QPlainTextEdit*>(QStringLiteral("编辑框8"));
            shown = edit->toPlainText();
            edit->setFocus();
            // Ctrl+End puts the cursor at the very end, so Return and ABC add a new last line.
            QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, QStringLiteral("ABC"));
            return ClickButton(confirm ? QStringLiteral("超级按钮3") : QStringLiteral("超级按钮1"))(dialog);
        });
        TextInputDialog dialog;
        RunModal(dialog);
        EXPECT_EQ(shown, QStringLiteral("张三\n总经理"));
        EXPECT_EQ(gDialogText, confirm ? QStringLiteral("张三\r\n总经理\r\nABC") : original);
    }
}

} // namespace
