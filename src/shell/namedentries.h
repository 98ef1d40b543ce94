#pragma once
// Windows and operations that the shell opens but higher layers provide (the two
// designers, the batch and code windows, the electronic card's AddPage and
// OpenECardProject) are reached by name. The shell cannot link against those layers,
// so each layer registers its entry at start-up:
//
//     RegisterNamedEntry("PaperDesignerWindow", [] { PaperDesignerWindow w; RunModal(w); });
//
// A name nobody registered runs a plain stand-in (standins.h).
#include <QString>
#include <functional>

using NamedEntry = std::function<void()>;

// Sets the entry that opens a window (modally) or runs an operation; an empty entry
// brings the stand-in back. Returns the entry it replaced (empty for the stand-in).
NamedEntry RegisterNamedEntry(const QString& name, NamedEntry entry);
bool HasRegisteredEntry(const QString& name);

// Opens the named window modally (returns when it has closed) or runs the operation.
void RunNamedEntry(const QString& name);
