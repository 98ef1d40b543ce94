#pragma once
// Helpers of the shell tests: a fixture that keeps the program from ending and from
// starting processes, and records what the shell's named windows were asked to do.
#include <QStringList>
#include <QTemporaryDir>
#include <list>
#include <optional>

#include "platform/dialogs.h"
#include "scopedentry.h"
#include "scopedhook.h"
#include "shell/namedentries.h"
#include "shell/startup.h"
#include "testsupport.h"

class ShellTest : public StateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces a named window or operation for this test; the stand-in comes back after.
    void Provide(const QString& name, NamedEntry entry = {});
    // Writes an empty file (parents created) below the folder.
    static void Touch(const QString& path);

    QList<int> endedWith; // exit codes the program would have ended with
    QStringList opened;   // named windows and operations run, in order
    QTemporaryDir scratch;

private:
    std::list<ScopedEntry> provided_;
    std::optional<ScopedHook<ProgramEnder>> ender_;
    std::optional<ScopedHook<ProcessStarter>> starter_;
};

// Answers a shown dialog by clicking its button of that name.
ModalResponder ClickButton(const QString& name);
