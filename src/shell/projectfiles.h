#pragma once
// Saving and opening project files as the user does it: asking for a name and a
// folder, the overwrite question, writing, the messages and the redraw. The bytes of
// each file kind are built and read by its own module (document/paperproject.h).
#include <QString>
#include <functional>

#include "platform/programstate.h"

class QWidget;

// The message shown for a file that is not a readable paper project.
inline const QString kDamagedProjectMessage = QStringLiteral("文件已损坏或不是名片项目文件");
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
// Asks for the name (AskSaveFileName), then for the folder (folderTitle). The path
// folder/name + extension; empty when the user cancels either step. An existing file
// there is not asked about.
QString AskSavePath(const QString& prompt, const QString& folderTitle, const QString& extension,
                    QWidget* parent = nullptr);
// The same (AskSavePath), then whether an existing file may be replaced; empty when
// the user cancels any step (a refused overwrite says "用户取消操作,保存失败").
QString AskProjectSavePath(const QString& prompt, const QString& folderTitle, const QString& extension,
                           QWidget* parent = nullptr);

// Asks for a name and a folder, writes the project of the open card with a preview
// of the whole card, and tells the user the outcome.
void SavePaperProject();
// Opens the project at path into the open card and redraws the whole card. A file
// that fails any check shows a message and leaves the open card as it was; returns
// whether the card changed. A busy panel given is hidden before any message shows.
bool LoadPaperProject(const QString& path, QWidget* busy = nullptr);
