/*
 * Paints the designer's tab page and the cover over the empty panel with gradients and outlines. A
 * press on the title area moves the frameless window.
 */
#include "paper/designerframe.h"

#include <QPainter>

#include "paper/designerlayout.h"
#include "shell/toolfaces.h"
#include "shell/windowlook.h"

void TabFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 170, 200));
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor(252, 253, 255));
    ground.setColorAt(1, QColor(240, 244, 250));
    p.setBrush(ground);
    // Half-pixel insets put the antialiased one-pixel outline on pixel centres, so it stays sharp
    // and inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setPen(QColor(205, 215, 230));
    // The separator at y 80 runs just below the tool strip, whose buttons span y 8 to 74.
    p.drawLine(8, 80, width() - 8, 80);
    // Frame of the property panel.
    p.setPen(QColor(170, 185, 210));
    p.setBrush(Qt::white);
    // The panel frame lies half a pixel outside kPanelArea, so the panel laid over that area
    // leaves the frame visible around it.
    p.drawRect(QRectF(designer::kPanelArea).adjusted(-0.5, -0.5, 0.5, 0.5));
}

void PanelCover::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor(246, 248, 252));
    ground.setColorAt(1, QColor(232, 238, 247));
    p.fillRect(rect(), ground);
    p.setPen(QColor(205, 215, 230));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QImage emblem = DrawDesignerIcon(DesignerIcon::InsertShape, 48, QColor(170, 188, 214));
    p.drawImage(QPointF((width() - 48) / 2.0, height() / 2.0 - 60), emblem);
    p.setFont(SongFont(12, false, FontUnit::Pixels));
    p.setPen(QColor(120, 135, 160));
    p.drawText(QRect(0, height() / 2, width(), 40), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("属性"));
}

void TitleArea::mousePressEvent(QMouseEvent* event)
{
    MoveWindowOnPress(window(), event);
}
