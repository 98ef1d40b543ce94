#include "ecard/card/cardsurface.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "ecard/card/windowshapes.h"
#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "platform/colour.h"
#include "shell/windowlook.h"

namespace {

// The client area: paints the card's background and takes the surface's mouse.
class SurfaceClient : public QWidget {
public:
    explicit SurfaceClient(CardSurfaceWindow* surface) : QWidget(surface), surface_(surface) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The components are painted after their client: what they show is decoded
        // here, all at once, before any of them is drawn.
        surface_->DecodeShownPictures(event->region());
        QPainter p(this);
        surface_->PaintClientBackground(p);
    }
    void mousePressEvent(QMouseEvent* event) override { surface_->ClientMouseEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override { surface_->ClientMouseEvent(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { surface_->ClientMouseEvent(event); }

private:
    CardSurfaceWindow* surface_;
};

} // namespace

CardSurfaceWindow::CardSurfaceWindow(QWidget* parent) : QWidget(parent)
{
    look_.title = QStringLiteral("我的电子名片");
    client_ = new SurfaceClient(this);
    client_->setObjectName(QStringLiteral("客户区"));
    for (int k = 1; k <= kKindCount; ++k) {
        ComponentControl* prototype = MakeComponentControl(k, client_);
        prototype->setObjectName(KindPrototypeName(k));
        prototype->hide();
        prototypes_[size_t(k - 1)] = prototype;
    }
    resize(380, 250);
    PlaceClient();
}

ComponentControl* CardSurfaceWindow::Prototype(int kindNumber) const
{
    return kindNumber >= 1 && kindNumber <= kKindCount ? prototypes_[size_t(kindNumber - 1)] : nullptr;
}

ComponentControl* CardSurfaceWindow::ClonePrototype(int kindNumber)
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

void CardSurfaceWindow::SetOuterSize(QSize s)
{
    resize(qBound(0, s.width(), kCardWindowSideBound), qBound(0, s.height(), kCardWindowSideBound));
}

void CardSurfaceWindow::SetBorder(bool on)
{
    look_.border = on;
    PlaceClient();
    update();
}

void CardSurfaceWindow::SetTitle(const QString& title)
{
    look_.title = title;
    setWindowTitle(title);
    update();
}

void CardSurfaceWindow::SetControlBox(bool on)
{
    look_.closeBox = on;
    update();
}

void CardSurfaceWindow::SetMinimiseBox(bool on)
{
    look_.minimiseBox = on;
    update();
}

void CardSurfaceWindow::SetBackgroundColour(int32_t bgr)
{
    background_ = bgr;
    client_->update();
}

void CardSurfaceWindow::SetBackgroundPicture(const QByteArray& bytes)
{
    picture_ = bytes;
    // Decoded at the next paint, once. It is shown at its own size (tiled, centred or
    // at the corner), so it is decoded whole, when the card has room for it.
    shownBackground_.Forget();
    client_->update();
}

bool CardSurfaceWindow::ShowsBackgroundPicture()
{
    return !shownBackground_.For(*this, picture_, QSize()).isNull();
}

void CardSurfaceWindow::SetBackgroundMode(int mode)
{
    pictureMode_ = mode;
    client_->update();
}

void CardSurfaceWindow::PaintClientBackground(QPainter& p) const
{
    const QRect area(QPoint(0, 0), client_->size());
    p.fillRect(area, ColourFromBgr(background_));
    const QImage& picture = shownBackground_.For(*this, picture_, QSize());
    if (picture.isNull())
        return;
    if (pictureMode_ == 1)
        p.drawTiledPixmap(area, QPixmap::fromImage(picture));
    else if (pictureMode_ == 2)
        p.drawImage(QPoint((area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2), picture);
    else
        p.drawImage(QPoint(0, 0), picture);
}

void CardSurfaceWindow::DecodeShownPictures(const QRegion& exposed) const
{
    PictureBatch batch;
    batch.Add(shownBackground_, *this, picture_, QSize());
    for (QObject* child : client_->children()) {
        auto* control = qobject_cast<ComponentControl*>(child);
        if (control && control->isVisible() && exposed.intersects(control->geometry()))
            control->AddShownPictures(batch);
    }
    batch.Decode();
}

void CardSurfaceWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintCardWindowFrame(p, size(), look_);
}

void CardSurfaceWindow::resizeEvent(QResizeEvent*)
{
    PlaceClient();
    if (!pictureOutline_ && outline_ != 0)
        ApplyOutline();
}

void CardSurfaceWindow::SetOutlineShape(int32_t shape)
{
    outline_ = qBound(0, shape, kWindowShapeCount - 1);
    pictureOutline_ = false;
    outlinePicture_.Forget();
    ApplyOutline();
}

void CardSurfaceWindow::ShapeByPicture(const QByteArray& picture, int32_t key)
{
    // The window is cut to the picture's own pixels, so it is decoded whole, when the
    // card has room for it.
    outlinePicture_.Forget();
    pictureOutline_ = !outlinePicture_.For(*this, picture, QSize()).isNull();
    outlineKey_ = key;
    ApplyOutline();
}

void CardSurfaceWindow::CopyOutline(const CardSurfaceWindow& source)
{
    outline_ = source.outline_;
    // The source's decoded picture, counted against this card too.
    outlinePicture_.Forget();
    pictureOutline_ = source.pictureOutline_ && !outlinePicture_.Share(*this, source.outlinePicture_).isNull();
    outlineKey_ = source.outlineKey_;
    ApplyOutline();
}

void CardSurfaceWindow::ApplyOutline()
{
    if (pictureOutline_) {
        ::ShapeByPicture(this, outlinePicture_.Image(), ColourFromBgr(outlineKey_));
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

void CardSurfaceWindow::ClientMouseEvent(QMouseEvent*) {}

void CardSurfaceWindow::PlaceClient()
{
    client_->setGeometry(CardWindowClientRect(size(), look_.border));
    ClientPlaced();
}
