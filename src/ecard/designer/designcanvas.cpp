/*
 * Builds the designer's canvas as nested frames: the outer frame holds a flat-coloured viewport
 * and two scroll bars, the viewport holds a holder, and the card's surface window sits at the
 * holder's corner. Scrolling moves the holder inside the viewport through FollowScrollBar, then
 * emits scrolled so the selection grips can follow. EmbedSurface also registers the surface as the
 * current card window surface, and DropSurface unregisters it. Until a surface is embedded,
 * ResetCanvasScroll does nothing and ClientOrigin falls back to WindowOrigin.
 */
#include "ecard/designer/designcanvas.h"

#include <QFrame>
#include <QPainter>
#include <QScrollBar>

#include "ecard/designer/designergeometry.h"
#include "shell/cardwindowsurface.h"

namespace {

// The window rectangle of the outer frame. The viewport fills its top-left part, with the 18-pixel
// scroll bars just right of and just below it.
constexpr QRect kCanvasFrame(193, 189, 585, 325); // 外形框1
constexpr QRect kViewport(0, 0, 567, 284);        // 外形框2 in 外形框1

// A frame that paints one flat colour (the canvas's ground around the card window).
class GroundFrame : public QFrame {
public:
    GroundFrame(const QString& name, const QColor& ground, QWidget* parent) : QFrame(parent), ground_(ground)
    {
        setObjectName(name);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The outer frame and the holder get an invalid colour and paint nothing, so what lies
        // behind them shows.
        if (!ground_.isValid())
            return;
        QPainter p(this);
        p.fillRect(rect(), ground_);
    }

private:
    QColor ground_;
};

} // namespace

DesignCanvas::DesignCanvas(QWidget* window) : QObject(window)
{
    canvasFrame_ = new GroundFrame(QStringLiteral("外形框1"), QColor(), window);
    canvasFrame_->setGeometry(kCanvasFrame);
    viewport_ = new GroundFrame(QStringLiteral("外形框2"), QColor(128, 140, 160), canvasFrame_);
    viewport_->setGeometry(kViewport);
    holder_ = new GroundFrame(QStringLiteral("外形框7"), QColor(), viewport_);
    // This starting size is replaced by the surface's outer size in ResetCanvasScroll.
    holder_->setGeometry(0, 0, 380, 250);
    vScroll_ = new QScrollBar(Qt::Vertical, canvasFrame_);
    vScroll_->setObjectName(QStringLiteral("纵向滚动条1"));
    // QRect::right() is left + width - 1, so right() + 1 puts the bar just after the viewport's
    // last column, at x 567.
    vScroll_->setGeometry(kViewport.right() + 1, 0, 18, kViewport.height());
    hScroll_ = new QScrollBar(Qt::Horizontal, canvasFrame_);
    hScroll_->setObjectName(QStringLiteral("横向滚动条1"));
    hScroll_->setGeometry(0, kViewport.bottom() + 1, kViewport.width(), 18);
    connect(hScroll_, &QScrollBar::valueChanged, this, &DesignCanvas::ScrollDesignSurfaceHorizontally);
    connect(vScroll_, &QScrollBar::valueChanged, this, &DesignCanvas::ScrollDesignSurfaceVertically);
}

DesignSurfaceWindow* DesignCanvas::EmbedSurface(SurfaceInputHandler* handler)
{
    // The card window lies at the holder's top-left corner: its client origin is
    // what the grips and the press positions are measured from.
    surface_ = new DesignSurfaceWindow(holder_);
    surface_->move(0, 0);
    surface_->SetInputHandler(handler);
    surface_->show();
    SetCardWindowSurface(surface_);
    ResetCanvasScroll();
    return surface_;
}

void DesignCanvas::DropSurface()
{
    // The registered surface is cleared only when it is this one, so a surface registered
    // elsewhere stays.
    if (surface_ && CurrentCardWindowSurface() == surface_)
        SetCardWindowSurface(nullptr);
    // surface_ is a QPointer: if the window is already gone, data() is null and the delete does
    // nothing.
    delete surface_.data();
    surface_ = nullptr;
}

void DesignCanvas::ResetCanvasScroll()
{
    if (!surface_)
        return;
    // The holder takes the surface's outer size, so the scroll ranges compare the card window's
    // size with the viewport's.
    holder_->resize(surface_->OuterSize());
    HomeScrollBars(vScroll_, hScroll_, holder_->size(), viewport_->size());
}

void DesignCanvas::HomeCanvas()
{
    ResetCanvasScroll();
    // Moving the holder to (0, 0) after the reset pairs bar position 0 with the holder at the
    // viewport's corner.
    holder_->move(0, 0);
}

void DesignCanvas::ScrollDesignSurfaceHorizontally(int position)
{
    FollowScrollBar(holder_, viewport_, Qt::Horizontal, position);
    emit scrolled();
}

void DesignCanvas::ScrollDesignSurfaceVertically(int position)
{
    FollowScrollBar(holder_, viewport_, Qt::Vertical, position);
    emit scrolled();
}

QPoint DesignCanvas::WindowOrigin() const
{
    // The viewport sits at (0, 0) in the outer frame, so the frame's position plus the holder's
    // gives the window point.
    return canvasFrame_->pos() + holder_->pos();
}

QPoint DesignCanvas::ClientOrigin() const
{
    if (!surface_)
        return WindowOrigin();
    // With a surface, the origin skips the window's border and title; see SurfaceClientOrigin for
    // the rule.
    return SurfaceClientOrigin(canvasFrame_->pos(), holder_->pos(), surface_->OuterSize(), surface_->ClientSize());
}

QWidget* DesignCanvas::Holder() const
{
    return holder_;
}
