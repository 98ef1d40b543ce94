#pragma once
// The element list: edits the card (gElements, gSelectedElement) and composes it
// into card pictures at card resolution, one pixel per card unit.
//
// Card pictures are QImages in Format_RGB32 at 96 dpi (SetCardResolution); they pass
// from element to element losslessly. Whoever stores a card picture (print list,
// project preview) encodes it in the format it needs.
//
// RenderRegion and RenderCard draw gElements on the window thread; the canvas draws
// its pictures as kept (CardPictures::Kept), so the window thread never decodes nor
// waits for a picture; RenderElements draws a copy of a card on any thread.
#include <QImage>

class QPainter;

#include "document/drawnpictures.h"
#include "document/element.h"

// Where a drawing of the card takes its pictures from.
enum class CardPictures {
    // Made for their boxes, those not made yet made at once on every core and waited
    // for (ReadyPictures): what printing, saving and a card picture draw, on the pool.
    Made,
    // As kept, nothing decoded or waited for, the pictures lacking asked of the pool
    // and their areas repainted when they land (KeptPictures): the canvas, on the
    // window thread.
    Kept,
};

class ElementList {
public:
    // gSelectedElement.
    int SelectedIndex() const;
    // Selects index (0 deselects) and, for 1..count, replaces that element by a copy
    // of element. An index outside 0..count changes nothing.
    void SetSelectedElement(int index, const CardElement& element);
    // Adds a copy on top; the selection stays.
    void AppendElement(const CardElement& element);
    // Removes element index (1..count) and clears the selection. index <= 0 on a
    // non-empty list only clears the selection; an empty list or index > count
    // changes nothing.
    void RemoveElement(int index);
    // Exchanges elements index and other (both 1..count) and selects other; any
    // other index changes nothing.
    void SwapElements(int index, int other);
    // Copy of the top element; an empty element when the list is empty.
    CardElement CopyLastElement() const;

    // The picture of the card area region with every element that touches it (edges
    // included), except element skipIndex. The region is first clipped to the card
    // (WholeCardRect, when gCardSize names a card size); the picture covers exactly
    // the clipped rectangle, its top-left pixel being card point (actual.Left,
    // actual.Top), and actual receives that rectangle. A region of no area (before or
    // after clipping) gives a null picture. skipIndex -1 skips nothing and records an
    // undo snapshot of the card, whatever the region. The pictures come from source:
    // made (those not ready yet, as on a card just opened, first decoded at their box
    // size on every core at once, waited for) or as kept (the canvas); the drawing
    // itself stays on this thread.
    QImage RenderRegion(const CardRect& region, int skipIndex, CardRect* actual = nullptr,
                        CardPictures source = CardPictures::Made);
    // The picture of every element over rect (callers pass WholeCardRect()), clipped
    // to the card like RenderRegion; no undo snapshot.
    QImage RenderCard(const CardRect& rect, CardPictures source = CardPictures::Made);
    // Draws element onto card, a picture of region (its top-left pixel is card point
    // (region.Left, region.Top)). Returns false and leaves the card as it was when
    // the element draws nothing: an unknown kind or shape, a triangle without a valid
    // orientation digit, a picture that does not decode, a text alignment code that
    // is not one of the three. A card in a format QPainter cannot paint on is first
    // converted to Format_RGB32.
    bool DrawElement(const CardRect& region, const CardElement& element, QImage& card);
};

// The picture of a card of these elements over card (its whole rectangle), clipped to
// it, the pictures made (CardPictures::Made): for any thread, on a copy of the card.
QImage RenderElements(const ElementVector& elements, const CardRect& card);

// Draws element with painter, whose coordinates are card units with region's
// top-left corner at the origin; the painter's state is left as it was. False when
// the element draws nothing (as DrawElement). A picture is decoded at the size of
// its box, or smoothly scaled from a larger decode of it kept from an earlier
// drawing, and kept for the next drawing, in a cache bounded by the pixels it holds
// (about 128 MiB), so the pictures of a card stay ready whatever their files' sizes.
bool PaintCardElement(QPainter& painter, const CardRect& region, const CardElement& element);

// PaintCardElement, a picture element drawn from picture (what PreparePictureDrawing
// gave for it) instead of the cache.
bool PaintPreparedElement(QPainter& painter, const CardRect& region, const CardElement& element,
                          const PreparedPicture& picture);

// Repaints the canvas after the selected element changed; element is the committed
// copy, its Rect the element's new rectangle, and before (when known) the element as
// it was. The selected element's prepared picture follows its inputs
// (UpdatePreparedPicture: kept when before had the same Data, Opacity and Rotation,
// made on the pool otherwise, with no before made afresh) and one undo snapshot is
// recorded; with a canvas set it also paints the old area without the element and
// the new area, updates gLastSelectionRect and places the grips.
void RedrawSelectedElement(const CardElement& element, const CardElement* before = nullptr);
// Refreshes the panel and repaints the whole card (sized by gCardSize) over the
// whole canvas. Does nothing without a canvas.
void RedrawWholeCard();
