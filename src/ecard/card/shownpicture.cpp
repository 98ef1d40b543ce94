#include "ecard/card/shownpicture.h"

#include <QHash>
#include <QWidget>

#include "platform/picturedecoder.h"
#include "platform/pooltasks.h"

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
QImage Decode(const QByteArray& bytes, QSize shown, QRect part, const PicturePreparation& prepare)
{
    QImage image =
        part.isValid() ? DecodePicturePart(bytes, part) : DecodePictureBytes(bytes, shown, Qt::IgnoreAspectRatio);
    if (prepare && !image.isNull())
        image = prepare(image);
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
    if (const std::optional<qint64> taken = Begin(control, bytes, QSize(), part))
        Finish(Decode(bytes, QSize(), part, {}), *taken);
    return image_;
}

const QImage& ShownPicture::For(const QWidget& control, const QByteArray& bytes, QSize shown,
                                const PicturePreparation& prepare)
{
    if (Holds(control, shown))
        return image_;
    if (const std::optional<qint64> taken = Begin(control, bytes, shown))
        Finish(Decode(bytes, shown, QRect(), prepare), *taken);
    return image_;
}

bool ShownPicture::Fits(const QWidget& control, const QByteArray& bytes, QSize shown, QRect part) const
{
    const QWidget* card = control.window();
    const qint64 others = CardPicturePixels(card) - (card == card_ ? held_ : 0);
    const qint64 pixels = WeighedPixels(bytes, shown, part);
    // As Begin weighs it: a drawing is weighed again once drawn.
    return pixels > 0 && (others + pixels <= kMaxCardPicturePixels || IsDrawnPicture(bytes));
}

QImage ShownPicture::Decoded(const QByteArray& bytes, QSize shown, QRect part)
{
    return Decode(bytes, shown, part, {});
}

const QImage& ShownPicture::Hold(const QWidget& control, const QByteArray& bytes, QSize shown, QRect part,
                                 QImage decoded)
{
    if (const std::optional<qint64> taken = Begin(control, bytes, shown, part))
        Finish(std::move(decoded), *taken);
    return image_;
}

const QImage& ShownPicture::Share(const QWidget& control, const ShownPicture& other)
{
    return Share(control, other.Pixels());
}

const QImage& ShownPicture::Share(const QWidget& control, const ShownPixels& shared)
{
    Forget();
    decoded_ = true;
    decodedFor_ = shared.shown;
    part_ = QRect();
    card_ = control.window();
    const qint64 pixels = PixelsOf(shared.image.size());
    if (!shared.image.isNull() && Take(card_, pixels)) {
        image_ = shared.image; // shared, not copied
        held_ = pixels;
    }
    return image_;
}

std::optional<qint64> ShownPicture::Begin(const QWidget& control, const QByteArray& bytes, QSize shown, QRect part)
{
    Forget();
    decoded_ = true;
    decodedFor_ = shown;
    part_ = part;
    card_ = control.window();
    // Weighed from the header first, so a picture past the bound is never decoded.
    const qint64 pixels = WeighedPixels(bytes, shown, part);
    if (pixels <= 0)
        return std::nullopt;
    if (Take(card_, pixels))
        return pixels;
    // A drawing's header gives only the largest it may be: it is weighed once the
    // decoder's child has drawn it, within the child's own bounds.
    if (IsDrawnPicture(bytes))
        return 0;
    return std::nullopt;
}

void ShownPicture::Finish(QImage image, qint64 taken)
{
    const qint64 pixels = image.isNull() ? 0 : PixelsOf(image.size());
    // A picture that decodes larger than its header said takes the rest, or is not
    // shown at all.
    if (pixels > taken && !Take(card_, pixels - taken)) {
        GiveBack(card_, taken);
        return;
    }
    image_ = std::move(image);
    held_ = pixels;
    if (pixels < taken)
        GiveBack(card_, taken - pixels);
}

void ShownPicture::Forget()
{
    if (held_ > 0)
        GiveBack(card_, held_);
    held_ = 0;
    image_ = QImage();
    decoded_ = false;
}

void PictureBatch::Add(ShownPicture& picture, const QWidget& control, const QByteArray& bytes, QSize shown,
                       const PicturePreparation& prepare)
{
    if (picture.Holds(control, shown))
        return;
    if (const std::optional<qint64> taken = picture.Begin(control, bytes, shown))
        entries_.push_back({&picture, bytes, shown, QRect(), prepare, *taken, QImage()});
}

void PictureBatch::AddPart(ShownPicture& picture, const QWidget& control, const QByteArray& bytes, QRect part)
{
    if (picture.HoldsPart(control, part))
        return;
    if (const std::optional<qint64> taken = picture.Begin(control, bytes, QSize(), part))
        entries_.push_back({&picture, bytes, QSize(), part, {}, *taken, QImage()});
}

void PictureBatch::Decode()
{
    // Only the decoding runs on the pool; the pictures and the cards' accounts are
    // touched here, on the window thread, before and after.
    RunOnPool(int(entries_.size()), [this](int i) {
        Entry& entry = entries_[size_t(i)];
        entry.image = ::Decode(entry.bytes, entry.shown, entry.part, entry.prepare);
    });
    for (Entry& entry : entries_)
        entry.picture->Finish(std::move(entry.image), entry.taken);
    entries_.clear();
}

qint64 CardPicturePixels(const QWidget* card)
{
    return HeldPerCard().value(card, 0);
}
