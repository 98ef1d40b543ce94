/*
 * Tests the dialog helpers in two ways. With ScriptedAnswers, queued answers are consumed in call
 * order and every call, messages included, is recorded in asked. Through ModalResponderHook, a
 * responder installed by a ScopedHook gets the real QDialog while it is visible, clicks or fills
 * it, and returns its result to the caller. The tests also check that ResetProgramState drops
 * hooks installed without a guard but keeps guarded ones, that a ScopedHook puts back what it
 * replaced, and that Qt's own strings come out translated.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <functional>
#include <memory>

#include "answers.h"
#include "platform/dialogs.h"
#include "platform/programstate.h"
#include "platform/translations.h"
#include "scopedhook.h"

TEST(Dialogs, QuestionsAreAnsweredAndRecorded)
{
    ScriptedAnswers answers;
    // Three answers for the three questions, in call order: yes, then text with ok set, then a
    // cancelled folder. The message below consumes no answer.
    answers.Answer(true);
    answers.Answer(true, QStringLiteral("名片"));
    answers.Answer(false);
    ShowMessage(QStringLiteral("恭喜,保存成功"));
    EXPECT_TRUE(AskYesNo(QStringLiteral("是否退出?"), QStringLiteral("询问")));
    bool ok = false;
    EXPECT_EQ(AskText(QStringLiteral("请输入"), QString(), QString(), &ok), QStringLiteral("名片"));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(AskFolder(QStringLiteral("请选择目录")).isEmpty());
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("恭喜,保存成功")});
    // asked also holds the message: index 0 is the message, 1 the yes/no question, 2 the text and
    // 3 the folder.
    ASSERT_EQ(answers.asked.size(), 4);
    EXPECT_EQ(answers.asked[1].title, QStringLiteral("询问"));
    EXPECT_EQ(answers.asked[3].kind, AskKind::Folder);
}

// The real boxes, met through the dialog runner: one asked without a title shows the
// program's name (not the executable's), one with a title keeps it.
TEST(Dialogs, BoxesWithoutATitleShowTheProgramsName)
{
    // title is what the call passes, shown is the window title expected on the box, and ask makes
    // the call and checks its answer.
    const struct {
        const char* title; // given
        const char* shown;
        std::function<void()> ask;
    } cases[] = {
        {"", "名片设计", [] { ShowMessage(QStringLiteral("恭喜,保存成功")); }},
        {"", "名片设计", [] { ShowMessage(QStringLiteral("保存失败,请重试"), QString()); }},
        {"提示", "提示", [] { ShowMessage(QStringLiteral("文件名不能为空"), QStringLiteral("提示")); }},
        {"询问", "询问", [] { EXPECT_TRUE(AskYesNo(QStringLiteral("是否退出?"), QStringLiteral("询问"))); }},
        {"", "名片设计", [] { EXPECT_FALSE(AskYesNo(QStringLiteral("是否退出?"), QString())); }},
        {"", "名片设计",
         [] { EXPECT_EQ(AskText(QStringLiteral("请输入保存后项目的文件名"), QString()), QStringLiteral("名片")); }},
        {"另存为", "另存为", [] { EXPECT_EQ(AskText(QStringLiteral("请输入"), QStringLiteral("另存为")), QString()); }},
    };
    // Each pass installs its own responder, and the guard restores the previous hook when the pass
    // ends.
    for (const auto& c : cases) {
        QStringList titles;
        // The responder runs while the box is shown. titles collects every box, so a second box or
        // none fails the check below.
        const ScopedHook<ModalResponder> answer(ModalResponderHook(), [&](QDialog& shown) {
            titles << shown.windowTitle();
            EXPECT_TRUE(shown.isVisible());
            if (auto* box = qobject_cast<QMessageBox*>(&shown)) {
                // 是 to a titled question, 否 to an untitled one, 确定 to a message.
                QAbstractButton* button = box->button(QMessageBox::Ok);
                // Only a message box has an Ok button. A question gets Yes when it has a title and
                // No when it has none, matching the EXPECT_TRUE and EXPECT_FALSE in the cases.
                if (!button)
                    button = box->button(*c.title ? QMessageBox::Yes : QMessageBox::No);
                button->click();
            } else if (auto* input = qobject_cast<QInputDialog*>(&shown)) {
                // Typed and confirmed in an untitled box, cancelled in a titled one.
                input->setTextValue(QStringLiteral("名片"));
                *c.title ? input->reject() : input->accept();
            } else {
                ADD_FAILURE() << "neither a message nor an input box";
            }
            // The caller's answer is built from this result, so the click or accept above decides
            // it.
            return shown.result();
        });
        c.ask();
        // Exactly one box per case, titled as expected. The given title is printed on failure.
        EXPECT_EQ(titles, QStringList{QString::fromUtf8(c.shown)}) << c.title;
    }
}

TEST(Dialogs, ModalWindowsAreHandedToTheTest)
{
    ScriptedAnswers answers;
    QDialog dialog;
    // The line edit is parented to the dialog, which owns and deletes it.
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("文本框1"));
    // The responder is installed through ScriptedAnswers, so it lasts only while answers lives.
    answers.HandleModal([](QDialog& shown) {
        EXPECT_TRUE(shown.isVisible());
        shown.findChild<QLineEdit*>(QStringLiteral("文本框1"))->setText(QStringLiteral("ok"));
        shown.accept();
        return shown.result();
    });
    // RunModal returns whatever the responder returned.
    EXPECT_EQ(RunModal(dialog), int(QDialog::Accepted));
    EXPECT_EQ(edit->text(), QStringLiteral("ok"));
    // After accept, the dialog is hidden again once RunModal returns.
    EXPECT_FALSE(dialog.isVisible());
}

TEST(Dialogs, AnswersOutliveAStateResetWhileTheirGuardLives)
{
    ScriptedAnswers answers;
    answers.Answer(true);
    // The reset comes while the ScriptedAnswers guard is alive, so the queued answer still reaches
    // the question.
    ResetProgramState();
    EXPECT_TRUE(AskYesNo(QStringLiteral("是否退出?"), QStringLiteral("询问")));
    EXPECT_EQ(answers.asked.size(), 1);
}

TEST(InstalledHooks, TheStateResetTakesAwayWhatNoGuardHolds)
{
    // Held from a static like the program's own hooks, which live until the end.
    static InstalledHook<std::function<int()>>& hook = MakeHook<std::function<int()>>();
    hook.Install([] { return 1; });
    ResetProgramState();
    EXPECT_FALSE(hook) << "a hook installed without a guard ends with the reset";
    {
        const ScopedHook<std::function<int()>> guard(hook, [] { return 2; });
        // A reset under a guard keeps the guard's function installed.
        ResetProgramState();
        ASSERT_TRUE(hook);
        EXPECT_EQ(hook.Get()(), 2);
    }
    EXPECT_FALSE(hook) << "the guard puts back what it replaced";
    // A guard over an installed function restores that function rather than leaving the hook
    // empty.
    hook.Install([] { return 3; });
    {
        const ScopedHook<std::function<int()>> guard(hook, [] { return 4; });
    }
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook.Get()(), 3);
}

TEST(QtTranslations, QtsOwnButtonsSpeakChinese)
{
    // The returned translator is owned here and removed from the application before unique_ptr
    // deletes it.
    std::unique_ptr<QTranslator> installed(InstallQtTranslations());
    ASSERT_TRUE(installed);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    QCoreApplication::removeTranslator(installed.get());
}

TEST(FileOrFolderChooser, ResponderIsAskedWithItsKindAndTitle)
{
    ScriptedAnswers answers;
    answers.Answer(true, QStringLiteral("/x/y"));
    EXPECT_EQ(AskFileOrFolder(QStringLiteral("请选择文件夹")), QStringLiteral("/x/y"));
    // A declined answer yields an empty string, not the last path.
    answers.Answer(false);
    EXPECT_EQ(AskFileOrFolder(QStringLiteral("请选择文件夹")), QString());
    ASSERT_EQ(answers.asked.size(), 2);
    EXPECT_EQ(answers.asked[0].kind, AskKind::FileOrFolder);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("请选择文件夹"));
}

TEST(FileOrFolderChooser, TreeTakesAFileOrAFolderAndCancelGivesNothing)
{
    const QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    QFile file(dir.filePath(QStringLiteral("sub/a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& wanted : {dir.filePath(QStringLiteral("sub/a.txt")), dir.filePath(QStringLiteral("sub"))}) {
        const ScopedHook<ModalResponder> choose(ModalResponderHook(), [&](QDialog& dialog) {
            // The dialog AskFileOrFolder shows is a FileOrFolderChooser, so the cast reaches
            // SelectPath.
            auto& chooser = static_cast<FileOrFolderChooser&>(dialog);
            EXPECT_EQ(chooser.windowTitle(), QStringLiteral("请选择文件夹"));
            chooser.SelectPath(wanted);
            // The buttons are found by object name, "ok" here and "cancel" below.
            chooser.findChild<QAbstractButton*>(QStringLiteral("ok"))->click();
            return dialog.result();
        });
        // Both a file and a folder are accepted, and the result comes back in native separators.
        EXPECT_EQ(AskFileOrFolder(QStringLiteral("请选择文件夹"), dir.path()), QDir::toNativeSeparators(wanted));
    }
    // Cancelling after a path is selected still yields nothing.
    const ScopedHook<ModalResponder> cancel(ModalResponderHook(), [&](QDialog& dialog) {
        static_cast<FileOrFolderChooser&>(dialog).SelectPath(dir.filePath(QStringLiteral("sub")));
        dialog.findChild<QAbstractButton*>(QStringLiteral("cancel"))->click();
        return dialog.result();
    });
    EXPECT_EQ(AskFileOrFolder(QStringLiteral("请选择文件夹"), dir.path()), QString());
}
