/*
 * Keeps up to kUndoDepth card snapshots at positions 1..kUndoDepth, with gUndoPosition marking the
 * current one. A push takes the next slot, or when the ring is full shifts every snapshot down one
 * and stores at the top.
 */
#include "document/undo.h"

#include "document/state.h"

void StoreUndoSnapshot(int position, const ElementVector& list)
{
    if (position < 1 || position > kUndoDepth)
        return;
    gUndoSnapshots[size_t(position - 1)] = list;
}

void PushUndoSnapshot(const ElementVector& list)
{
    gUndoRedoLimit = gUndoPosition;
    if (gUndoPosition < kUndoDepth) {
        ++gUndoPosition;
        StoreUndoSnapshot(gUndoPosition, list);
        return;
    }
    for (int i = 0; i + 1 < kUndoDepth; ++i)
        gUndoSnapshots[size_t(i)] = std::move(gUndoSnapshots[size_t(i + 1)]);
    gUndoSnapshots[kUndoDepth - 1] = list;
    gUndoPosition = kUndoDepth;
}

bool CanUndo()
{
    return gUndoPosition >= 2;
}

bool CanRedo()
{
    // A push sets the limit below the new position, so redo opens only after an undo and can climb
    // back to one past the limit.
    return gUndoRedoLimit >= gUndoPosition && gUndoPosition < kUndoDepth;
}

bool StepUndo(ElementVector& out)
{
    if (!CanUndo())
        return false;
    --gUndoPosition;
    out = gUndoSnapshots[size_t(gUndoPosition - 1)];
    return true;
}

bool StepRedo(ElementVector& out)
{
    if (!CanRedo())
        return false;
    ++gUndoPosition;
    out = gUndoSnapshots[size_t(gUndoPosition - 1)];
    return true;
}
