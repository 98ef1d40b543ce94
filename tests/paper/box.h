#pragma once
// A filled rectangle element, the plainest thing to put on a test card.
#include "document/elementbuilders.h"

inline CardElement Box(int left, int top, int width, int height, int bgr = 0x0000FF)
{
    return MakeShapeElement(kKindRectangle, {left, top, width, height}, bgr); // bgr: 0x00BBGGRR
}
