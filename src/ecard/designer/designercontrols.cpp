#include "ecard/designer/designercontrols.h"

#include <QMouseEvent>
#include <QPainter>

#include "ecard/designer/designerwindow.h"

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

GripHandle::GripHandle(int grip, const QString& objectName, ECardDesignerWindow* window)
    : QLabel(window), grip_(grip), window_(window)
{
    setObjectName(objectName);
    resize(6, 6);
    static const Qt::CursorShape kCursors[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,  Qt::SizeBDiagCursor,
                                                Qt::SizeHorCursor,   Qt::SizeHorCursor,  Qt::SizeBDiagCursor,
                                                Qt::SizeVerCursor,   Qt::SizeFDiagCursor};
    setCursor(kCursors[grip]);
}

void GripHandle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(20, 60, 140));
    p.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
}

void GripHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    window_->StartGripDrag(grip_, event->globalPosition().toPoint());
}

void GripHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_)
        window_->DragGrip(grip_, event->globalPosition().toPoint());
}

void GripHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    window_->EndGripDrag(grip_);
}
