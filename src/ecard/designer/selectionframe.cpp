/*
 * Drives the selection on the design surface as a QObject working with the canvas, the geometry
 * fields and the component commands. A left press hit-tests the components and starts a drag;
 * moves update the drag target and the fields, placing the grips on every third move; the release
 * moves the control to the target. Key-downs count repeats and trigger copy, paste and delete, and
 * an arrow key's release nudges the selection by that count. Grip drags resize through
 * GetSelectionRect, ResizedRect and ApplySelectionRect, and the state lives in shared globals such
 * as gSelectedComponent, gComponentDragging and gNudgeCount.
 */
#include "ecard/designer/selectionframe.h"

#include <QKeyEvent>

#include "ecard/designer/actionlist.h"
#include "ecard/designer/component.h"
#include "ecard/designer/componentcommands.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designcanvas.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/geometryfields.h"
#include "ecard/designer/state.h"
#include "shell/grips.h"

SelectionFrame::SelectionFrame(QWidget* window, DesignCanvas* canvas, GeometryFields* fields,
                               ComponentCommands* commands)
    : QObject(window), canvas_(canvas), fields_(fields), commands_(commands)
{
    for (int g = 0; g < kGripCount; ++g) {
        auto* grip = new GripLabel(Grip(g), window);
        connect(grip, &GripLabel::grabbed, this, [this](Grip which) { StartGripDrag(int(which)); });
        connect(grip, &GripLabel::dropped, this, [this](Grip which) { EndGripDrag(int(which)); });
        grip->show();
        grip->raise();
        grips_[size_t(g)] = grip;
    }
}

void SelectionFrame::ShowSelection()
{
    if (!Surface())
        return;
    const CardComponent* record = ComponentAt(gSelectedComponent);
    const ComponentControl* control = record ? record->Control() : nullptr;
    QRect rect;
    QPoint origin;
    if (control) {
        SetSelectionSlot(gSelectedComponent);
        rect = control->Rect();
        origin = canvas_->ClientOrigin();
    } else {
        // The card window: its outer rectangle and its settings page.
        ClearSelectionSlots();
        rect = QRect(QPoint(0, 0), Surface()->OuterSize());
        origin = canvas_->WindowOrigin();
    }
    // Emitted before the grips move, with -1 whenever no control is shown, including a record
    // without one.
    emit shown(control ? gSelectedComponent : -1);
    PlaceGrabHandles(origin.x(), origin.y(), rect);
    RestackComponents();
}

void SelectionFrame::PlaceGrabHandles(int x0, int y0, const QRect& r)
{
    const CardRect rect{r.left(), r.top(), r.width(), r.height()};
    const auto places = GripPositions(rect, 100, QPoint(x0, y0));
    for (int g = 0; g < kGripCount; ++g) {
        grips_[size_t(g)]->move(places[size_t(g)]);
        grips_[size_t(g)]->raise();
    }
}

QPoint SelectionFrame::GetSelectionRect()
{
    // 0 means no component and becomes -1, the card window.
    if (gSelectedComponent == 0)
        gSelectedComponent = -1;
    ClearSelectionSlots();
    const CardComponent* record = ComponentAt(gSelectedComponent);
    if (record) {
        const ComponentControl* control = record->Control();
        // A record without a control gets an empty rectangle but still the slot and the client
        // origin.
        gSelectionRect = control ? control->Rect() : QRect(0, 0, 0, 0);
        SetSelectionSlot(gSelectedComponent);
        return canvas_->ClientOrigin();
    }
    gSelectionRect = QRect(QPoint(0, 0), Surface() ? Surface()->OuterSize() : QSize());
    return canvas_->WindowOrigin();
}

void SelectionFrame::ApplySelectionRect(int index, const QRect& rect)
{
    // The card window keeps its position; only the new size is applied.
    if (index == -1) {
        if (Surface())
            Surface()->SetOuterSize(rect.size());
        return;
    }
    const CardComponent* record = ComponentAt(index);
    if (ComponentControl* control = record ? record->Control() : nullptr)
        control->SetRect(rect);
}

void SelectionFrame::StartGripDrag(int grip)
{
    gGripDragging = 1;
    gripHome_ = grips_[size_t(grip)]->pos();
    if (Grip(grip) == Grip::BottomRight && Surface())
        Surface()->FocusSink()->setFocus();
}

void SelectionFrame::EndGripDrag(int grip)
{
    // A drop with no grab before it is ignored.
    if (gGripDragging == 0)
        return;
    gGripDragging = 0;
    // Grabbed at (100,50) and dropped at (130,45) gives a delta of (30,-5) for ResizedRect.
    const QPoint delta = grips_[size_t(grip)]->pos() - gripHome_;
    // Called to refresh gSelectionRect; its returned origin is not needed here.
    GetSelectionRect();
    const QRect r = gSelectionRect;
    const std::optional<CardRect> resized =
        ResizedRect(Grip(grip), CardRect{r.left(), r.top(), r.width(), r.height()}, delta, 100);
    if (!resized) {
        ShowSelection(); // dropped beyond the opposite side: the grips go back
        return;
    }
    ApplySelectionRect(gSelectedComponent, QRect(resized->Left, resized->Top, resized->Width, resized->Height));
    // Resizing the card window sends the canvas home.
    if (gSelectedComponent == -1) {
        canvas_->HomeCanvas();
    }
    RestackComponents();
    fields_->RefreshGeometryFields(gSelectedComponent);
    ShowSelection();
    if (Grip(grip) == Grip::BottomRight && Surface())
        Surface()->FocusSink()->setFocus();
}

namespace {

bool OnShownPage(const CardComponent& record)
{
    // Page -1 is on every page; any other page must equal gCurrentPage.
    return record.page == -1 || record.page == gCurrentPage;
}

// The topmost component of the shown pages drawn at p; 0 for none.
int ComponentDrawnAt(QPoint p)
{
    // Records are numbered from 1 and tested from the last, so where components 2 and 5 both take
    // the press, 5 is returned.
    for (int n = int(gComponents.size()); n >= 1; --n) {
        if (OnShownPage(gComponents[n - 1]) && gComponents[n - 1].Control() && PressLandsOn(GetComponentRect(n), p))
            return n;
    }
    return 0;
}

} // namespace

int SelectionFrame::HitTestComponents(int x, int y)
{
    const int n = ComponentDrawnAt(QPoint(x, y));
    // A miss also stores 0, which GetSelectionRect turns into the card window.
    gSelectedComponent = n;
    if (n > 0)
        LoadComponent(n);
    return n;
}

void SelectionFrame::SelectComponent(int n)
{
    const CardComponent* record = ComponentAt(n);
    // A missing record, one without a control or one on another page selects the card window
    // instead.
    if (!record || !record->Control() || !OnShownPage(*record)) {
        SelectCardWindow();
        return;
    }
    gSelectedComponent = n;
    LoadComponent(n);
    SetSelectionSlot(n);
    ShowSelection();
}

void SelectionFrame::SelectCardWindow()
{
    gSelectedComponent = -1;
    ShowSelection();
}

void SelectionFrame::StartComponentDrag(int n, QPoint press)
{
    const CardComponent* record = ComponentAt(n);
    const ComponentControl* control = record ? record->Control() : nullptr;
    if (!control)
        return;
    // The press's offset inside the control: a press at (50,40) on a control at (30,30) gives
    // (20,10), so a later move to (80,70) targets (60,60).
    gDragGrabX = press.x() - control->x();
    gDragGrabY = press.y() - control->y();
    // A press without a move keeps the place.
    gDragTargetLeft = control->x();
    gDragTargetTop = control->y();
    if (Surface())
        Surface()->FocusSink()->setFocus();
    SetSelectionSlot(n);
    ShowSelection();
    gComponentDragging = 1;
}

void SelectionFrame::DragMoveComponent(int x, int y)
{
    if (gComponentDragging != 1)
        return;
    // The target is the pointer less the grab offset, kept within plus or minus kPlaceBound on
    // each axis.
    gDragTargetLeft = qBound(-kPlaceBound, x - gDragGrabX, kPlaceBound);
    gDragTargetTop = qBound(-kPlaceBound, y - gDragGrabY, kPlaceBound);
    WriteSelectedRectToBoxes();
    if (ComponentAt(gSelectedComponent))
        ShowDragFeedback(GetComponentRect(gSelectedComponent));
}

void SelectionFrame::WriteSelectedRectToBoxes()
{
    if (ComponentAt(gSelectedComponent))
        fields_->RefillGeometryFields(gSelectedComponent);
}

void SelectionFrame::ShowDragFeedback(QRect rect)
{
    // Counts 1 and 2 return; the third call resets the count and places the grips, so they follow
    // every third move.
    ++gDragFeedbackCount;
    if (gDragFeedbackCount < 3)
        return;
    gDragFeedbackCount = 0;
    const QPoint origin = canvas_->ClientOrigin();
    // The rectangle keeps its size and takes the drag target as its corner.
    rect.moveTo(gDragTargetLeft, gDragTargetTop);
    PlaceGrabHandles(origin.x(), origin.y(), rect);
}

void SelectionFrame::DropDraggedComponent()
{
    // A release with no drag in progress does nothing.
    if (gComponentDragging == 0)
        return;
    gComponentDragging = 0;
    const CardComponent* record = ComponentAt(gSelectedComponent);
    if (ComponentControl* control = record ? record->Control() : nullptr) {
        // Only here does the control move, to the target with its size unchanged.
        control->SetRect(QRect(QPoint(gDragTargetLeft, gDragTargetTop), control->size()));
        if (Surface())
            Surface()->FocusSink()->setFocus();
    }
    ShowSelection();
    WriteSelectedRectToBoxes();
}

void SelectionFrame::CountKeyRepeat()
{
    // Each key-down, auto-repeats included, adds one; NudgeSelected uses the count as its step and
    // resets it.
    ++gNudgeCount;
}

void SelectionFrame::HandleSurfaceKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    CountKeyRepeat();
    // Control alone: with Shift or Alt also held, C and V do nothing.
    if (modifiers == Qt::ControlModifier) {
        if (key == Qt::Key_C)
            commands_->CopyComponent();
        else if (key == Qt::Key_V)
            commands_->PasteComponent();
    }
    // Delete acts with any modifiers.
    if (key == Qt::Key_Delete)
        commands_->DeleteComponent();
}

void SelectionFrame::HandleSurfaceKeyUp(int key, Qt::KeyboardModifiers)
{
    NudgeSelected(key);
}

void SelectionFrame::NudgeSelected(int key)
{
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
    // The step is the number of key-downs since the last nudge: holding Left for 5 key-downs and
    // letting go moves the component 5 to the left.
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
        GeometryFields::ApplyGeometryTexts(QString::number(left), QString::number(top), QString(), QString());
        fields_->RefreshGeometryFields(gSelectedComponent);
        RestackComponents();
        ShowSelection();
        canvas_->Holder()->update();
    }
    // Reset after every key-up, arrow or not, selection or not, so the next nudge counts afresh.
    gNudgeCount = 0;
}

void SelectionFrame::SurfaceLeftPress(QPoint pos)
{
    // A hit selects and loads the component before the drag starts; a miss selects the card
    // window.
    if (HitTestComponents(pos.x(), pos.y()) > 0)
        StartComponentDrag(gSelectedComponent, pos);
    else
        SelectCardWindow();
}

void SelectionFrame::SurfaceRightPress(QPoint pos)
{
    // On a component, or on the focus sink where no component lies: the menu acts on
    // the selection as it stands.
    DesignSurfaceWindow* surface = Surface();
    const bool onSink = surface && surface->FocusSink()->geometry().contains(pos);
    // The press does not change the selection; elsewhere on the surface no menu appears.
    if (surface && (ComponentDrawnAt(pos) > 0 || onSink))
        commands_->PopUpAlignMenu(surface->Client()->mapToGlobal(pos));
}

void SelectionFrame::SurfaceMove(QPoint pos)
{
    DragMoveComponent(pos.x(), pos.y());
}

void SelectionFrame::SurfaceLeftRelease(QPoint)
{
    DropDraggedComponent();
}

void SelectionFrame::SinkKeyDown(QKeyEvent* event)
{
    HandleSurfaceKeyDown(event->key(), event->modifiers());
}

void SelectionFrame::SinkKeyUp(QKeyEvent* event)
{
    // Auto-repeat releases are no key-ups: the arrow moves once, when let go.
    if (event->isAutoRepeat())
        return;
    HandleSurfaceKeyUp(event->key(), event->modifiers());
}

void SelectionFrame::LoadComponent(int n)
{
    fields_->LoadComponentFields(n);
    // Cleared before and after, so gUnpackedTexts holds texts only while RefreshEventList runs.
    gUnpackedTexts.clear();
    RefreshEventList();
    gUnpackedTexts.clear();
}

DesignSurfaceWindow* SelectionFrame::Surface() const
{
    // May be null; the callers above check it before use.
    return canvas_->Surface();
}
