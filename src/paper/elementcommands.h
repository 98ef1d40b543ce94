#pragma once
// The element commands of the paper designer as free functions over the program-wide
// card (gElements, gSelectedElement, the undo ring, the clipboard) and the current
// CardCanvas, so they run the same with the designer window or a test canvas.
#include "document/element.h"

// Whether gSelectedElement names an element of the card.
bool HasSelectedElement();

// Replaces the selected element by element and repaints it (old area, new area, one
// undo snapshot). Does nothing while gPanelSyncGuard is set or nothing is selected.
void CommitSelectedElement(const CardElement& element);
// Adds element on top, selects it and paints its area (one undo snapshot); the panel
// and the grips then show the new element.
void PlaceNewElement(const CardElement& element);
// Keeps a copy of the selected element for pasting.
void CopySelectedElement();
// Places a copy of the kept element at the card's top-left corner; nothing without one.
void PasteElement();
// Removes the selected element, paints its area without it (one undo snapshot) and
// clears the selection.
void DeleteSelectedElement();
// One step down / up the stacking order for the selected element, which stays
// selected. Its area is painted twice, each time with an undo snapshot, so a restack
// takes two undo steps. Nothing at the bottom / top of the stack.
void MoveElementDown();
void MoveElementUp();
// Moves the selected element to a card edge or the card's middle (AlignedRect modes
// 1..6), paints its old and new areas (one undo snapshot) and refreshes the panel.
void AlignSelectedElement(int mode);
// Steps back / forward in the undo ring and shows the restored card, nothing selected.
void UndoEdit();
void RedoEdit();
