#pragma once
// Shared dialogs take their context from the windows that exist at the moment they
// open (a picker filters "*.vtb" while the paper new-project dialog exists). A window
// counts as loaded from its creation until it is destroyed, shown or not; it is known
// by its objectName, which every window of the program sets to its class name.
#include <QString>

class QWidget;

bool IsWindowLoaded(const QString& windowName);
// The loaded window of that name; nullptr when there is none.
QWidget* FindLoadedWindow(const QString& windowName);
