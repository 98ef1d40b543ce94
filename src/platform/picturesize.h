#pragma once
// The size a picture is shown at within a box, shared by every layer that reads
// pictures (platform/imagebytes.h).
#include <QSize>
#include <Qt>

// The size a picture of size own takes when shown within shown: its own size when it
// fits, else smaller (IgnoreAspectRatio: each side bounded on its own;
// KeepAspectRatio: scaled to fit), never below 1 x 1. An invalid shown keeps own.
inline QSize SizeWithin(QSize own, QSize shown, Qt::AspectRatioMode mode)
{
    if (!own.isValid() || !shown.isValid() || (own.width() <= shown.width() && own.height() <= shown.height()))
        return own;
    const QSize within = mode == Qt::IgnoreAspectRatio ? own.boundedTo(shown) : own.scaled(shown, mode);
    return within.expandedTo(QSize(1, 1));
}
