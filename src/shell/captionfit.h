#pragma once
// Captions that fit their boxes with the fonts the machine has.
class QWidget;

// Fits the one-line captions of window (labels, radio buttons, check boxes) placed by
// hand into their own rectangles, short of the control beside them, each time the
// window is shown; the places stay. A caption too wide takes a smaller size of its
// font, down to 7 points, and one that still does not fit is cut short with "…", its
// whole text its tooltip. Captions in a layout are sized by it and left alone.
// Shaped dialogs do it of themselves; other windows call it once, when built.
void FitCaptions(QWidget* window);
