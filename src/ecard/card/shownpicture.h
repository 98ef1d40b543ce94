#pragma once
// The pictures of a card, decoded at the size they are shown, with the pixels a card
// holds at once bounded. A card is the window its pictures lie in (the designer's
// surface, the test run): the components' pictures, the card window's background and
// its outline picture all count. Past the bound a further picture is not decoded and
// draws as a picture that does not decode, however small its file.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// 16 M pixels (64 MB at four bytes a pixel): a real card's pictures at their shown
// sizes stay within a few million.
inline constexpr qint64 kMaxCardPicturePixels = qint64(16) << 20;

// What is done to a picture once it is decoded (a key colour made transparent). It
// may run on any thread.
using PicturePreparation = std::function<QImage(const QImage&)>;

// A decoded picture as one ShownPicture hands it to another of the same bytes: its
// pixels (shared, not copied) and the size they were decoded within.
struct ShownPixels {
    QImage image;
    QSize shown;
};

// One decoded picture of a card. The pixels it holds count against its card until it
// is forgotten or goes. Window thread only.
class ShownPicture {
public:
    ShownPicture() = default;
    ~ShownPicture();
    ShownPicture(const ShownPicture&) = delete;
    ShownPicture& operator=(const ShownPicture&) = delete;

    // The picture bytes hold, decoded within shown (each side bounded; an invalid size
    // keeps the picture's own) for control and passed through prepare; decoded again
    // only when shown or control's card changed since. A null image when the bytes do
    // not decode or the card's pixels would go beyond kMaxCardPicturePixels.
    const QImage& For(const QWidget& control, const QByteArray& bytes, QSize shown,
                      const PicturePreparation& prepare = {});
    // For (or ForPart, with a valid part) in steps, for a decode made away from the
    // window thread (the pool): Fits weighs the picture from its header as For would,
    // against the room its card has besides what this holds, before anything is
    // decoded; Decoded decodes on any thread as For would; and Hold keeps what it gave
    // for control as For would have (null when it did not decode or the card has no
    // room for it), so the next For or ForPart returns it without decoding.
    bool Fits(const QWidget& control, const QByteArray& bytes, QSize shown, QRect part = QRect()) const;
    static QImage Decoded(const QByteArray& bytes, QSize shown, QRect part = QRect());
    const QImage& Hold(const QWidget& control, const QByteArray& bytes, QSize shown, QRect part, QImage decoded);
    // The part of the upright picture within part (in its own pixels, cut to it) at its
    // own size, for control (DecodePicturePart); decoded again only when part lies
    // beyond the part held or control's card changed since, so the part held may be
    // larger than part (Part()). Null as For.
    const QImage& ForPart(const QWidget& control, const QByteArray& bytes, QRect part);
    // The part of the upright picture held (ForPart); a null rectangle for a picture
    // decoded whole (For, Share).
    QRect Part() const { return part_; }
    // Whether For(control, bytes, shown) gives what this holds without decoding.
    bool Holds(const QWidget& control, QSize shown) const;
    // Whether ForPart(control, bytes, part) gives what this holds without decoding.
    bool HoldsPart(const QWidget& control, QRect part) const;
    // Takes the picture other holds, decoded from the same bytes, for control's card,
    // where its pixels count as well; null when other holds none or the card has no
    // room for it.
    const QImage& Share(const QWidget& control, const ShownPicture& other);
    // The same from pixels handed over (Pixels) by a picture that may be gone since.
    const QImage& Share(const QWidget& control, const ShownPixels& pixels);
    // What this holds, to be shared; a null image when nothing is decoded.
    ShownPixels Pixels() const { return {image_, decodedFor_}; }
    // The picture held now (null before For, or when it did not decode).
    const QImage& Image() const { return image_; }
    // Drops the decoded picture (the bytes changed); its pixels go back to the card.
    void Forget();

private:
    friend class PictureBatch;
    // For in two halves. Begin forgets what is held, weighs the picture from its
    // header and takes those pixels from the card; it returns them, nothing when there
    // is nothing to decode (no bytes, no picture, no room). Finish holds the image
    // decoded for them and gives back to the card what it does not use, or takes what
    // it needs beyond them (none is shown when the card has no room for that).
    std::optional<qint64> Begin(const QWidget& control, const QByteArray& bytes, QSize shown, QRect part = QRect());
    void Finish(QImage image, qint64 taken);

    QImage image_;
    const QWidget* card_ = nullptr;
    qint64 held_ = 0;
    QSize decodedFor_;
    QRect part_;
    bool decoded_ = false;
};

// Pictures needed at once (a card opened, a page shown), decoded together on every
// core. Add weighs each picture that is not decoded yet and takes its pixels from its
// card on the window thread, in the order added, as For would; Decode decodes them on
// the pool, the calling thread taking part, and hands each to its ShownPicture, so the
// next For returns it at once. Window thread only.
class PictureBatch {
public:
    void Add(ShownPicture& picture, const QWidget& control, const QByteArray& bytes, QSize shown,
             const PicturePreparation& prepare = {});
    // The same for a part of the picture (ShownPicture::ForPart).
    void AddPart(ShownPicture& picture, const QWidget& control, const QByteArray& bytes, QRect part);
    void Decode();

private:
    struct Entry {
        ShownPicture* picture;
        QByteArray bytes;
        QSize shown;
        QRect part;
        PicturePreparation prepare;
        qint64 taken;
        QImage image;
    };
    std::vector<Entry> entries_;
};

// The pixels the pictures of the card (a top-level window) hold now.
qint64 CardPicturePixels(const QWidget* card);
