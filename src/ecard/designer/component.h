#pragma once
// The work on the electronic card's component list (state.h) and its selection:
// reaching a record, stacking, swapping and the kind slots.
#include <QRect>

#include "ecard/designer/componentrecord.h"

// The record at 1-based index n; nullptr outside 1..count.
CardComponent* ComponentAt(int n);
// Left, top, width and height of component n's control; zeros for n outside the
// list or a record without a control.
QRect GetComponentRect(int n);
void SetComponentControlVisible(bool visible, int n);
// Destroys component n's control; the record stays. -1 does nothing.
void DestroyComponentControl(int n);
// Brings every control to the top in list order, so the screen order is the list's.
void RestackComponents();
// Exchanges records a and b and selects b.
void SwapComponents(int a, int b);
// 上移 / 下移 on the selected component.
void MoveComponentUp();
void MoveComponentDown();

// Clears every slot, then makes the slot of component n's kind active with its
// control (none for n outside the list).
void SetSelectionSlot(int n);
void ClearSelectionSlots();
