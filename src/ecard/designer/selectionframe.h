#pragma once
// SelectionFrame: the selection of the designer, the eight grips around it, and the
// mouse and keys on the card window that select, drag, resize and nudge components.
// It takes the surface's input and tells through signals which page of the property
// tabs belongs to what it shows.
#include <QObject>
#include <QPoint>
#include <QRect>
#include <array>

#include "ecard/designer/designsurface.h"

class ComponentCommands;
class DesignCanvas;
class GeometryFields;
class GripLabel;
class QWidget;

class SelectionFrame : public QObject, public SurfaceInputHandler {
    Q_OBJECT
public:
    // Builds the grips on window; the canvas gives the surface and the origins, the
    // fields show the selected component and the commands run the keys.
    SelectionFrame(QWidget* window, DesignCanvas* canvas, GeometryFields* fields, ComponentCommands* commands);

    void ShowSelection();
    void PlaceGrabHandles(int x0, int y0, const QRect& rect);
    QPoint GetSelectionRect();
    void ApplySelectionRect(int index, const QRect& rect);
    void StartGripDrag(int grip);
    void EndGripDrag(int grip);

    // The topmost component of the shown pages drawn at the point; fills the fields
    // for it. Returns the index (0 for none) and stores it in gSelectedComponent.
    int HitTestComponents(int x, int y);
    // Selects component n when it lies on a shown page, else the card window.
    void SelectComponent(int n);
    void SelectCardWindow();
    void StartComponentDrag(int n, QPoint pressInSurface);
    void DragMoveComponent(int x, int y);
    void WriteSelectedRectToBoxes();
    void ShowDragFeedback(QRect rect);
    void DropDraggedComponent();
    void HandleSurfaceKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void HandleSurfaceKeyUp(int key, Qt::KeyboardModifiers modifiers);
    void CountKeyRepeat();
    void NudgeSelected(int key);

    // SurfaceInputHandler.
    void SurfaceLeftPress(QPoint pos) override;
    void SurfaceRightPress(QPoint pos) override;
    void SurfaceMove(QPoint pos) override;
    void SurfaceLeftRelease(QPoint pos) override;
    void SinkKeyDown(QKeyEvent* event) override;
    void SinkKeyUp(QKeyEvent* event) override;

signals:
    // The selection was shown: component index, or -1 for the card window.
    void shown(int index);

private:
    // Component n's fields and event list.
    void LoadComponent(int n);
    DesignSurfaceWindow* Surface() const;

    DesignCanvas* canvas_;
    GeometryFields* fields_;
    ComponentCommands* commands_;
    std::array<GripLabel*, 8> grips_{};
    QPoint gripHome_;
};
