/*
 * Lays out and paints the bordered frame of a card window. The client rectangle, the two caption
 * boxes and the painted frame are all worked out from the outer size and the look alone, so clicks
 * and painting find the same rectangles without shared state. PaintCardWindowFrame asks
 * CardWindowMinimiseBox and CardWindowCloseBox for its boxes and ends the title before the
 * leftmost box present.
 */
#include "ecard/card/cardwindowframe.h"

#include <QLinearGradient>
#include <QPainter>

QRect CardWindowClientRect(QSize outer, bool border)
{
    if (!border)
        return {0, 0, qMax(0, outer.width()), qMax(0, outer.height())};
    // With a border and an outer size of 200×100, top is 27 and the client area is (3, 27, 194,
    // 70). qMax keeps a window smaller than the frame from giving a negative size.
    const int top = kCardFrameBorder + kCardFrameCaption;
    return {kCardFrameBorder, top, qMax(0, outer.width() - 2 * kCardFrameBorder),
            qMax(0, outer.height() - top - kCardFrameBorder)};
}

QRect CardWindowCloseBox(QSize outer, const CardWindowLook& look)
{
    if (!look.border || !look.closeBox)
        return {};
    // The box is 18 pixels square, 3 pixels below the border's top. At width 200 it spans x 176 to
    // 193.
    return {outer.width() - kCardFrameBorder - 21, kCardFrameBorder + 3, 18, 18};
}

QRect CardWindowMinimiseBox(QSize outer, const CardWindowLook& look)
{
    if (!look.border || !look.minimiseBox)
        return {};
    // With a close box, the minimise box ends 2 pixels short of it: at width 200 it spans x 156 to
    // 173. Without one, it moves to the right end at x 177 to 194.
    const int right = look.closeBox ? outer.width() - kCardFrameBorder - 23 : outer.width() - kCardFrameBorder - 2;
    return {right - 18, kCardFrameBorder + 3, 18, 18};
}

void PaintCardWindowFrame(QPainter& p, QSize outer, const CardWindowLook& look)
{
    if (!look.border)
        return;
    // save and restore keep the frame's pen, brush, font and antialiasing from reaching the
    // caller's later drawing.
    p.save();
    const QRect all(QPoint(0, 0), outer);
    p.fillRect(all, QColor(58, 96, 168));
    QLinearGradient caption(0, 0, 0, kCardFrameBorder + kCardFrameCaption);
    caption.setColorAt(0, QColor(92, 140, 220));
    caption.setColorAt(1, QColor(44, 84, 160));
    p.fillRect(QRect(0, 0, outer.width(), kCardFrameBorder + kCardFrameCaption), caption);
    p.setPen(QColor(24, 48, 100));
    p.drawRect(all.adjusted(0, 0, -1, -1));
    QFont font = p.font();
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    const QRect minimise = CardWindowMinimiseBox(outer, look);
    const QRect close = CardWindowCloseBox(outer, look);
    // The text rectangle starts at kCardFrameBorder + 6 and is textRight - kCardFrameBorder - 10
    // wide. So the title stops 4 pixels before the leftmost box present, or before the window's
    // right edge when there is none.
    const int textRight = minimise.isValid() ? minimise.left() : close.isValid() ? close.left() : outer.width();
    p.drawText(
        QRect(kCardFrameBorder + 6, kCardFrameBorder, qMax(0, textRight - kCardFrameBorder - 10), kCardFrameCaption),
        Qt::AlignLeft | Qt::AlignVCenter, look.title);
    p.setRenderHint(QPainter::Antialiasing);
    // An absent box comes back as an empty rectangle and is skipped. Close is drawn red with a
    // cross; minimise is drawn blue with a bar near its bottom.
    for (const QRect& box : {minimise, close}) {
        if (!box.isValid())
            continue;
        p.setPen(QColor(220, 230, 250));
        p.setBrush(box == close ? QColor(200, 70, 60) : QColor(70, 110, 190));
        p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setPen(QPen(Qt::white, 2));
        if (box == close) {
            p.drawLine(box.topLeft() + QPoint(5, 5), box.bottomRight() - QPoint(5, 5));
            p.drawLine(QPoint(box.right() - 5, box.top() + 5), QPoint(box.left() + 5, box.bottom() - 5));
        } else {
            p.drawLine(QPoint(box.left() + 5, box.bottom() - 5), QPoint(box.right() - 5, box.bottom() - 5));
        }
    }
    p.restore();
}
