/*
 * Decodes a component's picture at its shown size and charges its pixels to the card window it
 * lies in, through one count per card kept in a static hash. For weighs the picture from its
 * header, takes that many pixels from the card, decodes, then gives back whatever the decoded
 * image does not hold. Forget and the destructor return the rest.
 */
#include "ecard/designer/shownpicture.h"

#include <QHash>
#include <QWidget>

#include "platform/picturedecoder.h"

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
    // A refusal leaves the count untouched, so a card at the bound still takes pictures that fit.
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
    // A card whose count reaches zero is dropped, so the hash only holds cards that hold pixels.
    if (*it <= 0)
        HeldPerCard().erase(it);
}

qint64 PixelsOf(QSize size)
{
    return qint64(size.width()) * size.height();
}

} // namespace

ShownPicture::~ShownPicture()
{
    Forget();
}

const QImage& ShownPicture::For(const QWidget& control, const QByteArray& bytes, QSize shown,
                                const std::function<QImage(const QImage&)>& prepare)
{
    const QWidget* card = control.window();
    // decoded_ stays set after a refusal, so a refused picture stays null until the size or the
    // card changes or Forget runs.
    if (decoded_ && decodedFor_ == shown && card_ == card)
        return image_;
    Forget();
    decoded_ = true;
    decodedFor_ = shown;
    card_ = card;
    // Weighed from the header first, so a picture past the bound is never decoded.
    const QSize size = bytes.isEmpty() ? QSize() : DecodedPictureSize(bytes, shown, Qt::IgnoreAspectRatio);
    if (!size.isValid() || !Take(card, PixelsOf(size)))
        return image_;
    QImage image = DecodePictureBytes(bytes, shown, Qt::IgnoreAspectRatio);
    if (prepare && !image.isNull())
        image = prepare(image);
    image_ = std::move(image);
    held_ = image_.isNull() ? 0 : PixelsOf(image_.size());
    // Settles the count to what the image holds. A 1000x500 header takes 500000 pixels; a failed
    // decode holds 0 and gives all 500000 back. If prepare returns a bigger image, the difference
    // is negative and the count grows.
    GiveBack(card, PixelsOf(size) - held_);
    return image_;
}

void ShownPicture::Forget()
{
    if (held_ > 0)
        GiveBack(card_, held_);
    held_ = 0;
    image_ = QImage();
    decoded_ = false;
}

qint64 CardPicturePixels(const QWidget* card)
{
    return HeldPerCard().value(card, 0);
}
