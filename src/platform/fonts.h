#pragma once
// Cards name Windows font faces; this maps them to the faces installed here.
// The program and the tests both call it once, after the application exists.
void InstallFontSubstitutions();
// The face that stands in for 宋体 on this machine.
const char* SongFaceFamily();
