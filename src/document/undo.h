#pragma once
// Six deep snapshots of the card taken after each change, with undo and redo.
#include "document/element.h"

inline constexpr int kUndoDepth = 6;

// Records a copy of list as the newest state; a full ring drops the oldest.
void PushUndoSnapshot(const ElementVector& list);
// Replaces the snapshot at position 1..6; any other position does nothing.
void StoreUndoSnapshot(int position, const ElementVector& list);
bool CanUndo();
bool CanRedo();
// Step back or forward; on success out receives a copy of the state to restore.
bool StepUndo(ElementVector& out);
bool StepRedo(ElementVector& out);
