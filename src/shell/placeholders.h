#pragma once
// Windows and operations that the shell opens but higher layers provide (the two
// designers, the batch and code windows, the electronic card's AddPage and
// OpenECardProject) are reached by name. The shell cannot link against those layers,
// so each layer registers its entry at start-up:
//
//     RegisterWindowFactory("PaperDesignerWindow", [] { PaperDesignerWindow w; RunModal(w); });
//
// A name nobody registered runs a plain stand-in: a window saying that the function
// is not available (the designers' stand-ins first run their new-project dialog,
// as the real designers do while they are created).
#include <QString>
#include <functional>

using NamedEntry = std::function<void()>;

// Sets the entry that opens a window (modally) or runs an operation; an empty entry
// brings the stand-in back. Returns the entry it replaced (empty for the stand-in).
NamedEntry RegisterWindowFactory(const QString& name, NamedEntry entry);
NamedEntry RegisterOperation(const QString& name, NamedEntry entry);
bool HasRegisteredEntry(const QString& name);

// Opens the named window modally (returns when it has closed) / runs the operation.
void OpenNamedWindow(const QString& name);
void RunOperation(const QString& name);

// Pages added by the stand-in of AddPage since start-up (the stand-in designer shows it).
int PlaceholderPageCount();
