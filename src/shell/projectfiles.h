#pragma once
// Saving and opening project files as the user does it: asking for a name and a
// folder, the overwrite question, writing, the messages and the redraw. The bytes of
// each file kind are built and read by its own module (document/paperproject.h).
#include <QString>
#include <functional>

#include "platform/files.h"
#include "platform/programstate.h"

class QWidget;

// The message shown for a file that is not a readable paper project.
inline const QString kDamagedProjectMessage = QStringLiteral("文件已损坏或不是名片项目文件");
// The message shown when a project file would pass the limit every reader takes: the
// save is refused before anything is written, and the card stays open as it was.
inline const QString kProjectTooLargeMessage =
    QStringLiteral("项目文件超过%1MB,无法保存").arg(kProjectFileLimit >> 20);
// The message shown when an empty file name is typed.
inline const QString kEmptyFileNameMessage = QStringLiteral("文件名不能为空");

// Asks before an existing file is replaced; true when the file may be written.
// Start-up installs the shell's overwrite prompt; without it a plain 是/否 question
// asks.
bool AskOverwrite(const QString& path);
using OverwriteQuestion = std::function<bool(const QString& path)>;
// Installs the question; returns the one it replaced.
OverwriteQuestion SetOverwriteQuestion(OverwriteQuestion question);
InstalledHook<OverwriteQuestion>& OverwriteQuestionHook();

// Asks for the name of a file to write (prompt) until it is a plain, non-empty name:
// no "/", "\", ".." or control characters; each refusal is shown. Empty when the
// user cancels.
QString AskSaveFileName(const QString& prompt, QWidget* parent = nullptr);

// One save as the user goes through it: the settings notice, the name
// (AskSaveFileName) and the folder, the overwrite question, a busy box while the
// file is written, and the outcome. Each saver gives what differs; the defaults are
// those of a project file.
struct SaveFlow {
    // Whether the user hears of unreadable settings before anything is asked: a
    // project written then carries the built-in key.
    bool tellSettingsUnreadable = true;
    QString prompt = QStringLiteral("请输入保存后项目的文件名");
    QString folderTitle = QStringLiteral("请选择项目保存到的目录");
    QString extension{};
    // Whether an existing file is asked about (AskOverwrite; a refusal says
    // "用户取消操作,保存失败") or replaced without a question.
    bool askOverwrite = true;
    // Shown before write runs and hidden before the outcome shows; either may be empty.
    std::function<void()> showBusy{};
    std::function<void()> hideBusy{};
    // Writes the file at path and says what came of it.
    std::function<SaveOutcome(const QString& path)> write{};
    // The outcome: savedText (followed by the path when savedNamesPath), tooLargeText
    // or failedText, under title.
    QString savedText = QStringLiteral("恭喜,保存成功");
    bool savedNamesPath = false;
    QString tooLargeText = kProjectTooLargeMessage;
    QString failedText = QStringLiteral("保存失败,请重试");
    QString title{};
    // The parent of the questions and of the outcome message.
    QWidget* parent = nullptr;
};
void RunSaveFlow(const SaveFlow& flow);

// Runs work on a thread of its own and returns once it has run, an InputHold keeping
// the user's input out meanwhile while every window answers and repaints
// (HoldInputUntil); whatever work wrote is seen then. The one road of the file work of
// saves, opens and exports: what is built, enciphered, deciphered, copied and written
// runs here, beside the window. Window thread.
void RunFileWork(const std::function<void()>& work);

// Asks for a name and a folder, writes the project of the open card with a preview
// of the whole card, and tells the user the outcome. A busy box given shows while the
// file is written, never over a question or the outcome.
void SavePaperProject(QWidget* busy = nullptr);
// Opens the project at path into the open card and redraws the whole card. A file
// that fails any check shows a message and leaves the open card as it was; returns
// whether the card changed. A busy panel given is hidden before any message shows.
bool LoadPaperProject(const QString& path, QWidget* busy = nullptr);
