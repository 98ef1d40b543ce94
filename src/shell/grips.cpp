/*
 * Lays out and drives the eight resize grips around a selection. GripPositions places each grip
 * just outside the zoomed rectangle. ResizedRect turns one grip's drag into a new card rectangle.
 * GripLabel follows the pointer from press to release and reports both through grabbed and
 * dropped.
 */
#include "shell/grips.h"

#include <QMouseEvent>
#include <QPainter>

const char* GripLabelName(Grip grip)
{
    // Indexed by the Grip value, so this order must match the enum's order.
    static const char* const kNames[kGripCount] = {"标签6", "标签2", "标签5", "标签4",
                                                   "标签3", "标签7", "标签8", "标签9"};
    return kNames[int(grip)];
}

std::array<QPoint, kGripCount> GripPositions(const CardRect& rect, int zoomPercent, QPoint origin)
{
    const CardRect s = CardRectToScreen(rect, zoomPercent);
    // Left and top grips sit one grip size outside the rectangle, and right and bottom grips start
    // at its far edge. For screen Left 10 and Width 20 at origin x 0, the columns are 4, 30 and
    // (4+30)/2 = 17.
    const int leftColumn = origin.x() + s.Left - kGripSize;
    const int rightColumn = origin.x() + s.Left + s.Width;
    const int middleColumn = (leftColumn + rightColumn) / 2;
    const int topRow = origin.y() + s.Top - kGripSize;
    const int bottomRow = origin.y() + s.Top + s.Height;
    const int middleRow = (topRow + bottomRow) / 2;
    // Follows the Grip enum order: the top row left to right, then the middle row left and right,
    // then the bottom row left to right.
    return {QPoint(leftColumn, topRow),      QPoint(middleColumn, topRow),   QPoint(rightColumn, topRow),
            QPoint(leftColumn, middleRow),   QPoint(rightColumn, middleRow), QPoint(leftColumn, bottomRow),
            QPoint(middleColumn, bottomRow), QPoint(rightColumn, bottomRow)};
}

std::optional<CardRect> ResizedRect(Grip grip, const CardRect& rect, QPoint delta, int zoomPercent)
{
    // Screen pixels become card units at the current zoom before any edge moves.
    const int dx = ScreenToCard(delta.x(), zoomPercent);
    const int dy = ScreenToCard(delta.y(), zoomPercent);
    const bool movesLeft = grip == Grip::TopLeft || grip == Grip::Left || grip == Grip::BottomLeft;
    const bool movesRight = grip == Grip::TopRight || grip == Grip::Right || grip == Grip::BottomRight;
    const bool movesTop = grip == Grip::TopLeft || grip == Grip::Top || grip == Grip::TopRight;
    const bool movesBottom = grip == Grip::BottomLeft || grip == Grip::Bottom || grip == Grip::BottomRight;
    CardRect r = rect;
    if (movesLeft) {
        // The left edge moves while the right edge stays put, so Width shrinks by exactly what
        // Left gained.
        r.Left += dx;
        r.Width -= dx;
    }
    if (movesRight)
        r.Width += dx;
    if (movesTop) {
        r.Top += dy;
        r.Height -= dy;
    }
    if (movesBottom)
        r.Height += dy;
    if (r.Width < 0 || r.Height < 0)
        return std::nullopt;
    return r;
}

GripLabel::GripLabel(Grip grip, QWidget* parent) : QLabel(parent), grip_(grip)
{
    setObjectName(QString::fromUtf8(GripLabelName(grip)));
    setFixedSize(kGripSize, kGripSize);
    const bool horizontalEdge = grip == Grip::Top || grip == Grip::Bottom;
    const bool verticalEdge = grip == Grip::Left || grip == Grip::Right;
    const bool falling = grip == Grip::TopLeft || grip == Grip::BottomRight;
    // Edge grips resize along one axis; TopLeft and BottomRight share one diagonal cursor, and the
    // other corners share the other.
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
    // The reference is kept in global coordinates, so the label's own moves do not shift it.
    pressGlobal_ = event->globalPosition().toPoint();
    pressPos_ = pos();
    emit grabbed(grip_);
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
    emit dropped(grip_);
}
