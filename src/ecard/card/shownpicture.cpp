#include "ecard/card/shownpicture.h"

#include <QHash>
#include <QWidget>

#include "platform/picturedecoder.h"
#include "document/keptpictures.h"

namespace {

// Pixels held per card. Only live pictures count, so it needs no reset: each gives
// its pixels back when it goes.
QHash<const QWidget*, qint64>& HeldPerCard()
{
    static QHash<const QWidget*, qint64> held;
    return held;
}

bool Take(const QWidget* card, qint64 pixels)
{
    const qint64 held = HeldPerCard().value(card, 0);
    if (held + pixels > kMaxCardPicturePixels)
        return false;
    HeldPerCard().insert(card, held + pixels);
    return true;
}

void GiveBack(const QWidget* card, qint64 pixels)
{
    auto it = HeldPerCard().find(card);
    if (it == HeldPerCard().end())
        return;
    *it -= pixels;
    if (*it <= 0)
        HeldPerCard().erase(it);
}

qint64 PixelsOf(QSize size)
{
    return qint64(size.width()) * size.height();
}

// Runs on any thread: the one decoder (the part asked when there is one), then what
// the picture's owner does to it.
QImage Decode(const QByteArray& bytes, QSize shown, QRect part, PicturePreparation prepare)
{
    QImage image =
        part.isValid() ? DecodePicturePart(bytes, part) : DecodePictureBytes(bytes, shown, Qt::IgnoreAspectRatio);
    if (prepare.apply && !image.isNull())
        image = prepare.apply(image);
    return image;
}

// The pixels a decode of bytes within shown (of part, when valid) holds, from the
// header; 0 when that does not tell (no picture, or a drawing weighed once drawn).
qint64 WeighedPixels(const QByteArray& bytes, QSize shown, QRect part)
{
    QSize size = bytes.isEmpty() ? QSize() : DecodedPictureSize(bytes, shown, Qt::IgnoreAspectRatio);
    if (part.isValid() && size.isValid())
        size = (part & QRect(QPoint(0, 0), size)).size();
    return size.isValid() ? PixelsOf(size) : 0;
}

} // namespace

// Told on the window thread once the picture its ShownPicture asked has landed; the
// ShownPicture lets go of it when it asks for another or goes.
class ShownPictureWaiter : public ShownWaiter {
public:
    ShownPictureWaiter(ShownPicture* picture, const QWidget* control, QSize shown, QRect part, int preparation)
        : picture(picture), control(control), shown(shown), part(part), preparation(preparation)
    {
    }
    void Landed(const QImage& made) override { picture->Landed(*this, made); }
    bool Asks(QSize s, QRect p, int n) const { return s == shown && p == part && n == preparation; }

    ShownPicture* picture;
    const QWidget* control;
    const QSize shown;
    const QRect part;
    const int preparation;
};

ShownPicture::~ShownPicture()
{
    Forget();
}

bool ShownPicture::Holds(const QWidget& control, QSize shown) const
{
    return decoded_ && part_.isNull() && decodedFor_ == shown && card_ == control.window();
}

bool ShownPicture::HoldsPart(const QWidget& control, QRect part) const
{
    return decoded_ && part_.isValid() && part_.contains(part) && card_ == control.window();
}

const QImage& ShownPicture::ForPart(const QWidget& control, const QByteArray& bytes, QRect part)
{
    if (HoldsPart(control, part))
        return image_;
    return Show(control, bytes, QSize(), part, {});
}

const QImage& ShownPicture::For(const QWidget& control, const QByteArray& bytes, QSize shown,
                                PicturePreparation prepare)
{
    if (Holds(control, shown))
        return image_;
    return Show(control, bytes, shown, QRect(), prepare);
}

const QImage& ShownPicture::Show(const QWidget& control, const QByteArray& bytes, QSize shown, QRect part,
                                 PicturePreparation prepare)
{
    const ShownKey key{shown, part, prepare.number};
    if (std::optional<QImage> kept = KeptShownPicture(bytes, key)) {
        Keep(control, shown, part, *std::move(kept));
        return image_;
    }
    if (!asked_ || !asked_->Asks(shown, part, prepare.number) || asked_->control != &control)
        asked_ = std::make_shared<ShownPictureWaiter>(this, &control, shown, part, prepare.number);
    // Weighed on the pool: a picture that alone passes the card's bound is not decoded
    // (a drawing's header gives only the largest it may be: it is weighed once drawn).
    AskShownPicture(bytes, key, [shown, part, prepare](const QByteArray& picture) {
        if (!IsDrawnPicture(picture) && WeighedPixels(picture, shown, part) > kMaxCardPicturePixels)
            return QImage();
        return Decode(picture, shown, part, prepare);
    }, asked_);
    // Meanwhile what is at hand: the picture held at another size, else the largest
    // decode of it kept, drawn stretched.
    if (!image_.isNull())
        return image_;
    // A picture shown at its own size, in part or prepared is not stood in for.
    meanwhile_ = part.isValid() || !shown.isValid() || prepare.number != 0 ? QImage() : LargestKeptPicture(bytes);
    return meanwhile_;
}

void ShownPicture::Landed(const ShownPictureWaiter& waiter, const QImage& made)
{
    if (asked_.get() != &waiter)
        return;
    const std::shared_ptr<ShownPictureWaiter> landed = std::move(asked_);
    Keep(*landed->control, landed->shown, landed->part, made);
    if (landed_)
        landed_();
}

qint64 ShownPicture::Room(const QWidget& control) const
{
    const QWidget* card = control.window();
    return kMaxCardPicturePixels - (CardPicturePixels(card) - (card == card_ ? held_ : 0));
}

QImage ShownPicture::DecodedWithin(qint64 room, const QByteArray& bytes, QSize shown, QRect part)
{
    const qint64 pixels = WeighedPixels(bytes, shown, part);
    // As a landing weighs it: a drawing is weighed again once drawn.
    if (pixels <= 0 || (pixels > room && !IsDrawnPicture(bytes)))
        return {};
    return Decode(bytes, shown, part, {});
}

QImage ShownPicture::Decoded(const QByteArray& bytes, QSize shown, QRect part)
{
    return Decode(bytes, shown, part, {});
}

const QImage& ShownPicture::Hold(const QWidget& control, const QByteArray&, QSize shown, QRect part, QImage decoded)
{
    asked_.reset();
    Keep(control, shown, part, std::move(decoded));
    return image_;
}

const QImage& ShownPicture::Share(const QWidget& control, const ShownPicture& other)
{
    return Share(control, other.Pixels());
}

const QImage& ShownPicture::Share(const QWidget& control, const ShownPixels& shared)
{
    asked_.reset();
    Keep(control, shared.shown, QRect(), shared.image);
    return image_;
}

void ShownPicture::Keep(const QWidget& control, QSize shown, QRect part, QImage image)
{
    Release();
    decoded_ = true;
    decodedFor_ = shown;
    part_ = part;
    card_ = control.window();
    const qint64 pixels = PixelsOf(image.size());
    if (!image.isNull() && Take(card_, pixels)) {
        image_ = std::move(image); // shared, not copied
        held_ = pixels;
    }
}

void ShownPicture::Release()
{
    if (held_ > 0)
        GiveBack(card_, held_);
    held_ = 0;
    image_ = QImage();
    meanwhile_ = QImage();
    decoded_ = false;
}

void ShownPicture::StopWaiting()
{
    if (asked_) {
        asked_.reset();
        DropUnwantedPictures(); // no one else waiting, the job is ended
    }
}

void ShownPicture::Forget()
{
    Release();
    StopWaiting();
}

qint64 CardPicturePixels(const QWidget* card)
{
    return HeldPerCard().value(card, 0);
}
