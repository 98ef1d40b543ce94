#pragma once
// The one road by which both designers draw pictures: the window thread draws from
// what is kept and never decodes, draws or waits for a picture; what it lacks is
// made on the pool, one job a picture file, and lands with a repaint. The paper
// canvas asks through KeptPictures (drawnpictures.h) for its elements' boxes; a
// window that shows a picture at a size of its own (the electronic card's picture
// boxes, button faces, background and outline) asks here. Both share the cache of
// pictures made ready to draw and the jobs under way: a job for a picture file makes
// everything asked of that file, and one no one waits for any more (its boxes gone
// from the card, every window that asked gone or asking for something else) is
// dropped, a drawing child making it ended.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

// What a window shows of a picture: decoded within shown (an invalid size keeps the
// picture's own), or, with a valid part, that part of the upright picture at its own
// size; then passed through the preparation numbered preparation (0: none), a number
// the window chooses for what it does to the decode.
struct ShownKey {
    QSize shown;
    QRect part;
    int preparation = 0;
    friend bool operator==(const ShownKey&, const ShownKey&) = default;
};

// Makes the picture a window shows from the bytes; runs on a pool thread, under the
// job's DecodeWanted (decodewanted.h).
using ShownMaker = std::function<QImage(const QByteArray& bytes)>;

// One who waits for a picture asked of the pool. It is told of it on the window
// thread once it is made (a null image: the bytes hold no picture, or it is not
// shown), unless it is gone by then: whoever asks holds it, and letting go of it
// means the picture is no longer wanted.
class ShownWaiter {
public:
    virtual ~ShownWaiter() = default;
    virtual void Landed(const QImage& made) = 0;
};

// The picture kept for bytes shown as key; nothing when none is kept. Decodes nothing.
// Any thread.
std::optional<QImage> KeptShownPicture(const QByteArray& bytes, const ShownKey& key);
// The largest decode of the whole picture kept, by either designer, to be drawn
// stretched meanwhile; a null image when none is. Decodes nothing. Any thread.
QImage LargestKeptPicture(const QByteArray& bytes);
// Asks the pool for the picture of bytes shown as key, made by make; waiter is told
// once it lands. A job under way for the same bytes takes it on when it makes that
// picture already; else a job for everything it makes and this takes its place.
// Window thread.
void AskShownPicture(const QByteArray& bytes, const ShownKey& key, ShownMaker make,
                     const std::shared_ptr<ShownWaiter>& waiter);
// Drops the jobs no one waits for any more: a window let go of what it asked.
// Window thread.
void DropUnwantedPictures();
