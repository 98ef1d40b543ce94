#pragma once
// A filled rectangle element, the plainest thing to put on a test card.
#include "document/element.h"

inline CardElement Box(int left, int top, int width, int height, int bgr = 0x0000FF)
{
    CardElement e;
    e.Kind = kKindRectangle;
    e.Rect = {left, top, width, height};
    e.Colour = bgr; // 0x00BBGGRR
    e.Opacity = 255;
    return e;
}
