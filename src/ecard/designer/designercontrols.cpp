/*
 * HoldLabel is a label that paints its picture centred, clipping a picture larger than itself. It
 * turns left-button presses and releases into leftPressed and leftReleased; other buttons emit
 * nothing.
 */
#include "ecard/designer/designercontrols.h"

#include <QMouseEvent>
#include <QPainter>

#include "shell/windowlook.h"

HoldLabel::HoldLabel(const QString& objectName, QWidget* parent) : QLabel(parent)
{
    setObjectName(objectName);
}

void HoldLabel::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void HoldLabel::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPoint((width() - picture_.width()) / 2, (height() - picture_.height()) / 2), picture_);
}

void HoldLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit leftPressed();
}

void HoldLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit leftReleased();
}
