/*
 * Moves one coordinate of an item's top-left corner by the mode, from the area's size and the
 * item's width or height; the other coordinate stays.
 */
#include "shell/alignment.h"

QPoint AlignedPosition(AlignmentMode mode, const QRect& item, QSize area)
{
    QPoint p = item.topLeft();
    switch (mode) {
        case AlignmentMode::Left: p.setX(0); break;
        case AlignmentMode::Right: p.setX(area.width() - item.width()); break;
        case AlignmentMode::Top: p.setY(0); break;
        case AlignmentMode::Bottom: p.setY(area.height() - item.height()); break;
        // Integer division cuts toward zero.
        case AlignmentMode::HorizontalCentre: p.setX((area.width() - item.width()) / 2); break;
        // Area height 101, item 50: y is 51 / 2 = 25.
        case AlignmentMode::VerticalCentre: p.setY((area.height() - item.height()) / 2); break;
    }
    return p;
}
