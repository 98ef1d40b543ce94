/*
 * Binds the run time's entries to names in the shell's registry. The test-run entry shows its
 * frame window modally and returns once the window closes.
 */
#include "ecard/runtime/runtime.h"

#include "ecard/runtime/ecardproject.h"
#include "ecard/runtime/publishdirwindow.h"
#include "ecard/runtime/testrunwindow.h"
#include "platform/dialogs.h"
#include "shell/namedentries.h"
#include "shell/windownames.h"

void RegisterECardRuntime()
{
    RegisterNamedEntry(kSaveECardProjectOperation, [] { SaveECardProject(); });
    RegisterNamedEntry(kOpenECardProjectOperation, [] { OpenECardProject(); });
    RegisterNamedEntry(kTestRunFrameWindow, [] {
        TestRunFrameWindow frame;
        RunModal(frame);
    });
    RegisterPublishDirectoryWindows();
}
