#include "shell/projectfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <chrono>
#include <future>
#include <memory>

#include "document/canvas.h"
#include "document/drawnpictures.h"
#include "document/elementlist.h"
#include "document/paperproject.h"
#include "document/picture.h"
#include "document/preparedpictures.h"
#include "document/state.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/pooltasks.h"
#include "platform/projectcontainer.h"
#include "platform/settings.h"
#include "shell/inputhold.h"
#include "shell/windowlook.h"

namespace {

// A name typed for a project file: it may not lead out of the chosen folder, nor
// hold a line break or another control character that hides what the file is called.
bool IsPlainFileName(const QString& name)
{
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral(".."));
}

} // namespace

InstalledHook<OverwriteQuestion>& OverwriteQuestionHook()
{
    static InstalledHook<OverwriteQuestion>& hook = MakeHook<OverwriteQuestion>();
    return hook;
}

OverwriteQuestion SetOverwriteQuestion(OverwriteQuestion question)
{
    return OverwriteQuestionHook().Install(std::move(question));
}

bool AskOverwrite(const QString& path)
{
    // Through a link the file named is the one replaced, so it is the one asked
    // about. A target no save may replace is not asked about: the write refuses it
    // and the save says it failed.
    const QString target = SaveTarget(path);
    if (target.isEmpty())
        return true;
    if (const OverwriteQuestion& question = OverwriteQuestionHook().Get())
        return question(target);
    if (!QFileInfo::exists(target))
        return true;
    return AskYesNo(QStringLiteral("发现相同文件:\r\n") + target + QStringLiteral("\r\n是否要进行覆盖?"),
                    QStringLiteral("提示"));
}

QString AskSaveFileName(const QString& prompt, QWidget* parent)
{
    for (;;) {
        bool ok = false;
        const QString name = AskText(prompt, QString(), QString(), &ok, parent);
        if (!ok)
            return {};
        if (name.isEmpty())
            ShowMessage(kEmptyFileNameMessage, QStringLiteral("提示"), parent);
        else if (!IsPlainFileName(name))
            ShowMessage(QStringLiteral("文件名不能包含 / \\ 或 .."), QStringLiteral("提示"), parent);
        else
            return name;
    }
}

namespace {

// The path folder/name + extension the user names (AskSaveFileName, then the folder);
// empty when the user cancels either step.
QString AskSavePath(const QString& prompt, const QString& folderTitle, const QString& extension, QWidget* parent)
{
    const QString name = AskSaveFileName(prompt, parent);
    if (name.isEmpty())
        return {};
    const QString folder = AskFolder(folderTitle, QString(), parent);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(name + extension);
}

// The same, then whether an existing file may be replaced; empty when the user cancels
// any step.
QString AskProjectSavePath(const QString& prompt, const QString& folderTitle, const QString& extension, QWidget* parent)
{
    const QString path = AskSavePath(prompt, folderTitle, extension, parent);
    if (path.isEmpty())
        return {};
    if (!AskOverwrite(path)) {
        ShowMessage(QStringLiteral("用户取消操作,保存失败"));
        return {};
    }
    return path;
}

} // namespace

void RunFileWork(const std::function<void()>& work)
{
    // Once the program is ending no thread is started any more: what is asked then is
    // written here, whole, before the end goes on.
    if (PoolWorkEnded()) {
        work();
        return;
    }
    auto ran = std::make_shared<std::promise<void>>();
    const std::future<void> done = ran->get_future();
    // Marked before the thread is asked for: a save under way when the user quits is
    // finished before the program ends, never cut.
    RunOnThreadThenLand(
        [&work, ran, mark = WorkFinishedBeforeEnd()] {
            work();
            ran->set_value();
        },
        [] {});
    HoldInputUntil([&done] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    // The hold ends early only when the application is ending and its event loops no
    // longer run: what work writes lives with the caller, so it is waited for here.
    done.wait();
}

void RunSaveFlow(const SaveFlow& flow)
{
    if (flow.tellSettingsUnreadable)
        TellIfSettingsUnreadable();
    const QString path = flow.askOverwrite
                             ? AskProjectSavePath(flow.prompt, flow.folderTitle, flow.extension, flow.parent)
                             : AskSavePath(flow.prompt, flow.folderTitle, flow.extension, flow.parent);
    if (path.isEmpty())
        return;
    if (flow.showBusy)
        flow.showBusy();
    const SaveOutcome outcome = flow.write(path);
    if (flow.hideBusy)
        flow.hideBusy();
    QString text = flow.failedText;
    if (outcome == SaveOutcome::Saved)
        text = flow.savedText + (flow.savedNamesPath ? QDir::toNativeSeparators(path) : QString());
    else if (outcome == SaveOutcome::TooLarge)
        text = flow.tooLargeText;
    ShowMessage(text, flow.title, flow.parent);
}

void SavePaperProject(QWidget* busy)
{
    SaveFlow flow{.extension = QStringLiteral(".vtb"), .write = [](const QString& path) {
                      AwaitPreparedPictures();
                      if (CardCanvas* canvas = CurrentCardCanvas())
                          canvas->LoadSelectionIntoPanel();
                      // Built, its preview drawn, enciphered and written beside the
                      // window, from a copy of the card.
                      SaveOutcome outcome = SaveOutcome::Failed;
                      RunFileWork([&outcome, &path, card = gElements, size = gCardSize, whole = WholeCardRect()] {
                          outcome = WritePaperProjectFile(path, card, size,
                                                          [&] { return RenderProjectPreview(card, whole); });
                      });
                      return outcome;
                  }};
    if (busy) {
        flow.showBusy = [busy] { ShowBusyBox(busy); };
        flow.hideBusy = [busy] { busy->hide(); };
    }
    RunSaveFlow(flow);
}

bool LoadPaperProject(const QString& path, QWidget* busy)
{
    // Read, deciphered and its table taken apart beside the window.
    ElementVector elements;
    QString cardSize;
    bool read = false;
    RunFileWork([&read, &elements, &cardSize, path = QString(path)] {
        bool readable = false;
        QByteArray bytes = ReadProjectFile(path, &readable);
        read = readable && ReadPaperProjectFile(std::move(bytes), elements, cardSize);
    });
    if (!read) {
        if (busy)
            busy->hide();
        ShowMessage(kDamagedProjectMessage, QStringLiteral("错误"));
        return false;
    }
    // The pictures of the card before are no longer wanted; those of this one are made
    // on the pool (drawn once they land), as are the prepared pictures a file
    // without them lacks.
    DropPicturesBeingDrawn();
    gElements = std::move(elements);
    gCardSize = cardSize;
    for (int i = 1; i <= ElementCount(); ++i)
        if (ElementAt(i).ProcessedPicture.isEmpty() && HasPictureEffect(ElementAt(i)))
            RequestPreparedPicture(i);
    RedrawWholeCard();
    return true;
}
