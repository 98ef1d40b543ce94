#pragma once
// The batch help page, which both batch windows open from their demonstration link.
#include <QString>

class QWidget;

// Opens the batch help page at the section named anchor (OpenAddress);
// without a viewer a "提示" box gives the page's address.
void OpenBatchHelp(const QString& anchor, QWidget* parent);
