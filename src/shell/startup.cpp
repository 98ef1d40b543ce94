#include "shell/startup.h"

#include <QApplication>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>

#include "document/drawnpictures.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/pooltasks.h"
#include "platform/programstate.h"
#include "platform/projectcipher.h"
#include "platform/settings.h"
#include "platform/translations.h"
#include "shell/inputhold.h"
#include "shell/modechooser.h"
#include "shell/projectfiles.h"
#include "shell/prompt.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

void InitialiseGlobals()
{
    ResetProgramState();
    // The project key is read once, here: the cipher itself reads no file.
    SetProjectKey(ProjectKeySetting());
    // Saving a project asks through the shell's prompt before replacing a file.
    SetOverwriteQuestion([](const QString& path) { return ConfirmOverwriteIfExists(path, 0) == 0; });
}

void ReleaseGlobals()
{
    // The variables own their texts, lists and objects: giving them their start
    // values again frees everything they held.
    static bool released = false;
    if (released)
        return;
    released = true;
    ResetProgramState();
}

void ReservedHook() {}

int OperatingSystemFamily()
{
    return 3;
}

InstalledHook<ProgramEnder>& ProgramEnderHook()
{
    static InstalledHook<ProgramEnder>& hook = MakeHook<ProgramEnder>();
    return hook;
}

InstalledHook<ProcessStarter>& ProcessStarterHook()
{
    static InstalledHook<ProcessStarter>& hook = MakeHook<ProcessStarter>();
    return hook;
}

namespace {

// The exit status the program ends with, once its end has begun.
std::optional<int> gEndingWith;

// How long the end waits for work of the pool that was told to stop.
constexpr int kStopBoundMs = 1000;

} // namespace

void EndProgram(int exitCode)
{
    if (const ProgramEnder ender = ProgramEnderHook().Get()) {
        ender(exitCode);
        return;
    }
    if (gEndingWith)
        return; // already ending: the status first asked holds
    gEndingWith = exitCode;
    // From here on the user's input reaches no window.
    if (QCoreApplication* app = QCoreApplication::instance())
        (new InputHold)->setParent(app);
    // The card's pictures on their way are not wanted; a file being written is
    // finished; then every picture job is told to stop (a drawing child is killed, a
    // decode ends between its rows) and what still runs is waited for, a while.
    DropPicturesBeingDrawn();
    if (!EndPoolWork(kStopBoundMs)) {
        // Work that would not stop runs on: nothing it may touch is destroyed under
        // it, the process just ends.
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    if (!QCoreApplication::instance()) {
        ReleaseGlobals();
        std::exit(exitCode);
    }
    // Every event loop running is left; RunApplication then releases the globals and
    // returns the status, so Qt's own clean-ups run as the application goes.
    QCoreApplication::exit(exitCode);
}

ProgramEnder SetProgramEnder(ProgramEnder ender)
{
    return ProgramEnderHook().Install(std::move(ender));
}

bool StartDetachedProcess(const QString& program, const QStringList& arguments)
{
    if (const ProcessStarter& starter = ProcessStarterHook().Get())
        return starter(program, arguments);
    return QProcess::startDetached(program, arguments);
}

bool ConfirmExit(QWidget* owner)
{
    return AskYesNo(QStringLiteral("是否要退出") + kProgramTitle + QStringLiteral("?"), QStringLiteral("询问"), owner);
}

void RestartWithMode(int mode)
{
    // The executable itself, started directly with one argument: no shell sees the path.
    const QString program = QCoreApplication::applicationFilePath();
    if (!StartDetachedProcess(program, {QString::number(mode)})) {
        ShowMessage(QStringLiteral("无法启动新的程序窗口,请手动重新启动本程序。"), QStringLiteral("提示"));
        return;
    }
    EndProgram(0);
}

bool TurnOffWebEngineSandboxForRoot(bool runsAsRoot)
{
    static const char kSandboxVariable[] = "QTWEBENGINE_DISABLE_SANDBOX";
    if (!runsAsRoot || qEnvironmentVariableIsSet(kSandboxVariable))
        return false;
    qputenv(kSandboxVariable, "1");
    std::fputs("Running as root: the web engine's sandbox is turned off (QTWEBENGINE_DISABLE_SANDBOX=1), "
               "since the engine cannot run sandboxed as root.\n",
               stderr);
    return true;
}

int RunApplication(int argc, char** argv)
{
    // The web engine reads its sandbox setting once, when it first starts.
    TurnOffWebEngineSandboxForRoot(geteuid() == 0);
    QApplication app(argc, argv);
    // No display name: the window system would add it to every window's title. A box
    // asked without a title shows the program's name itself (platform/dialogs.h).
    QApplication::setApplicationName(QStringLiteral("carddesigner"));
    // The program ends through its own exits (designers, the start window), never
    // because a dialog between two windows was the last one visible.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    InstallQtTranslations();
    QApplication::setFont(SongFont(9));

    InitialiseGlobals();
    std::atexit(&ReleaseGlobals);

    int code = 0;
    {
        ModeChooserWindow window;
        window.OnModeChooserCreated(QCoreApplication::arguments().mid(1));
        // A designer opened from the command line has run (and ended the program, or
        // come back without ending it); else the start window runs until the end.
        if (!gEndingWith && !window.IsOutOfSight()) {
            window.show();
            code = app.exec();
        }
    }
    ReleaseGlobals();
    return gEndingWith.value_or(code);
}
