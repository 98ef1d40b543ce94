/*
 * Builds a local file address for the batch help page, with the anchor as its fragment, and opens
 * it.
 */
#include "batch/batchhelp.h"

#include <QUrl>

#include "platform/desktop.h"
#include "platform/files.h"

void OpenBatchHelp(const QString& anchor, QWidget* parent)
{
    const QString page = ProgramPath(QStringLiteral("help/batch.html"));
    QUrl url = QUrl::fromLocalFile(page);
    url.setFragment(anchor);
    OpenAddress(url, parent);
}
