#pragma once
// Program-wide state of the paper designer: the canvas drag, the grips, the key
// counter, the panel guard, the internal clipboard and the shape dialog's choice. Defined in paper/state.cpp,
// which also registers their reset with the program-state reset.
#include "document/element.h"

#include <QString>
#include <cstdint>
#include <optional>

extern int32_t gCanvasDragging;                      // 1 while the left button drags the selected element
extern int32_t gPressX, gPressY;                     // canvas point of the last press on an element
extern int32_t gGrabOffsetX, gGrabOffsetY;           // pointer inside the dragged element, canvas pixels
extern int32_t gDragMoveCount;                       // 0..2: the grips follow a drag on every third move
extern int32_t gGripDragStarted;                     // 1 from a press on a grip until it is let go
extern int32_t gKeyRepeatCount;                      // key-downs on the canvas since the last key-up
extern int32_t gPanelSyncGuard;                      // 1 while code writes the panel or a commit repaints
extern int32_t gTriangleOrientation;                 // digit 1..8 of the next triangle
extern std::optional<CardElement> gClipboardElement; // the last copied element
extern QString gShapeKindCode;                       // "正", "圆" or "三": the shape dialog's chosen shape
extern int32_t gShapeOrientation;                    // 1..8: the shape dialog's chosen triangle orientation
