#pragma once
// The program's help pages (help/*.html beside the executable), opened by every
// window's help command.
#include <QString>

class QWidget;

// Opens help/<page> at the section named anchor (none when empty) with the desktop's
// viewer (OpenAddress); without a viewer a "提示" box gives the page's address.
void OpenHelpPage(const QString& page, const QString& anchor = QString(), QWidget* parent = nullptr);
