#include "ecard/designer/componentcommands.h"

// The bodies of these commands live with the creation, clipboard, properties,
// alignment and action-list code; until that code is part of the designer they
// leave the card as it is.

void CreateComponent(const QString&) {}
void CopyComponent() {}
void PasteComponent() {}
void DeleteComponent() {}
void AdjustComponentProperties() {}
void ShowAlignMenu() {}
void AlignLeft() {}
void AlignRight() {}
void AlignTop() {}
void AlignBottom() {}
void AlignHorizontalCentre() {}
void AlignVerticalCentre() {}
