#pragma once
// Windows and operations that the shell opens but higher layers provide (the two
// designers, the batch and code windows, the electronic card's AddPage and
// OpenECardProject) are reached by name. The shell cannot link against those layers,
// so each layer registers its entry at start-up:
//
//     RegisterNamedEntry("PaperDesignerWindow", [] { PaperDesignerWindow w; RunModal(w); });
//
// The program registers every name it runs; a name nobody registered runs the
// missing-entry hook when one is installed (tests put stand-ins there), and otherwise
// opens nothing and is logged.
#include <QString>
#include <functional>

#include "platform/programstate.h"

using NamedEntry = std::function<void()>;

// Sets the entry that opens a window (modally) or runs an operation; an empty entry
// takes it away. Returns the entry it replaced (empty when there was none).
NamedEntry RegisterNamedEntry(const QString& name, NamedEntry entry);

// Opens the named window modally (returns when it has closed) or runs the operation.
void RunNamedEntry(const QString& name);

// What runs for a name that has no entry.
using MissingEntry = std::function<NamedEntry(const QString& name)>;
InstalledHook<MissingEntry>& MissingEntryHook();
