/*
 * Defines the paper designer's globals with zero or empty starting values and a reset that returns
 * every one of them to those values.
 */
#include "paper/state.h"

#include "platform/programstate.h"

int32_t gCanvasDragging = 0;
int32_t gPressX = 0;
int32_t gPressY = 0;
int32_t gGrabOffsetX = 0;
int32_t gGrabOffsetY = 0;
int32_t gDragMoveCount = 0;
int32_t gGripDragStarted = 0;
int32_t gKeyRepeatCount = 0;
int32_t gPanelSyncGuard = 0;
int32_t gTriangleOrientation = 0;
std::optional<CardElement> gClipboardElement;
QString gShapeKindCode;
int32_t gShapeOrientation = 0;

namespace {

void ResetPaperState()
{
    gCanvasDragging = 0;
    gPressX = gPressY = 0;
    gGrabOffsetX = gGrabOffsetY = 0;
    gDragMoveCount = 0;
    gGripDragStarted = 0;
    gKeyRepeatCount = 0;
    gPanelSyncGuard = 0;
    gTriangleOrientation = 0;
    gClipboardElement.reset();
    gShapeKindCode.clear();
    gShapeOrientation = 0;
}

// The bool exists only so the registration call runs during static initialization.
[[maybe_unused]] const bool kRegistered = RegisterStateReset(&ResetPaperState);

} // namespace
