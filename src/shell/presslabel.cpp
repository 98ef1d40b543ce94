/*
 * A QLabel with a fixed name and place that emits pressed and released for the left button and,
 * when given a picture, paints it centred in place of its own content.
 */
#include "shell/presslabel.h"

#include <QMouseEvent>
#include <QPainter>

PressLabel::PressLabel(const QString& objectName, const QRect& place, QWidget* parent) : QLabel(parent)
{
    setObjectName(objectName);
    setGeometry(place);
    setCursor(Qt::PointingHandCursor);
}

void PressLabel::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void PressLabel::paintEvent(QPaintEvent* event)
{
    if (picture_.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    // Centred by halving the spare room: a 60-pixel-wide picture in an 80-pixel label starts at x
    // 10; a larger picture gets a negative offset and is clipped.
    p.drawImage(QPoint((width() - picture_.width()) / 2, (height() - picture_.height()) / 2), picture_);
}

void PressLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed();
}

void PressLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit released();
}
