#pragma once
// Where new and replaced pictures go and where the alignments put an element, as
// plain functions of the card rectangle (WholeCardRect) and the picture's pixel size.
#include "document/element.h"

#include <QSize>

// The size an inserted picture of pixels W x H takes on card. A picture at least as
// wide or at least as tall as the card is scaled so that its longer side becomes the
// card's same side (a square one by its width; the other side may still exceed the
// card); smaller pictures and barcode pictures keep their pixel size, and so does
// every picture on a card of no area.
QSize FitInsertedPicture(QSize pixels, bool barcode, const CardRect& card);

// The rectangle of a picture of pixels W x H that replaces the picture in old: its
// longer side takes old's same side and it is centred on old. A barcode keeps its
// pixel size at old's Left and Top, and so does any picture when old has no area.
CardRect FitReplacedPicture(const CardRect& old, QSize pixels, bool barcode);

// The six alignments on the card: 1 left, 2 right, 3 top, 4 bottom, 5 centred across,
// 6 centred down. Only the aligned coordinate changes; any other mode changes nothing.
CardRect AlignedRect(const CardRect& rect, int mode, const CardRect& card);
