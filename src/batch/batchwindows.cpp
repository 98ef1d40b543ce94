#include "batch/batchwindows.h"

#include <QDesktopServices>
#include <QUrl>

#include "batch/dbbatchwindow.h"
#include "batch/manualbatchwindow.h"
#include "batch/printlayoutwindow.h"
#include "document/printlist.h"
#include "platform/dialogs.h"
#include "platform/files.h"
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
    RegisterDatabaseBatchWindows();
}

void OpenBatchHelp(const QString& anchor, QWidget* parent)
{
    const QString page = ProgramPath(QStringLiteral("help/batch.html"));
    QUrl url = QUrl::fromLocalFile(page);
    url.setFragment(anchor);
    if (!QDesktopServices::openUrl(url))
        ShowMessage(QStringLiteral("无法打开演示说明,请用浏览器打开:\n%1").arg(page), QStringLiteral("提示"),
                    parent);
}
