#pragma once
// The one way a control carries a small value of its own (a pad digit, an element's
// 1-based index, a kind code, a chosen file path): its "tag" property, held as text.
#include <QList>
#include <QPointer>
#include <QString>

class QObject;
class QWidget;

void SetControlTag(QObject* control, const QString& tag);
// Stores the number as decimal text.
void SetControlTag(QObject* control, int tag);
// The tag of a control ("" when it has none or control is null).
QString ControlTag(const QObject* control);
// The tag read as a whole number (0 when it is none).
int ControlTagNumber(const QObject* control);
// The first control of list whose tag equals tag; null when none.
QWidget* FindTagged(const QList<QPointer<QWidget>>& list, const QString& tag);
