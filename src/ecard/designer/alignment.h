#pragma once
// Moving the selected component flush against an edge of the card window or into
// its middle along one axis, measured against the window's outer size.
#include <QPoint>
#include <QRect>
#include <QSize>

enum class AlignmentMode { Left = 1, Right, Top, Bottom, HorizontalCentre, VerticalCentre };

// The component's new top-left corner; the coordinate the mode does not name stays.
QPoint AlignedPosition(AlignmentMode mode, const QRect& component, QSize window);
// Aligns the component at gSelectedComponent (mode 1..6); the card window or no
// selection leaves everything as it is.
void AlignSelectedComponent(int mode);
