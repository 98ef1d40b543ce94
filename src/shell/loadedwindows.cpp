#include "shell/loadedwindows.h"

#include <QApplication>
#include <QWidget>

QWidget* FindLoadedWindow(const QString& windowName)
{
    if (windowName.isEmpty())
        return nullptr;
    // Embedded windows (the electronic card's design surface) are not top-level,
    // so every widget is looked at, not only the top-level ones.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets)
        if (widget->objectName() == windowName)
            return widget;
    return nullptr;
}

bool IsWindowLoaded(const QString& windowName)
{
    return FindLoadedWindow(windowName) != nullptr;
}
