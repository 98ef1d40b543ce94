/*
 * Puts the batch windows into the named-entry registry: the manual batch runs as a modal dialog on
 * the stack, and the database windows register through their own function.
 */
#include "batch/batchwindows.h"

#include "batch/dbbatchwindow.h"
#include "batch/manualbatchwindow.h"
#include "batch/printlayoutwindow.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/namedentries.h"
#include "shell/windownames.h"

void RunManualBatchWindow()
{
    ManualBatchWindow window;
    RunModal(window);
}

void RegisterBatchWindows()
{
    RegisterNamedEntry(kPrintLayoutWindow, RunPrintLayoutWindow);
    RegisterNamedEntry(kManualBatchWindow, RunManualBatchWindow);
    RegisterDatabaseBatchWindows();
}
