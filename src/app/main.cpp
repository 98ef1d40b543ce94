#include <QCoreApplication>
#include <QTimer>

#include "batch/batchwindows.h"
#include "codes/qrcodedialog.h"
#include "ecard/designer/designerwindow.h"
#include "ecard/runtime/runtime.h"
#include "paper/designerwindow.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "shell/startup.h"

namespace {

// Runs as the application object is made: once the message loop turns, the user
// hears first of a settings file that cannot be read.
void QueueSettingsNotice()
{
    QTimer::singleShot(0, [] { TellIfSettingsUnreadable(); });
}

} // namespace

int main(int argc, char** argv)
{
    // A save beyond the file-size limit fails and says so; the card stays open.
    IgnoreFileSizeSignal();
    qAddPreRoutine(&QueueSettingsNotice);
    // The start window opens the designers by name.
    RegisterPaperDesigner();
    RegisterCodeDialogs();
    RegisterBatchWindows();
    RegisterECardDesigner();
    RegisterECardRuntime();
    return RunApplication(argc, argv);
}
