/*
 * Registers every window family under its name before the application runs, so each later lookup
 * by name finds its entry.
 */
#include "batch/batchwindows.h"
#include "codes/qrcodedialog.h"
#include "ecard/designer/designerwindow.h"
#include "ecard/runtime/runtime.h"
#include "paper/designerwindow.h"
#include "shell/startup.h"

int main(int argc, char** argv)
{
    // The start window opens the designers by name.
    RegisterPaperDesigner();
    RegisterCodeDialogs();
    RegisterBatchWindows();
    RegisterECardDesigner();
    RegisterECardRuntime();
    return RunApplication(argc, argv);
}
