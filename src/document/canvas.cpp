#include "document/canvas.h"

#include "platform/programstate.h"

CardCanvas::~CardCanvas() = default;

namespace {
CardCanvas* currentCanvas = nullptr;

void ResetCardCanvas()
{
    currentCanvas = nullptr;
}

[[maybe_unused]] const bool kRegistered = RegisterStateReset(&ResetCardCanvas);
} // namespace

void SetCardCanvas(CardCanvas* canvas)
{
    currentCanvas = canvas;
}

CardCanvas* CurrentCardCanvas()
{
    return currentCanvas;
}
