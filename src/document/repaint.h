#pragma once
// The one repaint path of the designer canvas: render a card area and paint it on
// the current CardCanvas, and paint an element that moved (its old area without it,
// then its new area). Every canvas paints a region through PaintRegionOnCanvas, so a
// region repaint lands on the same pixels as the whole-card picture.
#include <QImage>
#include <QRect>

#include "document/element.h"

// A card rectangle as canvas pixels at the current zoom (gZoomPercent).
QRect CardRectToCanvas(const CardRect& rect);

// Renders area (card units, clipped to the card) without element skipIndex and
// paints it on the current canvas; skipIndex -1 records an undo snapshot. Nothing
// happens without a canvas.
void RepaintCardArea(const CardRect& area, int skipIndex);

// Paints element movedIndex after it moved from oldArea to newArea: renders the new
// area (recording one undo snapshot), then paints the old area without the element
// and the new area over it. Without a canvas only the undo snapshot is recorded.
void RepaintMovedElement(const CardRect& oldArea, const CardRect& newArea, int movedIndex);

// Paints a card picture onto canvasPicture (the card at the current zoom). A picture
// for the whole canvas is stretched over it; a region's picture is not used as it
// is: the card is drawn again under the target widened by a small margin, mapped
// exactly as the whole-card picture is, so no specks stay at the partly covered
// edge pixels. Returns the canvas pixels that changed.
QRect PaintRegionOnCanvas(QImage& canvasPicture, const QImage& picture, const QRect& canvasTarget);
