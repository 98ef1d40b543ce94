#include "batch/batchwindows.h"
#include "paper/designerwindow.h"
#include "shell/startup.h"

int main(int argc, char** argv)
{
    // The start window opens the designers by name.
    RegisterPaperDesigner();
    RegisterBatchWindows();
    return RunApplication(argc, argv);
}
