/*
 * Turns the canvas board's mouse and key signals and the grips' grab and drop signals into edits
 * of the selected element, keeping the shared state in globals such as gSelectedElement,
 * gCanvasDragging, gKeyRepeatCount and gGripDragStarted. A left press selects the topmost element
 * and records where in it the pointer grabbed it. Each move then rewrites the element's place. The
 * release, or leaving the canvas, repaints the element once, from its old rectangle to its new
 * one. A grip grab only arms a resize, and the drop computes the new rectangle from how far the
 * grip moved. Key downs are counted, and the key up spends the count as the nudge distance.
 */
#include "paper/canvascontroller.h"

#include <QAbstractButton>
#include <QMenu>
#include <QScopedValueRollback>
#include <cmath>

#include "document/canvas.h"
#include "document/repaint.h"
#include "document/state.h"
#include "paper/designerwidgets.h"
#include "paper/elementcommands.h"
#include "paper/state.h"

CanvasController::CanvasController(const Parts& parts, QObject* parent) : QObject(parent), parts_(parts)
{
    CanvasBoard* canvas = parts_.canvas;
    connect(canvas, &CanvasBoard::pressed, this, &CanvasController::SelectElementAtPoint);
    connect(canvas, &CanvasBoard::dragged, this, &CanvasController::DragSelectedElement);
    connect(canvas, &CanvasBoard::draggedOut, this, &CanvasController::FinishCanvasDrag);
    // Only left and right releases act; a release of any other button is ignored.
    connect(canvas, &CanvasBoard::released, this, [this](Qt::MouseButton button, int x, int y) {
        if (button == Qt::LeftButton)
            FinishCanvasDrag();
        else if (button == Qt::RightButton)
            PopUpMenuOnElement(x, y);
    });
    connect(canvas, &CanvasBoard::keyDown, this, &CanvasController::HandleCanvasKeyDown);
    connect(canvas, &CanvasBoard::keyUp, this, &CanvasController::NudgeSelectedElement);
    connect(canvas, &CanvasBoard::focusLost, this, &CanvasController::ResetKeyRepeatCount);
    for (GripLabel* grip : parts_.grips) {
        connect(grip, &GripLabel::grabbed, this, &CanvasController::PressResizeGrip);
        connect(grip, &GripLabel::dropped, this, &CanvasController::ResizeFromGrip);
    }
}

QPoint CanvasController::CanvasOrigin() const
{
    // All grips are taken to share the first grip's parent, so grips[0] must be set before any
    // placement.
    return parts_.canvas->mapTo(parts_.grips[0]->parentWidget(), QPoint(0, 0));
}

void CanvasController::PlaceResizeGrips(const CardRect& rect)
{
    QWidget* gripParent = parts_.grips[0]->parentWidget();
    const QRect visible(parts_.viewport->mapTo(gripParent, QPoint(0, 0)), parts_.viewport->size());
    const auto places = GripPositions(rect, gZoomPercent, CanvasOrigin());
    for (int i = 0; i < kGripCount; ++i) {
        GripLabel* grip = parts_.grips[size_t(i)];
        grip->move(places[size_t(i)]);
        grip->raise();
        // A grip whose middle lies outside the viewport would float over the tool
        // strip, the rulers or the zoom box.
        grip->setVisible(gripsShown_ && visible.contains(grip->geometry().center()));
    }
}

void CanvasController::ShowGrips(bool shown)
{
    gripsShown_ = shown;
    if (!shown) {
        for (GripLabel* grip : parts_.grips)
            grip->hide();
    }
}

// ---------------------------------------------------------------------------------
// Mouse

void CanvasController::SelectElementAtPoint(int x, int y)
{
    parts_.canvas->setFocus(Qt::MouseFocusReason);
    const int hit = ElementIndexAt(gElements, x, y, gZoomPercent);
    // ElementIndexAt is 1-based, so 0 means no element lies under the point; such a press also
    // starts no drag.
    if (hit == 0)
        return; // a press on empty canvas keeps the selection
    gCanvasDragging = 1;
    gPressX = x;
    gPressY = y;
    gElementList.SetSelectedElement(hit, ElementAt(hit));
    const CardRect& rect = ElementAt(hit).Rect;
    gLastSelectionRect = rect;
    const double z = gZoomPercent / 100.0;
    // The grab offset is the pointer's distance from the element's zoomed top-left corner. At 50%
    // zoom, Left 200 and x 120 give 120 - 100 = 20, which DragSelectedElement subtracts to keep
    // that spot under the pointer.
    gGrabOffsetX = int(std::trunc(x - rect.Left * z));
    gGrabOffsetY = int(std::trunc(y - rect.Top * z));
    parts_.panel->LoadSelectionIntoPanel();
}

void CanvasController::DragSelectedElement(int x, int y)
{
    if (gCanvasDragging != 1 || !HasSelectedElement())
        return;
    CardElement moved = ElementAt(gSelectedElement);
    // Each move sets the place from the pointer alone, not from the previous place, so rounding
    // does not build up over a long drag.
    moved.Rect.Left = ScreenToCard(x - gGrabOffsetX, gZoomPercent);
    moved.Rect.Top = ScreenToCard(y - gGrabOffsetY, gZoomPercent);
    gElementList.SetSelectedElement(gSelectedElement, moved);
    // Only the grips show the new place while the drag runs, on every third move.
    if (++gDragMoveCount < 3)
        return;
    gDragMoveCount = 0;
    PlaceResizeGrips(moved.Rect);
}

void CanvasController::FinishCanvasDrag()
{
    const bool dragging = gCanvasDragging == 1;
    // The flag drops before the checks. A draggedOut followed by the release calls this twice, and
    // only the first call repaints.
    gCanvasDragging = 0;
    if (!dragging || !HasSelectedElement())
        return;
    const CardRect now = ElementAt(gSelectedElement).Rect;
    // The canvas is repainted only here, covering both the rectangle the drag began from and the
    // one it ended on.
    RepaintMovedElement(gLastSelectionRect, now, gSelectedElement);
    gLastSelectionRect = now;
    parts_.panel->LoadSelectionIntoPanel();
}

void CanvasController::PopUpMenuOnElement(int x, int y)
{
    if (!HasSelectedElement())
        return;
    gPressX = x;
    gPressY = y;
    // The press point is recorded either way, but the menu opens only over the selected element
    // itself.
    if (ZoomedRectContains(ElementAt(gSelectedElement).Rect, x, y, gZoomPercent))
        parts_.processingMenu->popup(parts_.canvas->mapToGlobal(QPoint(x, y)));
}

// ---------------------------------------------------------------------------------
// Grips

void CanvasController::PressResizeGrip(Grip)
{
    gGripDragStarted = 1;
}

void CanvasController::ResizeFromGrip(Grip grip)
{
    // A drop without a grab is ignored, and clearing the flag makes each grab serve one drop only.
    if (gGripDragStarted == 0)
        return;
    gGripDragStarted = 0;
    if (!HasSelectedElement())
        return;
    CardElement& element = ElementAt(gSelectedElement);
    if (ClassifyKind(element.Kind) == ElementFamily::Text)
        return; // a text's size follows its font; the grip stays until the next refresh
    // home is where this grip sits for the unchanged rectangle, so delta is how far the user
    // carried it, in pixels.
    const QPoint home = GripPositions(element.Rect, gZoomPercent, CanvasOrigin())[size_t(grip)];
    const QPoint delta = parts_.grips[size_t(grip)]->pos() - home;
    if (delta.isNull()) {
        parts_.panel->LoadSelectionIntoPanel(); // a grip let go where it was changes nothing
        return;
    }
    const std::optional<CardRect> resized = ResizedRect(grip, element.Rect, delta, gZoomPercent);
    if (!resized) {
        parts_.panel->LoadSelectionIntoPanel(); // dropped beyond the opposite side: all grips go back
        return;
    }
    element.Rect = *resized;
    {
        // The guard holds gPanelSyncGuard at 1 only while the constraints run, then gives back its
        // earlier value.
        const QScopedValueRollback guard(gPanelSyncGuard, 1);
        ApplyResizeConstraints(element, parts_.lockRatio->isChecked());
    }
    parts_.panel->LoadSelectionIntoPanel();
    // Only the rectangle changed: the prepared picture stays.
    RedrawSelectedElement(ElementAt(gSelectedElement), &ElementAt(gSelectedElement));
}

// ---------------------------------------------------------------------------------
// Keys

void CanvasController::HandleCanvasKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Every key down counts, auto-repeats included, so the count keeps growing while a key is
    // held.
    ++gKeyRepeatCount;
    // Masking out the keypad flag lets Ctrl with a keypad key count. Ctrl together with Shift or
    // Alt does not reach these shortcuts.
    if ((modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        switch (key) {
            case Qt::Key_Z: UndoEdit(); break;
            case Qt::Key_Y: RedoEdit(); break;
            case Qt::Key_C: CopySelectedElement(); break;
            case Qt::Key_V: PasteElement(); break;
            default: break;
        }
    }
    // Delete acts whatever modifiers are held.
    if (key == Qt::Key_Delete)
        DeleteSelectedElement();
}

void CanvasController::NudgeSelectedElement(int key)
{
    if (!HasSelectedElement()) {
        gKeyRepeatCount = 0;
        return;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down) {
        CardElement nudged = ElementAt(gSelectedElement);
        CardRect& r = nudged.Rect;
        // The distance is the number of key downs since the last reset. Holding Right for five
        // presses in all moves the element 5 card units right when the key comes up.
        if (key == Qt::Key_Left)
            r.Left -= gKeyRepeatCount;
        else if (key == Qt::Key_Up)
            r.Top -= gKeyRepeatCount;
        else if (key == Qt::Key_Right)
            r.Left += gKeyRepeatCount;
        else
            r.Top += gKeyRepeatCount;
        CommitSelectedElement(nudged);
        parts_.panel->LoadSelectionIntoPanel();
    }
    // Any key up, arrow or not, spends the count, as do the early return above and
    // ResetKeyRepeatCount on focus loss, so downs never carry over to a later key.
    gKeyRepeatCount = 0;
}

void CanvasController::ResetKeyRepeatCount()
{
    gKeyRepeatCount = 0;
}
