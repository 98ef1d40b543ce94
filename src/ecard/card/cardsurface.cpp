#include "ecard/card/cardsurface.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <memory>

#include "ecard/card/windowshapes.h"
#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "platform/colour.h"
#include "platform/picturedecoder.h"
#include "shell/inputhold.h"
#include "shell/windowlook.h"

namespace {

// The client area: paints the card's background and takes the surface's mouse.
class SurfaceClient : public QWidget {
public:
    explicit SurfaceClient(CardSurfaceWindow* surface) : QWidget(surface), surface_(surface) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        surface_->PaintClientBackground(p);
    }
    void mousePressEvent(QMouseEvent* event) override { surface_->ClientMouseEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override { surface_->ClientMouseEvent(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { surface_->ClientMouseEvent(event); }

private:
    CardSurfaceWindow* surface_;
};

// Where a picture of that size centred in the client lies.
QPoint PictureOffset(QSize client, QSize picture)
{
    return QPoint((client.width() - picture.width()) / 2, (client.height() - picture.height()) / 2);
}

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
    shownBackground_.OnLanded([client = client_] { client->update(); });
    outlinePicture_.OnLanded([this] {
        pictureOutline_ = !outlinePicture_.Image().isNull();
        ApplyOutline();
    });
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

namespace {

// The size of a background picture from its header; invalid for a drawing, whose
// size is known only once drawn.
QSize BackgroundSizeOf(const QByteArray& bytes)
{
    return bytes.isEmpty() || IsDrawnPicture(bytes) ? QSize() : DecodedPictureSize(bytes, QSize(), Qt::IgnoreAspectRatio);
}

// The part of a background picture of size that a client area of that size shows in
// mode; a null rectangle for a picture decoded whole (an invalid size).
QRect BackgroundPartIn(QSize size, QSize client, int mode)
{
    if (!size.isValid())
        return {};
    const QRect whole(QPoint(0, 0), size);
    // Centred, the client's top-left corner lies at minus the picture's offset.
    const QPoint corner = mode == 2 ? -PictureOffset(client, size) : QPoint(0, 0);
    const QRect part = QRect(corner, client) & whole;
    // A client of no area still learns whether the picture decodes.
    return part.isEmpty() ? QRect(0, 0, 1, 1) : part;
}

} // namespace

void CardSurfaceWindow::SetBackgroundPicture(const QByteArray& bytes)
{
    ShowBackground(bytes, BackgroundSizeOf(bytes));
}

void CardSurfaceWindow::ShowBackground(const QByteArray& bytes, QSize size)
{
    picture_ = bytes;
    // Decoded at the next paint, once. It is shown at its own size (tiled, centred or
    // at the corner), so only the part the client area shows is decoded, when the card
    // has room for it, and again only when the client grows past it or the mode
    // shows another part.
    pictureSize_ = size;
    shownBackground_.Forget();
    client_->update();
}

QRect CardSurfaceWindow::ShownBackgroundPart() const
{
    return BackgroundPartOf(pictureSize_);
}

QRect CardSurfaceWindow::BackgroundPartOf(QSize size) const
{
    return BackgroundPartIn(size, client_->size(), pictureMode_);
}

const QImage& CardSurfaceWindow::ShownBackground() const
{
    const QRect part = ShownBackgroundPart();
    return part.isValid() ? shownBackground_.ForPart(*this, picture_, part)
                          : shownBackground_.For(*this, picture_, QSize());
}

bool CardSurfaceWindow::ShowsBackgroundPicture()
{
    return !ShownBackground().isNull();
}

void CardSurfaceWindow::SetBackgroundPictureLater(const QByteArray& bytes, std::function<void(bool)> then)
{
    // Its size read, the part the client shows now weighed against the card's room and
    // decoded, all on the pool; taken once it lands if the client still shows that part.
    struct Made {
        QSize size;
        QRect part;
        QImage image;
    };
    auto made = std::make_shared<Made>();
    AfterPoolWork(
        [bytes, made, client = client_->size(), mode = pictureMode_, room = shownBackground_.Room(*this)] {
            made->size = BackgroundSizeOf(bytes);
            made->part = BackgroundPartIn(made->size, client, mode);
            made->image = ShownPicture::DecodedWithin(room, bytes, QSize(), made->part);
        },
        [surface = QPointer<CardSurfaceWindow>(this), bytes, made, then = std::move(then)] {
            if (!surface || made->image.isNull()) {
                then(false);
                return;
            }
            const QByteArray before = surface->picture_;
            const QSize beforeSize = surface->pictureSize_;
            surface->ShowBackground(bytes, made->size);
            // Held for the paints to come when the client still shows that part.
            const bool taken =
                made->part == surface->ShownBackgroundPart() &&
                !surface->shownBackground_.Hold(*surface, bytes, QSize(), made->part, std::move(made->image)).isNull();
            if (!taken)
                surface->ShowBackground(before, beforeSize);
            then(taken);
        });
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
    const QImage& picture = ShownBackground();
    if (picture.isNull())
        return;
    // The part held lies where it lies in the whole picture; tiled or at the corner it
    // starts at the picture's corner, and holds a whole tile in a direction where the
    // picture is smaller than the client.
    const QRect part = shownBackground_.Part();
    const QPoint at = part.isValid() ? part.topLeft() : QPoint(0, 0);
    if (pictureMode_ == 1)
        p.drawTiledPixmap(area, QPixmap::fromImage(picture));
    else if (pictureMode_ == 2)
        p.drawImage(PictureOffset(area.size(), part.isValid() ? pictureSize_ : picture.size()) + at, picture);
    else
        p.drawImage(at, picture);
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
    // card has room for it: kept, at once; else once it lands, the plain outline
    // meanwhile.
    outlinePicture_.Forget();
    outlineKey_ = key;
    outlinePicture_.For(*this, picture, QSize());
    pictureOutline_ = !outlinePicture_.Image().isNull();
    ApplyOutline();
}

void CardSurfaceWindow::ShapeByPictureLater(const QByteArray& picture, int32_t key, std::function<void(bool)> then)
{
    // Weighed against the card's room and decoded whole on the pool.
    auto decoded = std::make_shared<QImage>();
    AfterPoolWork([picture, decoded, room = outlinePicture_.Room(*this)] {
                      *decoded = ShownPicture::DecodedWithin(room, picture, QSize());
                  },
                  [surface = QPointer<CardSurfaceWindow>(this), picture, key, decoded, then = std::move(then)] {
                      if (!surface || decoded->isNull()) {
                          then(false);
                          return;
                      }
                      ShownPicture& outline = surface->outlinePicture_;
                      const ShownPixels before = outline.Pixels();
                      const bool wasPicture = surface->pictureOutline_;
                      outline.Forget();
                      if (outline.Hold(*surface, picture, QSize(), QRect(), std::move(*decoded)).isNull()) {
                          // No room after all: the outline held before comes back.
                          if (wasPicture)
                              outline.Share(*surface, before);
                          then(false);
                          return;
                      }
                      surface->pictureOutline_ = true;
                      surface->outlineKey_ = key;
                      surface->ApplyOutline();
                      then(true);
                  });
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
