#include "batch/batchwindows.h"

#include "batch/manualbatchwindow.h"
#include "batch/printlayoutwindow.h"
#include "document/printlist.h"
#include "platform/dialogs.h"
#include "shell/placeholders.h"

void RunPrintLayoutWindow()
{
    PrintLayoutWindow window;
    RunModal(window);
}

void RunManualBatchWindow()
{
    ManualBatchWindow window;
    RunModal(window);
}

void RegisterBatchWindows()
{
    RegisterWindowFactory(QStringLiteral("PrintLayoutWindow"), RunPrintLayoutWindow);
    RegisterWindowFactory(QStringLiteral("ManualBatchWindow"), RunManualBatchWindow);
}
