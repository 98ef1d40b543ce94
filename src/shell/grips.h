#pragma once
// The eight grips around a selection, as both designers show them: their layout, the
// resize rule and the grip label that follows the pointer while pressed.
#include <QLabel>
#include <QPoint>
#include <array>
#include <optional>

#include "document/element.h"

// The eight grips, in the order of their labels 标签6, 标签2, 标签5, 标签4,
// 标签3, 标签7, 标签8, 标签9.
enum class Grip { TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight };
inline constexpr int kGripCount = 8;
inline constexpr int kGripSize = 6;
const char* GripLabelName(Grip grip);

// Top-left corners of the eight grips (window pixels) around a card rectangle whose
// canvas origin lies at origin.
std::array<QPoint, kGripCount> GripPositions(const CardRect& rect, int zoomPercent, QPoint origin);

// The rectangle after a grip was moved by delta canvas pixels from its place. The
// edges the grip does not hold stay; a grip that did not move leaves the rectangle
// exactly as it was. Empty when the grip was dropped beyond the opposite side.
std::optional<CardRect> ResizedRect(Grip grip, const CardRect& rect, QPoint delta, int zoomPercent);

// One of the eight 6 x 6 grips; it follows the pointer while pressed.
class GripLabel : public QLabel {
    Q_OBJECT
public:
    GripLabel(Grip grip, QWidget* parent);
    Grip Which() const { return grip_; }

signals:
    // Left button pressed on the grip / let go after the grip followed the pointer.
    void grabbed(Grip grip);
    void dropped(Grip grip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Grip grip_;
    QPoint pressGlobal_;
    QPoint pressPos_;
    bool pressed_ = false;
};
