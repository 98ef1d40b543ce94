#include "ecard/designer/designsurface.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/windowshapes.h"
#include "platform/colour.h"
#include "platform/imagebytes.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

namespace {

// The client area: paints the card's background and takes the surface's mouse.
class SurfaceClient : public QWidget {
public:
    explicit SurfaceClient(DesignSurfaceWindow* surface) : QWidget(surface), surface_(surface) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        surface_->PaintClientBackground(p);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        SurfaceInputHandler* h = surface_->InputHandler();
        if (!h)
            return;
        if (event->button() == Qt::LeftButton)
            h->SurfaceLeftPress(event->position().toPoint());
        else if (event->button() == Qt::RightButton)
            h->SurfaceRightPress(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (SurfaceInputHandler* h = surface_->InputHandler())
            h->SurfaceMove(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        SurfaceInputHandler* h = surface_->InputHandler();
        if (h && event->button() == Qt::LeftButton)
            h->SurfaceLeftRelease(event->position().toPoint());
    }

private:
    DesignSurfaceWindow* surface_;
};

// 中央事件相应: shown but paints nothing, lowest of the client's children; it holds
// the keyboard focus so the surface gets its keys. Presses pass through it to the
// client area.
class SinkBoard : public QWidget {
public:
    SinkBoard(DesignSurfaceWindow* surface, QWidget* parent) : QWidget(parent), surface_(surface)
    {
        setObjectName(QStringLiteral("中央事件相应"));
        setFocusPolicy(Qt::StrongFocus);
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

DesignSurfaceWindow::DesignSurfaceWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(kDesignSurfaceWindow);
    look_.title = QStringLiteral("我的电子名片");
    client_ = new SurfaceClient(this);
    client_->setObjectName(QStringLiteral("客户区"));
    sink_ = new SinkBoard(this, client_);
    for (int k = 1; k <= kKindCount; ++k) {
        ComponentControl* prototype = MakeComponentControl(k, client_);
        prototype->setObjectName(KindPrototypeName(k));
        prototype->hide();
        prototypes_[size_t(k - 1)] = prototype;
    }
    resize(380, 250);
    PlaceClient();
}

ComponentControl* DesignSurfaceWindow::Prototype(int kindNumber) const
{
    return kindNumber >= 1 && kindNumber <= kKindCount ? prototypes_[size_t(kindNumber - 1)] : nullptr;
}

ComponentControl* DesignSurfaceWindow::ClonePrototype(int kindNumber)
{
    const ComponentControl* prototype = Prototype(kindNumber);
    if (!prototype)
        return nullptr;
    ComponentControl* clone = prototype->Clone(client_);
    clone->move(0, 0);
    clone->show();
    clone->raise();
    return clone;
}

void DesignSurfaceWindow::SetOuterSize(QSize s)
{
    resize(qBound(0, s.width(), kCardWindowSideBound), qBound(0, s.height(), kCardWindowSideBound));
}

void DesignSurfaceWindow::SetBorder(bool on)
{
    look_.border = on;
    PlaceClient();
    update();
}

void DesignSurfaceWindow::SetTitle(const QString& title)
{
    look_.title = title;
    setWindowTitle(title);
    update();
}

void DesignSurfaceWindow::SetControlBox(bool on)
{
    look_.closeBox = on;
    update();
}

void DesignSurfaceWindow::SetMinimiseBox(bool on)
{
    look_.minimiseBox = on;
    update();
}

void DesignSurfaceWindow::SetBackgroundColour(int32_t bgr)
{
    background_ = bgr;
    client_->update();
}

void DesignSurfaceWindow::SetBackgroundPicture(const QByteArray& bytes)
{
    picture_ = bytes;
    client_->update();
}

void DesignSurfaceWindow::SetBackgroundMode(int mode)
{
    pictureMode_ = mode;
    client_->update();
}

void DesignSurfaceWindow::PaintClientBackground(QPainter& p) const
{
    const QRect area(QPoint(0, 0), client_->size());
    p.fillRect(area, ColourFromBgr(background_));
    if (picture_.isEmpty())
        return;
    const QImage picture = ImageFromBytes(picture_);
    if (picture.isNull())
        return;
    if (pictureMode_ == 1)
        p.drawTiledPixmap(area, QPixmap::fromImage(picture));
    else if (pictureMode_ == 2)
        p.drawImage(QPoint((area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2), picture);
    else
        p.drawImage(QPoint(0, 0), picture);
}

void DesignSurfaceWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintCardWindowFrame(p, size(), look_);
}

void DesignSurfaceWindow::resizeEvent(QResizeEvent*)
{
    PlaceClient();
    if (!pictureOutline_ && outline_ != 0)
        ApplyOutline();
}

void DesignSurfaceWindow::SetOutlineShape(int32_t shape)
{
    outline_ = qBound(0, shape, kWindowShapeCount - 1);
    pictureOutline_ = false;
    outlinePicture_ = QImage();
    ApplyOutline();
}

void DesignSurfaceWindow::ShapeByPicture(const QByteArray& picture, int32_t key)
{
    outlinePicture_ = ImageFromBytes(picture);
    pictureOutline_ = !outlinePicture_.isNull();
    outlineKey_ = key;
    ApplyOutline();
}

void DesignSurfaceWindow::CopyOutline(const DesignSurfaceWindow& source)
{
    outline_ = source.outline_;
    pictureOutline_ = source.pictureOutline_;
    outlinePicture_ = source.outlinePicture_;
    outlineKey_ = source.outlineKey_;
    ApplyOutline();
}

void DesignSurfaceWindow::ApplyOutline()
{
    if (pictureOutline_) {
        ::ShapeByPicture(this, outlinePicture_, ColourFromBgr(outlineKey_));
        if (mask().isEmpty())
            clearMask();
        return;
    }
    if (outline_ == 0 || width() <= 0 || height() <= 0) {
        clearMask();
        return;
    }
    QImage cut(size(), QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::transparent);
    QPainter p(&cut);
    p.fillPath(WindowShapePath(outline_, size()), Qt::black);
    p.end();
    setMask(QBitmap::fromImage(cut.createAlphaMask()));
}

void DesignSurfaceWindow::closeEvent(QCloseEvent* event)
{
    if (!RefuseSurfaceClose())
        event->ignore();
}

void DesignSurfaceWindow::PlaceClient()
{
    client_->setGeometry(CardWindowClientRect(size(), look_.border));
    sink_->lower();
}
