#pragma once
// Handing addresses (web pages, local files such as the help page) to the desktop's
// viewer.
#include <QUrl>
#include <functional>

#include "platform/programstate.h"

class QWidget;

// Opens url with the desktop's viewer. When no viewer takes it, a "提示" box says so
// and shows the address, so the user can open it by hand. True when it opened.
bool OpenAddress(const QUrl& url, QWidget* parent = nullptr);

// What opens an address; the desktop's services unless installed otherwise (tests).
// A hook the program state reset takes away (InstalledHook).
using AddressOpener = std::function<bool(const QUrl& url)>;
InstalledHook<AddressOpener>& AddressOpenerHook();
