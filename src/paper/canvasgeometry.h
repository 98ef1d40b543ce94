#pragma once
// The designer's geometry as plain functions: canvas size, typed zoom, hit test and
// the resize rules (the grips' own layout is shell/grips.h). The window only feeds
// them control positions.
#include "document/element.h"
#include "shell/grips.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <optional>

// Canvas pixels of the card at a zoom; 0 x 0 for an unknown card size.
QSize CanvasSizeFor(const QString& cardSize, int zoomPercent);

// What the zoom box makes of a typed text: a number outside 1..100 (or no number)
// is replaced by "100"; the zoom is the whole part of the resulting number.
struct TypedZoom {
    int zoom = 100;
    bool replaced = false; // the box must show "100"
};
TypedZoom ParseTypedZoom(const QString& text);

// Whether the element's zoomed rectangle holds the canvas point, edges included.
bool ZoomedRectContains(const CardRect& rect, int x, int y, int zoomPercent);
// The topmost element (1-based) holding the point; 0 for none.
int ElementIndexAt(const ElementVector& elements, int x, int y, int zoomPercent);

// QR pictures stay square (the smaller side wins); other pictures keep the natural
// "W;H" proportion of FontName while lockRatio is set, measuring the picture first
// when FontName is empty. Shapes and texts are left alone, and so is a picture whose
// proportion cannot be read (a side of 0 or no number).
void ApplyResizeConstraints(CardElement& element, bool lockRatio);

// The natural size "W;H" a picture element keeps in FontName. An empty FontName is
// first filled from the picture bytes' header, or a drawing's from the drawing made on
// the pool while the window answers (RunOnPoolAnswering), and stays filled. Empty when
// FontName does not hold two positive numbers.
std::optional<QSize> ReadNaturalPictureSize(CardElement& element);
