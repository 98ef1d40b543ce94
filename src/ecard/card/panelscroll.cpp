/*
 * Keeps a panel in step with its two scroll bars: the panel's offset is always the negated bar
 * position.
 */
#include "ecard/card/panelscroll.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>

void HomeScrollBars(QScrollBar* vertical, QScrollBar* horizontal, QSize content, QSize viewport)
{
    // Blocking signals keeps the value and range changes quiet while both bars are reset.
    const QSignalBlocker quietV(vertical);
    const QSignalBlocker quietH(horizontal);
    vertical->setValue(0);
    horizontal->setValue(0);
    vertical->setMaximum(qMax(0, content.height() - viewport.height()));
    horizontal->setMaximum(qMax(0, content.width() - viewport.width()));
}

void FollowScrollBar(QWidget* panel, const QWidget* viewport, Qt::Orientation direction, int position)
{
    // A panel that fits in that direction stays where it is. With a panel 800 wide, a viewport 600
    // wide and position 150, it moves to x -150.
    if (direction == Qt::Horizontal && panel->width() > viewport->width())
        panel->move(-position, panel->y());
    if (direction == Qt::Vertical && panel->height() > viewport->height())
        panel->move(panel->x(), -position);
}
