#pragma once
#include <QFont>
#include <QStringList>

// Cards name Windows font faces; this maps them to the faces installed here.
// The program and the tests both call it once, after the application exists.
void InstallFontSubstitutions();

// The face that stands in for 宋体 on this machine.
const char* SongFaceFamily();

// The program's Song face (宋体, mapped to the installed Song face) at a size in
// points (text of controls) or in pixels (text drawn into our window pictures).
// Every control and picture of our own look takes its Song face from here.
enum class FontUnit { Points, Pixels };
QFont SongFont(int size, bool bold = false, FontUnit unit = FontUnit::Points);

// The font faces a user can choose: the Windows faces that cards name and that are
// mapped to installed faces here (宋体, 新宋体, ...), then every installed family.
QStringList InstalledFontFamilies();
