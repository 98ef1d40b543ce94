#pragma once
#include <QStringList>

// Cards name Windows font faces; this maps them to the faces installed here.
// The program and the tests both call it once, after the application exists.
void InstallFontSubstitutions();
// The face that stands in for 宋体 on this machine.
const char* SongFaceFamily();
// The font faces a user can choose: the Windows faces that cards name and that are
// mapped to installed faces here (宋体, 新宋体, ...), then every installed family.
QStringList InstalledFontFamilies();
