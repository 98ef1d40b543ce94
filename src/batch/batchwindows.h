#pragma once
#include <QString>

class QWidget;
// Entry points of the batch windows: how the rest of the program opens them.

// Opens PrintLayoutWindow modally over the print list; returns after it closed (the
// list is then empty).
void RunPrintLayoutWindow();
// Opens ManualBatchWindow modally over the current design.
void RunManualBatchWindow();

// Registers PrintLayoutWindow and ManualBatchWindow with the window registry, so the
// shell and the designer open them by name.
void RegisterBatchWindows();

// Opens the batch help page at the section named anchor (OpenAddress);
// without a viewer a "提示" box gives the page's address.
void OpenBatchHelp(const QString& anchor, QWidget* parent);
