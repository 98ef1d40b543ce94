#pragma once
// The 30 outlines a card window can take ("矩形" .. "五边形箭头"), each a path inside
// the window's outer rectangle; shape 0 is the plain rectangular window.
#include <QPainterPath>
#include <QSize>
#include <QStringList>

inline constexpr int kWindowShapeCount = 30;

// The names of the shapes in index order.
QStringList WindowShapeNames();
// The outline of shape (0..29) in a window of the size; the full rectangle for any
// other number.
QPainterPath WindowShapePath(int shape, QSize size);
