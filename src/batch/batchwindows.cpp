#include "batch/batchwindows.h"

#include "batch/dbbatchwindow.h"
#include "batch/manualbatchwindow.h"
#include "batch/printlayoutwindow.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/placeholders.h"
#include "shell/windownames.h"

void RunManualBatchWindow()
{
    ManualBatchWindow window;
    RunModal(window);
}

void RegisterBatchWindows()
{
    RegisterWindowFactory(kPrintLayoutWindow, RunPrintLayoutWindow);
    RegisterWindowFactory(kManualBatchWindow, RunManualBatchWindow);
    RegisterDatabaseBatchWindows();
}
