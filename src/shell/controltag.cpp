/*
 * Keeps a control's small value as text in its "tag" property. Numbers are stored as decimal text
 * and read back with toInt.
 */
#include "shell/controltag.h"

#include <QObject>
#include <QVariant>
#include <QWidget>

void SetControlTag(QObject* control, const QString& tag)
{
    control->setProperty("tag", tag);
}

void SetControlTag(QObject* control, int tag)
{
    SetControlTag(control, QString::number(tag));
}

QString ControlTag(const QObject* control)
{
    return control ? control->property("tag").toString() : QString();
}

int ControlTagNumber(const QObject* control)
{
    // A tag that is not a whole number reads as 0, the same as a missing tag.
    return ControlTag(control).toInt();
}

QWidget* FindTagged(const QList<QPointer<QWidget>>& list, const QString& tag)
{
    for (const QPointer<QWidget>& control : list) {
        // Entries whose widget has been destroyed read as null and are skipped.
        if (control && ControlTag(control) == tag)
            return control;
    }
    return nullptr;
}
