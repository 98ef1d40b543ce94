#pragma once
// Saving the electronic designer's card as a project file and opening one into a
// designer that has just been created. Both go through one per-kind table of what a
// component row holds, so a saved card reopens as it was.
#include <QString>
#include <optional>

#include "ecard/runtime/ecardfile.h"

class ECardDesignerWindow;

// The card of the designer as the file stores it.
ECardSnapshot CaptureECardSnapshot(const ECardDesignerWindow& designer);
// Rebuilds pages, window settings and components in a fresh designer. Values read
// from the file are clamped into range: 1..1000 pages, the designer's geometry and
// font-size bounds; missing items read as "" or 0.
void ApplyECardSnapshot(ECardDesignerWindow& designer, const ECardSnapshot& snapshot);

// Writes the open designer's card as a project file at path, whole or not at all;
// false without a designer or when the file could not be written.
bool WriteECardProject(const QString& path);
// "保存为项目": asks for a name and a folder and writes the file whole, in place of an
// old one only when everything was written; the message says what happened.
void SaveECardProject();
// Opens the project named by gDialogText into the designer and closes the
// new-project dialog; an unreadable, foreign or damaged file is reported and leaves
// the card and the dialog as they were. gDialogText is emptied at the end.
void OpenECardProject();
