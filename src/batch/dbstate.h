#pragma once
// The tags of the database batch window's editor controls.
#include <QList>
#include <QPointer>
#include <QString>

#include "batch/state.h"

class QWidget;

// The tag of a control ("" when it has none).
QString ControlTag(const QWidget* control);
// The first control of list whose tag equals tag; null when none.
QWidget* FindTagged(const QList<QPointer<QWidget>>& list, const QString& tag);
