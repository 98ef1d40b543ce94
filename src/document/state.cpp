/*
 * Defines the card's program-wide globals and the undo ring's storage, with 1-based element access
 * and the whole-card rectangle. ResetDocumentState empties the card, selection, size, zoom, print
 * list and undo ring, and is registered through RegisterStateReset during static initialisation.
 */
#include "document/state.h"

#include "document/undo.h"
#include "platform/programstate.h"

ElementVector gElements;
int32_t gSelectedElement = 0;
CardRect gLastSelectionRect;
QString gCardSize;
int32_t gZoomPercent = 0;
PrintList gPrintList;
ElementList gElementList;

std::array<ElementVector, kUndoDepth> gUndoSnapshots;
int32_t gUndoPosition = 0;
int32_t gUndoRedoLimit = 0;

CardElement& ElementAt(int index)
{
    // at() checks the bound: index 0 becomes size_t(-1) and, like any index past the count, throws
    // std::out_of_range.
    return gElements.at(size_t(index - 1));
}

int ElementCount()
{
    return int(gElements.size());
}

CardRect WholeCardRect()
{
    const QSize size = CardSizeUnits(gCardSize);
    if (!size.isValid())
        return {};
    return {0, 0, size.width(), size.height()};
}

static void ResetDocumentState()
{
    gElements.clear();
    gSelectedElement = 0;
    gLastSelectionRect = {};
    gCardSize.clear();
    gZoomPercent = 0;
    gPrintList.clear();
    for (ElementVector& snapshot : gUndoSnapshots)
        snapshot.clear();
    gUndoPosition = 0;
    gUndoRedoLimit = 0;
}

[[maybe_unused]] static const bool kRegistered = RegisterStateReset(&ResetDocumentState);
