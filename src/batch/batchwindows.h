#pragma once
// Entry points of the batch windows: how the rest of the program opens them.

// Opens ManualBatchWindow modally over the current design.
void RunManualBatchWindow();

// Registers PrintLayoutWindow and ManualBatchWindow with the window registry, so the
// shell and the designer open them by name.
void RegisterBatchWindows();
