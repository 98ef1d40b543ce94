#pragma once
// DesignCanvas: the framed, scrolled area of the designer in which the card's own
// window (DesignSurfaceWindow) lies, and the points the grips are measured from.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include "ecard/card/panelscroll.h"
#include "ecard/designer/designsurface.h"

class QFrame;
class QScrollBar;
class QWidget;

class DesignCanvas : public QObject {
    Q_OBJECT
public:
    // Builds 外形框1 with its viewport, holder and scroll bars on the window.
    explicit DesignCanvas(QWidget* window);

    // Creates the card window in the holder and hands its input to handler.
    DesignSurfaceWindow* EmbedSurface(SurfaceInputHandler* handler);
    // Deletes the card window; the canvas stays empty.
    void DropSurface();
    DesignSurfaceWindow* Surface() const { return surface_; }

    // The holder takes the card window's outer size; both scroll bars go back to 0.
    void ResetCanvasScroll();
    // ResetCanvasScroll, and the holder back at the viewport's corner.
    void HomeCanvas();
    void ScrollDesignSurfaceHorizontally(int position);
    void ScrollDesignSurfaceVertically(int position);

    // Window point of the card window's outer top-left corner.
    QPoint WindowOrigin() const;
    // Window point of the surface's client (0, 0).
    QPoint ClientOrigin() const;
    QWidget* Holder() const;

signals:
    // The card window moved in the viewport.
    void scrolled();

private:
    QFrame* canvasFrame_ = nullptr; // 外形框1
    QFrame* viewport_ = nullptr;    // 外形框2
    QFrame* holder_ = nullptr;      // 外形框7
    QScrollBar* hScroll_ = nullptr; // 横向滚动条1
    QScrollBar* vScroll_ = nullptr; // 纵向滚动条1
    QPointer<DesignSurfaceWindow> surface_;
};
