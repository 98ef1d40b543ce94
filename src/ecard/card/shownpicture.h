#pragma once
// The pictures of a card, decoded at the size they are shown (on the pool, never on
// the window thread), with the pixels a card holds at once bounded. A card is the
// window its pictures lie in (the designer's surface, the test run): the components' pictures, the card window's background and
// its outline picture all count. Past the bound a further picture is not shown and
// draws as a picture that does not decode, however small its file; one that alone
// passes the bound is not decoded at all.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

// 16 M pixels (64 MB at four bytes a pixel): a real card's pictures at their shown
// sizes stay within a few million.
inline constexpr qint64 kMaxCardPicturePixels = qint64(16) << 20;

// What is done to a picture once it is decoded (a key colour made transparent), on
// any thread; number tells one preparation from another among the pictures kept
// (0: none is done).
struct PicturePreparation {
    int number = 0;
    QImage (*apply)(const QImage&) = nullptr;
};

// A decoded picture as one ShownPicture hands it to another of the same bytes: its
// pixels (shared, not copied) and the size they were decoded within.
struct ShownPixels {
    QImage image;
    QSize shown;
};

class ShownPictureWaiter;

// One picture of a card as its window shows it. The window thread never decodes nor
// waits for it: For and ForPart give what is kept (keptpictures.h); a picture not kept
// at its size is asked of the pool and drawn meanwhile from what is at hand (the
// picture held at another size, else the largest decode of it kept, stretched), or
// not at all; once it lands it is held and the landing action runs (a repaint). The
// pixels it holds count against its card until it is forgotten or goes; a picture
// that lands past the card's bound is not held and draws as a picture that does not
// decode. Window thread only.
class ShownPicture {
public:
    ShownPicture() = default;
    ~ShownPicture();
    ShownPicture(const ShownPicture&) = delete;
    ShownPicture& operator=(const ShownPicture&) = delete;

    // What runs once a picture asked of the pool has landed and is held.
    void OnLanded(std::function<void()> landed) { landed_ = std::move(landed); }
    // The picture bytes hold within shown (each side bounded; an invalid size keeps
    // the picture's own) for control, passed through prepare: held when it is, else
    // kept, else asked of the pool and, meanwhile, what is at hand (see above). A null
    // image when the bytes do not decode, the card's pixels would go beyond
    // kMaxCardPicturePixels, or nothing is at hand yet.
    const QImage& For(const QWidget& control, const QByteArray& bytes, QSize shown, PicturePreparation prepare = {});
    // The part of the upright picture within part (in its own pixels, cut to it) at its
    // own size, for control (DecodePicturePart), as For gives it: what is held serves
    // while part lies within it, so the part held may be larger than part (Part()).
    const QImage& ForPart(const QWidget& control, const QByteArray& bytes, QRect part);
    // For a decode made away from the window thread for a picture the user picked:
    // Room is what control's card has for it besides what this holds, in pixels (it
    // reads no picture); DecodedWithin, on any thread, weighs the picture from its
    // header against that room and decodes it only when it fits there (a null image
    // when it does not; a drawing is weighed once drawn, as a landing weighs it);
    // Decoded decodes on any thread as the pool does for For; and Hold keeps what
    // either gave for control (null when it did not decode or the card has no room for
    // it), so the next For or ForPart returns it.
    qint64 Room(const QWidget& control) const;
    static QImage DecodedWithin(qint64 room, const QByteArray& bytes, QSize shown, QRect part = QRect());
    static QImage Decoded(const QByteArray& bytes, QSize shown, QRect part = QRect());
    const QImage& Hold(const QWidget& control, const QByteArray& bytes, QSize shown, QRect part, QImage decoded);
    // The part of the upright picture held (ForPart); a null rectangle for a picture
    // held whole (For, Share).
    QRect Part() const { return part_; }
    // Whether For(control, bytes, shown) gives what this holds.
    bool Holds(const QWidget& control, QSize shown) const;
    // Whether ForPart(control, bytes, part) gives what this holds.
    bool HoldsPart(const QWidget& control, QRect part) const;
    // Takes the picture other holds, decoded from the same bytes, for control's card,
    // where its pixels count as well; null when other holds none or the card has no
    // room for it.
    const QImage& Share(const QWidget& control, const ShownPicture& other);
    // The same from pixels handed over (Pixels) by a picture that may be gone since.
    const QImage& Share(const QWidget& control, const ShownPixels& pixels);
    // What this holds, to be shared; a null image when nothing is held.
    ShownPixels Pixels() const { return {image_, decodedFor_}; }
    // The picture held now (null before one is held, or when it did not decode).
    const QImage& Image() const { return image_; }
    // Whether a picture asked of the pool has not landed yet.
    bool Waiting() const { return asked_ != nullptr; }
    // No longer waits for the picture asked of the pool (its control hidden, a page
    // turned): a job no one else waits for is dropped. What is held stays.
    void StopWaiting();
    // Drops the picture held (the bytes changed) and the one asked of the pool; its
    // pixels go back to the card.
    void Forget();

private:
    friend class ShownPictureWaiter;
    const QImage& Show(const QWidget& control, const QByteArray& bytes, QSize shown, QRect part,
                       PicturePreparation prepare);
    // Holds image, made for shown (or part), for control's card, in place of what was
    // held: none when the card has no room for it.
    void Keep(const QWidget& control, QSize shown, QRect part, QImage image);
    void Release();
    void Landed(const ShownPictureWaiter& waiter, const QImage& made);

    QImage image_;
    QImage meanwhile_; // drawn while the picture asked is on its way; not held
    const QWidget* card_ = nullptr;
    qint64 held_ = 0;
    QSize decodedFor_;
    QRect part_;
    bool decoded_ = false;
    std::shared_ptr<ShownPictureWaiter> asked_;
    std::function<void()> landed_;
};

// The pixels the pictures of the card (a top-level window) hold now.
qint64 CardPicturePixels(const QWidget* card);
