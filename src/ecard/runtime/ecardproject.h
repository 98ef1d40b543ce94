#pragma once
// Saving the electronic designer's card as a project file and opening one into a
// designer that has just been created. Both go through one per-kind table of what a
// component row holds, so a saved card reopens as it was.
#include <QString>
#include <optional>

#include "ecard/card/designedcard.h"
#include "ecard/runtime/ecardfile.h"

// The card as the file stores it: the window settings of the surface, gWindowShape
// and choices, and every component of gComponents.
ECardSnapshot CaptureECardSnapshot(const CardSurfaceWindow& surface, const CardWindowChoices& choices);
// Puts a card on a surface that holds none yet: the window settings on the surface
// and gWindowShape, and for every component a record in gComponents whose control is
// a hidden clone on the surface. Values read from the file are clamped into range:
// 1..1000 pages, the designer's geometry and font-size bounds; missing items read as
// "" or 0. The choices of the window row (those of current where the row leaves them
// out) are for the caller to show; nothing without a window row.
std::optional<CardWindowChoices> ApplyECardSnapshot(CardSurfaceWindow& surface, const ECardSnapshot& snapshot,
                                                    const CardWindowChoices& current);

// Writes the open designer's card as a project file at path, whole or not at all;
// TooLarge, with nothing written, when the file would pass ProjectFileLimit();
// Failed without a designer or when the file could not be written.
// The card is taken from the designer on the window thread; its file is built and
// written beside the window (RunFileWork).
SaveOutcome WriteECardProject(const QString& path);
// Builds, enciphers and writes the file of snapshot at path, as WriteECardProject
// does: any thread.
SaveOutcome WriteECardSnapshot(const QString& path, const ECardSnapshot& snapshot);
// "保存为项目": asks for a name and a folder and writes the file whole, in place of an
// old one only when everything was written; the message says what happened.
void SaveECardProject();
// Opens the project named by gDialogText into the designer and closes the
// new-project dialog; an unreadable, foreign or damaged file is reported and leaves
// the card and the dialog as they were. gDialogText is emptied at the end.
void OpenECardProject();
