#pragma once
// Program-wide state of the paper card.
#include "document/element.h"
#include "document/printlist.h"
#include "document/undo.h"

#include <array>

extern ElementVector gElements;     // the card; index 1 (front) is drawn first
extern int32_t gSelectedElement;    // 1-based; 0 = nothing selected
extern CardRect gLastSelectionRect; // selected element's rectangle as last drawn
extern QString gCardSize;           // "9.0*5.5cm", "9.0*5.4cm" or "5.5*9.0cm"
extern int32_t gZoomPercent;        // canvas zoom 1..100 (0 before the designer opens)
// The cards waiting for the print layout, in print order: the designer's print
// command and both batches append, the layout's "返回" and the batch windows empty it.
extern PrintList gPrintList;

// The undo ring: six snapshots of the card taken after each change.
extern std::array<ElementVector, kUndoDepth> gUndoSnapshots; // positions 1..6
extern int32_t gUndoPosition;                                // current state's position, 0 before the first push
extern int32_t gUndoRedoLimit;                               // gUndoPosition before the latest push

// 1-based access to gElements; the index must be within 1..count.
CardElement& ElementAt(int index);
int ElementCount();

#include "document/elementlist.h"

// The one element list through which the designer edits and renders the card.
extern ElementList gElementList;

// {0, 0, width, height} of the card named by gCardSize; all zero when gCardSize names
// no card size.
CardRect WholeCardRect();
