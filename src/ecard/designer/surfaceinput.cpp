/*
 * Turns presses, moves, releases and keys on the design surface into selecting, dragging and
 * nudging components. A left press hit-tests from the top of gComponents down and either starts a
 * drag or selects the card window. Moves only update a target place kept in globals, and the
 * release writes it into the control. Key-downs on the focus sink are counted until the key-up,
 * which nudges the selection by that count for an arrow.
 */
#include "ecard/designer/designerwindow.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMenu>

#include "ecard/designer/component.h"
#include "ecard/designer/componentcommands.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/designerstate.h"

namespace {

bool OnShownPage(const CardComponent& record)
{
    // Page -1 puts a component on every page.
    return record.page == -1 || record.page == gCurrentPage;
}

// The topmost component of the shown pages drawn at p; 0 for none.
int ComponentDrawnAt(QPoint p)
{
    // Walks from the last record down because the last is drawn on top. n is 1-based, so record n
    // is gComponents[n - 1]; records without a control are skipped.
    for (int n = int(gComponents.size()); n >= 1; --n) {
        if (OnShownPage(gComponents[n - 1]) && gComponents[n - 1].Control() && PressLandsOn(GetComponentRect(n), p))
            return n;
    }
    return 0;
}

} // namespace

int ECardDesignerWindow::HitTestComponents(int x, int y)
{
    const int n = ComponentDrawnAt(QPoint(x, y));
    gSelectedComponent = n;
    if (n > 0) {
        LoadComponentFields(n);
        // The shared list is emptied on both sides of the refresh, so it holds nothing from before
        // the refresh or from it afterward.
        gUnpackedTexts.clear();
        RefreshEventList();
        gUnpackedTexts.clear();
    }
    return n;
}

void ECardDesignerWindow::SelectComponent(int n)
{
    const CardComponent* record = ComponentAt(n);
    // An index out of range, a record without a control and one on a hidden page all fall back to
    // the card window.
    if (!record || !record->Control() || !OnShownPage(*record)) {
        SelectCardWindow();
        return;
    }
    gSelectedComponent = n;
    LoadComponentFields(n);
    SetSelectionSlot(n);
    gUnpackedTexts.clear();
    RefreshEventList();
    gUnpackedTexts.clear();
    ShowSelection();
}

void ECardDesignerWindow::SelectCardWindow()
{
    gSelectedComponent = -1;
    ShowSelection();
}

void ECardDesignerWindow::StartComponentDrag(int n, QPoint press)
{
    const CardComponent* record = ComponentAt(n);
    const ComponentControl* control = record ? record->Control() : nullptr;
    if (!control)
        return;
    // Keeps where in the control the press landed. A press at (50,40) on a control at (30,30)
    // grabs (20,10), and a later move to (100,80) targets (80,70).
    gDragGrabX = press.x() - control->x();
    gDragGrabY = press.y() - control->y();
    // A press without a move keeps the place.
    gDragTargetLeft = control->x();
    gDragTargetTop = control->y();
    if (surface_)
        surface_->FocusSink()->setFocus();
    SetSelectionSlot(n);
    ShowSelection();
    gComponentDragging = 1;
}

void ECardDesignerWindow::DragMoveComponent(int x, int y)
{
    if (gComponentDragging != 1)
        return;
    // Only the target changes here; the control stays where it was until the drop.
    gDragTargetLeft = qBound(-kPlaceBound, x - gDragGrabX, kPlaceBound);
    gDragTargetTop = qBound(-kPlaceBound, y - gDragGrabY, kPlaceBound);
    WriteSelectedRectToBoxes();
    if (ComponentAt(gSelectedComponent))
        ShowDragFeedback(GetComponentRect(gSelectedComponent));
}

void ECardDesignerWindow::WriteSelectedRectToBoxes()
{
    if (ComponentAt(gSelectedComponent))
        RefillGeometryFields(gSelectedComponent);
}

void ECardDesignerWindow::ShowDragFeedback(QRect rect)
{
    // The grips follow only every third move: counts 1 and 2 return, and 3 resets the count to 0
    // and places them. rect is moved to the target because the control itself has not moved yet.
    ++gDragFeedbackCount;
    if (gDragFeedbackCount < 3)
        return;
    gDragFeedbackCount = 0;
    const QPoint origin = ClientOrigin();
    rect.moveTo(gDragTargetLeft, gDragTargetTop);
    PlaceGrabHandles(origin.x(), origin.y(), rect);
}

void ECardDesignerWindow::DropDraggedComponent()
{
    // A release with no drag started does nothing.
    if (gComponentDragging == 0)
        return;
    gComponentDragging = 0;
    const CardComponent* record = ComponentAt(gSelectedComponent);
    if (ComponentControl* control = record ? record->Control() : nullptr) {
        // The control keeps its size; only its top-left goes to the target.
        control->SetRect(QRect(QPoint(gDragTargetLeft, gDragTargetTop), control->size()));
        if (surface_)
            surface_->FocusSink()->setFocus();
    }
    ShowSelection();
    WriteSelectedRectToBoxes();
}

void ECardDesignerWindow::PopUpAlignMenu(QPoint globalPos)
{
    surfaceMenu_->popup(globalPos);
}

void ECardDesignerWindow::AlignFromSurfaceMenu(const QString& caption)
{
    static const std::pair<const char*, void (*)()> kItems[] = {
        {"左对齐", &AlignLeft},
        {"右对齐", &AlignRight},
        {"上对齐", &AlignTop},
        {"下对齐", &AlignBottom},
        {"横向居中", &AlignHorizontalCentre},
        {"纵向居中", &AlignVerticalCentre},
    };
    // Every item whose caption equals the menu text runs, and a text matching none does nothing.
    for (const auto& [text, run] : kItems) {
        if (caption == QString::fromUtf8(text))
            run();
    }
}

void ECardDesignerWindow::CountKeyRepeat()
{
    ++gNudgeCount;
}

void ECardDesignerWindow::HandleSurfaceKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Counts every key-down, auto-repeats included, which lets a held arrow grow the nudge.
    CountKeyRepeat();
    // The comparison is exact, so Ctrl with Shift or Alt neither copies nor pastes. Delete below
    // works with any modifiers.
    if (modifiers == Qt::ControlModifier) {
        if (key == Qt::Key_C)
            CopyComponent();
        else if (key == Qt::Key_V)
            PasteComponent();
    }
    if (key == Qt::Key_Delete)
        DeleteComponent();
}

void ECardDesignerWindow::HandleSurfaceKeyUp(int key, Qt::KeyboardModifiers)
{
    NudgeSelected(key);
}

void ECardDesignerWindow::NudgeSelected(int key)
{
    // The step is the number of key-downs since the last key-up. Holding Right through five
    // key-downs moves the selection right by 5 when the key is let go.
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
    if (arrow && ComponentAt(gSelectedComponent)) {
        QRect r = GetComponentRect(gSelectedComponent);
        int left = r.left();
        int top = r.top();
        if (key == Qt::Key_Left)
            left -= gNudgeCount;
        else if (key == Qt::Key_Up)
            top -= gNudgeCount;
        else if (key == Qt::Key_Right)
            left += gNudgeCount;
        else
            top += gNudgeCount;
        // A nudge stops at the bounds.
        left = qBound(-kPlaceBound, left, kPlaceBound);
        top = qBound(-kPlaceBound, top, kPlaceBound);
        ApplyGeometryTexts(QString::number(left), QString::number(top), QString(), QString());
        RefreshGeometryFields(gSelectedComponent);
        RestackComponents();
        ShowSelection();
        holder_->update();
    }
    // Reset on any key-up, arrow or not and with or without a selection, so the next count starts
    // from zero.
    gNudgeCount = 0;
}

void ECardDesignerWindow::SurfaceLeftPress(QPoint pos)
{
    // HitTestComponents leaves the hit index in gSelectedComponent, which the drag then uses.
    if (HitTestComponents(pos.x(), pos.y()) > 0)
        StartComponentDrag(gSelectedComponent, pos);
    else
        SelectCardWindow();
}

void ECardDesignerWindow::SurfaceRightPress(QPoint pos)
{
    // On a component, or on the focus sink where no component lies: the menu acts on
    // the selection as it stands.
    const bool onSink = surface_ && surface_->FocusSink()->geometry().contains(pos);
    if (ComponentDrawnAt(pos) > 0 || onSink)
        PopUpAlignMenu(surface_->Client()->mapToGlobal(pos));
}

void ECardDesignerWindow::SurfaceMove(QPoint pos)
{
    DragMoveComponent(pos.x(), pos.y());
}

void ECardDesignerWindow::SurfaceLeftRelease(QPoint)
{
    DropDraggedComponent();
}

void ECardDesignerWindow::SinkKeyDown(QKeyEvent* event)
{
    HandleSurfaceKeyDown(event->key(), event->modifiers());
}

void ECardDesignerWindow::SinkKeyUp(QKeyEvent* event)
{
    // Auto-repeat releases are no key-ups: the arrow moves once, when let go.
    if (event->isAutoRepeat())
        return;
    HandleSurfaceKeyUp(event->key(), event->modifiers());
}
