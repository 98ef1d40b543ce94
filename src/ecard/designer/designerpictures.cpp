/*
 * Paints the designer window's picture: the shell's rounded background with a band 8 pixels taller
 * than the banner, then an emblem, the band title, and three rounded panels behind the command
 * row, the canvas and the kind strip.
 */
#include "ecard/designer/designerpictures.h"

#include <QPainter>

#include "shell/windowlook.h"

QImage DrawECardDesignerBackground(QSize size, int bannerHeight, const QString& title)
{
    WindowBackground look;
    look.size = size;
    look.radius = 14;
    look.groundTop = QColor(226, 234, 246);
    look.groundBottom = QColor(206, 218, 236);
    look.bandHeight = bannerHeight + 8;
    look.bandTop = QColor(58, 98, 170);
    look.bandBottom = QColor(30, 60, 118);
    look.outline = QColor(24, 48, 100);
    QImage picture = DrawWindowBackground(look);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The emblem: a small card with a signal arc.
    p.setPen(QPen(QColor(240, 246, 255), 2));
    p.setBrush(QColor(90, 140, 220));
    p.drawRoundedRect(QRectF(22, 18, 50, 34), 5, 5);
    p.drawArc(QRectF(36, 26, 22, 22), 30 * 16, 120 * 16);
    p.drawArc(QRectF(42, 32, 10, 10), 30 * 16, 120 * 16);
    DrawBandTitle(p, title, QStringLiteral("电子名片设计"));
    // Panels: the command row, the canvas and the kind strip.
    p.setPen(QColor(160, 178, 208));
    p.setBrush(QColor(244, 247, 252));
    // The .5 offsets put the 1-pixel antialiased outlines on pixel centres, so they draw sharp.
    p.drawRoundedRect(QRectF(190.5, 82.5, 592, 76), 6, 6);
    p.drawRoundedRect(QRectF(188.5, 158.5, 594, 360), 6, 6);
    p.drawRoundedRect(QRectF(182.5, 518.5, 604, 76), 6, 6);
    p.setPen(QColor(205, 215, 230));
    // A separator just above the canvas frame, which starts at y 189.
    p.drawLine(194, 186, 778, 186);
    return picture;
}
