#pragma once
// The text-box measuring rule as the batches apply it to an edited text element.
#include "document/element.h"

// Sets element's Width and Height from its content and font: the widest line plus
// one pixel a line (two when bold, plus the italic extra when italic), and one line
// height plus one pixel a line. Left and Top stay; an empty text measures 0 x 0.
void RemeasureBatchText(CardElement& element);
