#pragma once
// Start and end of the program.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/programstate.h"

// The program: creates the application, gives every program-wide variable its start
// value, shows the start window (which reads the command line) and runs the message
// loop. Returns the exit code for main.
int RunApplication(int argc, char** argv);

// Start-up, before the application object exists: the web engine (the browser
// component) cannot run sandboxed as root and ends the program instead. For root with
// QTWEBENGINE_DISABLE_SANDBOX unset, sets it to 1 (as scripts/run does) and says so
// once on standard error; true when it did. A value the user set always wins, and for
// other users nothing changes.
bool TurnOffWebEngineSandboxForRoot(bool runsAsRoot);

// Every program-wide variable to its start value.
void InitialiseGlobals();
// Frees every program-wide variable; runs once however the program ends.
void ReleaseGlobals();
// A fixed call point other windows call at set moments; it does nothing.
void ReservedHook();

// The operating-system family the start-up asks about. This program always answers 3,
// so the splash fades out and italic text gets 3 extra pixels per line.
int OperatingSystemFamily();

// Ends the program with an exit code (the end-of-program clean-up runs). Tests
// replace the ender to see that the program would end. The ender and the process
// starter below are hooks the program state reset takes away (InstalledHook).
void EndProgram(int exitCode);
using ProgramEnder = std::function<void(int exitCode)>;
ProgramEnder SetProgramEnder(ProgramEnder ender);
InstalledHook<ProgramEnder>& ProgramEnderHook();

class QWidget;
// The exit question: "是否要退出<program title>?" in a "询问" box; true for 是.
bool ConfirmExit(QWidget* owner = nullptr);

// Starts a fresh instance of this program with the mode ("1" paper, "2" electronic) as
// its only argument, then ends this one with exit code 0. When the new instance cannot
// be started, says so and keeps this one running.
void RestartWithMode(int mode);
// Starts a detached process without a shell, through the installed starter when there
// is one; true when it started.
bool StartDetachedProcess(const QString& program, const QStringList& arguments);
// What starts processes; QProcess unless installed otherwise (tests).
using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
InstalledHook<ProcessStarter>& ProcessStarterHook();
