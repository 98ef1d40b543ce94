#include "ecard/runtime/runtime.h"

#include "ecard/runtime/ecardproject.h"
#include "ecard/runtime/publishdirwindow.h"
#include "ecard/runtime/testrunwindow.h"
#include "platform/dialogs.h"
#include "shell/placeholders.h"
#include "shell/windownames.h"

void RegisterECardRuntime()
{
    RegisterOperation(kSaveECardProjectOperation, [] { SaveECardProject(); });
    RegisterOperation(kOpenECardProjectOperation, [] { OpenECardProject(); });
    RegisterWindowFactory(kTestRunFrameWindow, [] {
        TestRunFrameWindow frame;
        RunModal(frame);
    });
    RegisterPublishDirectoryWindows();
}
