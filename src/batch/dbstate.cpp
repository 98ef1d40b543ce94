/*
 * Reads a control's tag from its "tag" property and finds the first still-living control in a
 * guarded list that carries a given tag.
 */
#include "batch/dbstate.h"

#include <QVariant>
#include <QWidget>

QString ControlTag(const QWidget* control)
{
    return control ? control->property("tag").toString() : QString();
}

QWidget* FindTagged(const QList<QPointer<QWidget>>& list, const QString& tag)
{
    for (const QPointer<QWidget>& control : list) {
        if (control && ControlTag(control) == tag)
            return control;
    }
    return nullptr;
}
