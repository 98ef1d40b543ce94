/*
 * Keeps the card's canvas picture as a backing image and turns the board's mouse, key and focus
 * events into the signals CanvasController listens to. Painting only copies the exposed part of
 * that image.
 */
#include "paper/designerwidgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "document/repaint.h"

CanvasBoard::CanvasBoard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("显示画板"));
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

void CanvasBoard::ResetPicture(QSize size)
{
    // expandedTo keeps a negative size away from QImage; a 0 x 0 size gives an empty picture.
    picture_ = QImage(size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    picture_.fill(Qt::white);
    update();
}

void CanvasBoard::PaintCardPicture(const QImage& picture, const QRect& target)
{
    const QRect changed = PaintRegionOnCanvas(picture_, picture, target);
    if (!changed.isEmpty())
        update(changed);
}

void CanvasBoard::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.drawImage(event->rect(), picture_, event->rect());
}

void CanvasBoard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        emit pressed(at.x(), at.y());
    }
}

void CanvasBoard::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return; // an element moves only while the left button is held
    const QPoint at = event->position().toPoint();
    // The rulers, the viewport background and the scroll bars are not the canvas.
    if (!rect().contains(at) || !parentWidget()->rect().contains(mapToParent(at))) {
        emit draggedOut();
        return;
    }
    emit dragged(at.x(), at.y());
}

void CanvasBoard::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit released(event->button(), at.x(), at.y());
}

void CanvasBoard::keyPressEvent(QKeyEvent* event)
{
    // Accepting stops the key from propagating to the parent widgets.
    event->accept();
    emit keyDown(event->key(), event->modifiers());
}

void CanvasBoard::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (!event->isAutoRepeat())
        emit keyUp(event->key());
}

void CanvasBoard::focusOutEvent(QFocusEvent* event)
{
    // The base handler runs first, then the signal lets the controller drop its key count.
    QWidget::focusOutEvent(event);
    emit focusLost();
}
