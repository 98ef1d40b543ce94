/*
 * Opens an address through the installed opener when one is set, else the desktop services, and on
 * failure shows the address in a message box.
 */
#include "platform/desktop.h"

#include <QDesktopServices>

#include "platform/dialogs.h"

InstalledHook<AddressOpener>& AddressOpenerHook()
{
    static InstalledHook<AddressOpener>& hook = MakeHook<AddressOpener>();
    return hook;
}

bool OpenAddress(const QUrl& url, QWidget* parent)
{
    const AddressOpener& opener = AddressOpenerHook().Get();
    const bool opened = opener ? opener(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        // A local file is shown as its path rather than a file URL, so the user can open it by
        // hand.
        const QString address = url.isLocalFile() ? url.toLocalFile() : url.toString();
        ShowMessage(QStringLiteral("无法打开以下地址,请手动打开:\r\n") + address, QStringLiteral("提示"), parent);
    }
    return opened;
}
