/*
 * Turns a help page name and an optional anchor into a local file address and opens it through
 * OpenAddress.
 */
#include "shell/helppage.h"

#include <QUrl>

#include "platform/desktop.h"
#include "platform/files.h"

void OpenHelpPage(const QString& page, const QString& anchor, QWidget* parent)
{
    QUrl url = QUrl::fromLocalFile(ProgramPath(QStringLiteral("help/") + page));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    OpenAddress(url, parent);
}
