#include "paper/designerwidgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "paper/designerwindow.h"

CanvasBoard::CanvasBoard(PaperDesignerWindow* window, QWidget* parent)
    : QWidget(parent), window_(window)
{
    setObjectName(QStringLiteral("显示画板"));
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

void CanvasBoard::ResetPicture(QSize size)
{
    picture_ = QImage(size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    picture_.fill(Qt::white);
    update();
}

void CanvasBoard::PaintPicture(const QImage& picture, const QRect& target)
{
    if (picture_.isNull() || picture.isNull() || target.isEmpty())
        return;
    QPainter p(&picture_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture);
    update(target);
}

void CanvasBoard::PaintPicture(const QImage& picture, const QRectF& target, const QRect& clip)
{
    if (picture_.isNull() || picture.isNull() || target.isEmpty() || clip.isEmpty())
        return;
    QPainter p(&picture_);
    p.setClipRect(clip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture);
    update(clip);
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
        window_->SelectElementAtPoint(at.x(), at.y());
    }
}

void CanvasBoard::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return; // an element moves only while the left button is held
    const QPoint at = event->position().toPoint();
    // The pointer leaving the canvas for the rulers, the viewport background or the
    // scroll bars ends the drag where it last was on the canvas.
    if (!rect().contains(at) || !parentWidget()->rect().contains(mapToParent(at))) {
        window_->FinishCanvasDrag();
        return;
    }
    window_->DragSelectedElement(at.x(), at.y());
}

void CanvasBoard::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        window_->FinishCanvasDrag();
    else if (event->button() == Qt::RightButton)
        window_->PopUpMenuOnElement(at.x(), at.y());
}

void CanvasBoard::keyPressEvent(QKeyEvent* event)
{
    window_->HandleCanvasKeyDown(event->key(), event->modifiers());
    event->accept();
}

void CanvasBoard::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    // X11 sends a release before every auto-repeated press; only the real release counts.
    if (event->isAutoRepeat())
        return;
    window_->NudgeSelectedElement(event->key());
}

void CanvasBoard::focusOutEvent(QFocusEvent* event)
{
    window_->ResetKeyRepeatCount();
    QWidget::focusOutEvent(event);
}

RulerBoard::RulerBoard(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RulerBoard::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void RulerBoard::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    p.drawImage(0, 0, picture_);
}

GripLabel::GripLabel(Grip grip, PaperDesignerWindow* window)
    : QLabel(window), grip_(grip), window_(window)
{
    setObjectName(QString::fromUtf8(GripLabelName(grip)));
    setFixedSize(kGripSize, kGripSize);
    const bool horizontalEdge = grip == Grip::Top || grip == Grip::Bottom;
    const bool verticalEdge = grip == Grip::Left || grip == Grip::Right;
    const bool falling = grip == Grip::TopLeft || grip == Grip::BottomRight;
    setCursor(horizontalEdge ? Qt::SizeVerCursor
              : verticalEdge ? Qt::SizeHorCursor
              : falling      ? Qt::SizeFDiagCursor
                             : Qt::SizeBDiagCursor);
    hide();
}

void GripLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(28, 70, 132));
    p.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
}

void GripLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    pressGlobal_ = event->globalPosition().toPoint();
    pressPos_ = pos();
    window_->PressResizeGrip(grip_);
}

void GripLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_)
        return;
    move(pressPos_ + (event->globalPosition().toPoint() - pressGlobal_));
}

void GripLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    move(pressPos_ + (event->globalPosition().toPoint() - pressGlobal_));
    window_->ResizeFromGrip(grip_);
}
