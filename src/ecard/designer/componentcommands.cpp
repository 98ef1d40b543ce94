#include "ecard/designer/componentcommands.h"

// Creation lives in creation.cpp, copy, paste and delete in clipboard.cpp, adjusting
// in applyproperties.cpp and alignment in alignment.cpp. The event list of the
// selection is not part of the designer yet: it lists nothing.

void RefreshEventList() {}
