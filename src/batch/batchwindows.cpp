#include "batch/batchwindows.h"

#include "platform/desktop.h"
#include <QUrl>

#include "batch/dbbatchwindow.h"
#include "batch/manualbatchwindow.h"
#include "batch/printlayoutwindow.h"
#include "document/printlist.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/placeholders.h"
#include "shell/windownames.h"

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
    RegisterWindowFactory(kPrintLayoutWindow, RunPrintLayoutWindow);
    RegisterWindowFactory(kManualBatchWindow, RunManualBatchWindow);
    RegisterDatabaseBatchWindows();
}

void OpenBatchHelp(const QString& anchor, QWidget* parent)
{
    const QString page = ProgramPath(QStringLiteral("help/batch.html"));
    QUrl url = QUrl::fromLocalFile(page);
    url.setFragment(anchor);
    OpenAddress(url, parent);
}
