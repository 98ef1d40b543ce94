#include "shell/startup.h"

#include <QApplication>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/programstate.h"
#include "platform/projectcipher.h"
#include "platform/settings.h"
#include "platform/translations.h"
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

void EndProgram(int exitCode)
{
    if (const ProgramEnder& ender = ProgramEnderHook().Get()) {
        ender(exitCode);
        return;
    }
    std::exit(exitCode); // runs ReleaseGlobals through atexit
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

    ModeChooserWindow window;
    window.OnModeChooserCreated(QCoreApplication::arguments().mid(1));
    if (window.IsOutOfSight())
        return 0; // a designer ran and came back without ending the program
    window.show();
    const int code = app.exec();
    ReleaseGlobals();
    return code;
}
