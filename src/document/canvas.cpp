#include "document/canvas.h"

#include "platform/programstate.h"

CardCanvas::~CardCanvas() = default;

namespace {
CardCanvas* gCardCanvas = nullptr;

void ResetCardCanvas()
{
    gCardCanvas = nullptr;
}

[[maybe_unused]] const bool kRegistered = RegisterStateReset(&ResetCardCanvas);
} // namespace

void SetCardCanvas(CardCanvas* canvas)
{
    gCardCanvas = canvas;
}

CardCanvas* CurrentCardCanvas()
{
    return gCardCanvas;
}
