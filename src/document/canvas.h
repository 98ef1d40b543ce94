#pragma once
// The designer's visible canvas as the renderer sees it. The paper designer window
// implements this; the redraw routines of the element list and the repaint path
// (document/repaint.h) paint through it, so the document layer never depends on a
// window class.
#include <QImage>
#include <QRect>
#include <QSize>

#include "document/element.h"
#include "platform/programstate.h"

class CardCanvas {
public:
    virtual ~CardCanvas();
    // Size of the canvas in screen pixels (the card at the current zoom).
    virtual QSize CanvasPixelSize() const = 0;
    // Draws picture stretched into canvasTarget (screen pixels on the canvas).
    virtual void PaintCardPicture(const QImage& picture, const QRect& canvasTarget) = 0;
    // Places the eight resize grips around rect (card units).
    virtual void PlaceResizeGrips(const CardRect& rect) = 0;
    // Refreshes the property panel from the selection and places the grips.
    virtual void LoadSelectionIntoPanel() = 0;
};

// The canvas the redraw routines paint on; none until the designer sets one. The
// designer clears it (SetCardCanvas(nullptr)) before it goes away. A hook the program
// state reset takes away (InstalledHook).
void SetCardCanvas(CardCanvas* canvas);
InstalledHook<CardCanvas*>& CardCanvasHook();
CardCanvas* CurrentCardCanvas();
