#pragma once
// Moving the selected component flush against an edge of the card window or into
// its middle along one axis, measured against the window's outer size.
#include "shell/alignment.h"

// Aligns the component at gSelectedComponent (mode 1..6); the card window or no
// selection leaves everything as it is.
void AlignSelectedComponent(int mode);
