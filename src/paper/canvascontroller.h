#pragma once
// The canvas input of the paper designer: selecting and dragging with the mouse, the
// processing menu, the eight grips and the keys. It listens to the signals of the
// canvas board and the grips and edits the card through the element commands.
#include <QObject>
#include <array>

#include "document/element.h"
#include "paper/canvasgeometry.h"

class CanvasBoard;
class CardCanvas;
class GripLabel;
class QAbstractButton;
class QMenu;
class QWidget;

class CanvasController : public QObject {
    Q_OBJECT
public:
    struct Parts {
        CanvasBoard* canvas = nullptr;              // 显示画板
        QWidget* viewport = nullptr;                // 画板3, the visible part of the canvas
        std::array<GripLabel*, kGripCount> grips{}; // children of the window
        QAbstractButton* lockRatio = nullptr;       // 超级按钮888
        QMenu* processingMenu = nullptr;            // 处理菜单
        CardCanvas* panel = nullptr;                // refreshes the panel and the grips
    };
    CanvasController(const Parts& parts, QObject* parent);

    // Canvas origin in the coordinates of the grips' parent (the window).
    QPoint CanvasOrigin() const;
    // Places the grips around rect (card units); while the grips are shown, those
    // outside the visible canvas area are hidden.
    void PlaceResizeGrips(const CardRect& rect);
    // Shows the grips (placed by PlaceResizeGrips) or hides them all.
    void ShowGrips(bool shown);

    // Mouse on the canvas.
    void SelectElementAtPoint(int x, int y);
    void DragSelectedElement(int x, int y);
    void FinishCanvasDrag();
    void PopUpMenuOnElement(int x, int y);
    // Keys on the canvas.
    void HandleCanvasKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void NudgeSelectedElement(int key);
    void ResetKeyRepeatCount();
    // Grips.
    void PressResizeGrip(Grip grip);
    void ResizeFromGrip(Grip grip);

private:
    Parts parts_;
    bool gripsShown_ = false;
};
