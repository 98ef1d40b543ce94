#pragma once
// DesignSurfaceWindow: the card's own window as the designer embeds it. Beside what
// every card surface has, it holds the keyboard focus sink and passes every press,
// move, release and key of its client area to an input handler.
#include "ecard/card/cardsurface.h"

class QKeyEvent;

class SurfaceInputHandler {
public:
    virtual ~SurfaceInputHandler() = default;
    // Positions are client pixels of the surface.
    virtual void SurfaceLeftPress(QPoint pos) = 0;
    virtual void SurfaceRightPress(QPoint pos) = 0;
    virtual void SurfaceMove(QPoint pos) = 0;
    virtual void SurfaceLeftRelease(QPoint pos) = 0;
    virtual void SinkKeyDown(QKeyEvent* event) = 0;
    virtual void SinkKeyUp(QKeyEvent* event) = 0;
};

class DesignSurfaceWindow : public CardSurfaceWindow {
    Q_OBJECT
public:
    explicit DesignSurfaceWindow(QWidget* parent = nullptr);

    void SetInputHandler(SurfaceInputHandler* handler) { handler_ = handler; }
    SurfaceInputHandler* InputHandler() const { return handler_; }

    // 中央事件相应: takes the keyboard focus for the surface.
    QWidget* FocusSink() const { return sink_; }

    void ClientMouseEvent(QMouseEvent* event) override;

protected:
    // The user cannot close the embedded card window.
    void closeEvent(QCloseEvent* event) override;
    void ClientPlaced() override;

private:
    SurfaceInputHandler* handler_ = nullptr;
    QWidget* sink_ = nullptr;
};

// The answer to the card window's close query: always no.
bool RefuseSurfaceClose();
