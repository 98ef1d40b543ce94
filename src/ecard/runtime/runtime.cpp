#include "ecard/runtime/runtime.h"

#include "ecard/designer/names.h"
#include "ecard/runtime/ecardproject.h"
#include "ecard/runtime/publishdirwindow.h"
#include "ecard/runtime/testrunwindow.h"
#include "platform/dialogs.h"
#include "shell/placeholders.h"

void RegisterECardRuntime()
{
    RegisterOperation(ecardnames::kSaveProject, [] { SaveECardProject(); });
    RegisterOperation(QStringLiteral("OpenECardProject"), [] { OpenECardProject(); });
    RegisterWindowFactory(ecardnames::kTestRunWindow, [] {
        TestRunFrameWindow frame;
        RunModal(frame);
    });
    RegisterPublishDirectoryWindows();
}
