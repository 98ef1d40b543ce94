/*
 * Holds the current canvas in a program-state hook that SetCardCanvas fills and CurrentCardCanvas
 * reads.
 */
#include "document/canvas.h"

CardCanvas::~CardCanvas() = default;

InstalledHook<CardCanvas*>& CardCanvasHook()
{
    // A function-local static, so the hook is made once and then reused.
    static InstalledHook<CardCanvas*>& hook = MakeHook<CardCanvas*>();
    return hook;
}

void SetCardCanvas(CardCanvas* canvas)
{
    CardCanvasHook().Install(canvas);
}

CardCanvas* CurrentCardCanvas()
{
    return CardCanvasHook().Get();
}
