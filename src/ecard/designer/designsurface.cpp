/*
 * Embeds the card window in the designer and passes on its input. A SinkBoard child of the client
 * area holds the keyboard focus and forwards key presses and releases. ClientMouseEvent forwards
 * mouse events of the client area to the SurfaceInputHandler given to SetInputHandler. Until a
 * handler is set, keys and mouse events are dropped.
 */
#include "ecard/designer/designsurface.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "shell/windownames.h"

namespace {

// 中央事件相应: shown but paints nothing, lowest of the client's children; it holds
// the keyboard focus so the surface gets its keys. Presses pass through it to the
// client area.
class SinkBoard : public QWidget {
public:
    SinkBoard(DesignSurfaceWindow* surface, QWidget* parent) : QWidget(parent), surface_(surface)
    {
        setObjectName(QStringLiteral("中央事件相应"));
        setFocusPolicy(Qt::StrongFocus);
        // Presses fall through to the client area, so the sink only ever receives keys.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(120, 48, 32, 56);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (SurfaceInputHandler* h = surface_->InputHandler())
            h->SinkKeyDown(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (SurfaceInputHandler* h = surface_->InputHandler())
            h->SinkKeyUp(event);
    }
    // Tab stays with the sink.
    bool focusNextPrevChild(bool) override { return false; }

private:
    DesignSurfaceWindow* surface_;
};

} // namespace

bool RefuseSurfaceClose()
{
    return false;
}

DesignSurfaceWindow::DesignSurfaceWindow(QWidget* parent) : CardSurfaceWindow(parent)
{
    setObjectName(kDesignSurfaceWindow);
    sink_ = new SinkBoard(this, Client());
    // Lowered beneath the client's other children so it never covers them; ClientPlaced lowers it
    // again.
    sink_->lower();
}

void DesignSurfaceWindow::ClientMouseEvent(QMouseEvent* event)
{
    if (!handler_)
        return;
    // The floating-point position is rounded to whole client pixels.
    const QPoint pos = event->position().toPoint();
    // Middle or other buttons, and releases of any button but the left one, are not forwarded.
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (event->button() == Qt::LeftButton)
                handler_->SurfaceLeftPress(pos);
            else if (event->button() == Qt::RightButton)
                handler_->SurfaceRightPress(pos);
            break;
        case QEvent::MouseMove: handler_->SurfaceMove(pos); break;
        case QEvent::MouseButtonRelease:
            if (event->button() == Qt::LeftButton)
                handler_->SurfaceLeftRelease(pos);
            break;
        default: break;
    }
}

void DesignSurfaceWindow::closeEvent(QCloseEvent* event)
{
    // RefuseSurfaceClose always returns false, so every close request is ignored.
    if (!RefuseSurfaceClose())
        event->ignore();
}

void DesignSurfaceWindow::ClientPlaced()
{
    if (sink_)
        sink_->lower();
}
