#pragma once
// The one alignment rule of both designers: an item moved flush against an edge of
// its area (the card, the card window) or into its middle along one axis.
#include <QPoint>
#include <QRect>
#include <QSize>

enum class AlignmentMode { Left = 1, Right, Top, Bottom, HorizontalCentre, VerticalCentre };

// The item's new top-left corner; the coordinate the mode does not name stays. A
// centre that falls between two pixels is cut toward zero.
QPoint AlignedPosition(AlignmentMode mode, const QRect& item, QSize area);
