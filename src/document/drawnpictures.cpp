#include "document/drawnpictures.h"

#include <QCache>
#include <QCoreApplication>
#include <QMetaObject>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "document/drawncache.h"
#include "platform/decodewanted.h"
#include "platform/picturedecoder.h"
#include "platform/pooltasks.h"
#include "platform/programstate.h"

namespace drawncache {

// ---- pictures made ready to draw ----------------------------------------------
//
// A picture element is drawn into its box at card resolution, one pixel per card
// unit, so its picture is decoded at the size of its box: Qt's JPEG reader decodes
// straight at 1/2, 1/4 or 1/8 of the picture's size and smooth-scales the rest,
// which costs a fraction of the whole picture. A PNG (every prepared picture is one)
// cannot be read at a fraction of its size: its reader inflates every row of the
// whole picture, whatever size it gives (a prepared picture is made no larger than
// its box needs, PreparedPictureSizes). Full-size pixels are decoded only where the
// whole picture is needed: the picture effects that change Data
// (paper/pictureeffects.cpp) and a picture saved as it is.
// The picture's own size (the rotation bound in DrawPicture) is read from its header.
//
// Rendering the same card again (every region repaint, every zoom change, every
// undo) would decode every picture again: pictures are kept by what their bytes hold.
// For each picture the largest decode the card has drawn it at is kept, and the
// picture of each box it is drawn in; a box not drawn before is smoothly scaled from
// the kept decode when that is at least as large, and only a box larger than what is
// kept decodes the file again, at a size that covers both (the smaller decode goes).
// So a picture file is read once for the boxes of a card, however often the card is
// drawn and whatever the order its boxes come in.
//
// The bytes are known by their size and two 64-bit hashes of them under seeds drawn
// afresh for every run (the program-wide hash seed), so pictures of other bytes
// never meet by chance nor by design, and the cache holds no picture file: only
// pixels. Hashing a camera photo costs about a tenth of a millisecond; the hashes of
// the bytes drawn lately are kept by the bytes' identity, so a repaint does not hash
// them again.

// A cache bounded by the cost of what it holds (pixels or bytes, in KiB), least
// recently used first out, with one rule for a card whose pictures do not all fit:
// an entry is not made room for by letting go of entries used by the same drawing
// (drawing 0 is no drawing). Drawing a card in order would otherwise let each
// picture push out the one the next drawing needs first, and no drawing would find
// anything; so the pictures that fit stay and only the others are made again each
// time. Not locked: the owner holds a lock.
template <typename Key, typename Value> class BoundedCache {
public:
    // With keepsWholeDrawing set, an entry that finds no room but among entries of
    // its own drawing is kept all the same: the cache then holds at most the bound or
    // the entries of one drawing.
    explicit BoundedCache(qint64 bound, bool keepsWholeDrawing = false)
        : bound_(bound), keepsWholeDrawing_(keepsWholeDrawing)
    {
    }

    // The entry of key, now the most recently used, marked as used by drawing.
    const Value* Find(const Key& key, quint64 drawing)
    {
        const auto found = index_.find(key);
        if (found == index_.end())
            return nullptr;
        order_.splice(order_.begin(), order_, found.value());
        order_.front().drawing = drawing;
        return &order_.front().value;
    }
    // Keeps value under key (replacing what key held), letting go of the least
    // recently used entries as needed. Nothing is kept when the value alone costs more
    // than the bound or room could only be made by letting go of entries of drawing.
    void Keep(const Key& key, Value value, qint64 cost, quint64 drawing)
    {
        Drop(key);
        if (cost > bound_ && !keepsWholeDrawing_)
            return;
        while (held_ + cost > bound_ && !order_.empty()) {
            if (drawing != 0 && order_.back().drawing == drawing) {
                if (!keepsWholeDrawing_)
                    return;
                break;
            }
            Drop(order_.back().key);
        }
        order_.push_front({key, std::move(value), cost, drawing});
        index_.insert(key, order_.begin());
        held_ += cost;
    }
    void Drop(const Key& key)
    {
        const auto found = index_.find(key);
        if (found == index_.end())
            return;
        held_ -= found.value()->cost;
        order_.erase(found.value());
        index_.erase(found);
    }
    void Clear()
    {
        order_.clear();
        index_.clear();
        held_ = 0;
    }

private:
    struct Entry {
        Key key;
        Value value;
        qint64 cost = 0;
        quint64 drawing = 0;
    };
    qint64 bound_ = 0;
    bool keepsWholeDrawing_ = false;
    qint64 held_ = 0;
    std::list<Entry> order_; // most recently used first
    QHash<Key, typename std::list<Entry>::iterator> index_;
};

template <typename Key, typename Value> struct LockedCache {
    explicit LockedCache(qint64 bound, bool keepsWholeDrawing = false) : cache(bound, keepsWholeDrawing) {}
    std::mutex lock;
    BoundedCache<Key, Value> cache;
};

// Each drawing of a card (or of one element) has a number of its own.
quint64 NextDrawing()
{
    static std::atomic<quint64> drawings{0};
    return ++drawings;
}

size_t qHash(const PictureKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.content.hash, key.width, key.height, key.largest, key.shown, key.part.x(),
                      key.part.y(), key.part.width(), key.part.height(), key.preparation);
}

// The identity of picture bytes: the data pointer and size of the QByteArray. A key
// of this kind is only kept together with a reference to those bytes, so while it
// lives the memory cannot be freed and reused for other bytes, and any change to a
// shared QByteArray detaches it to new memory: a hit is always the same bytes.
struct BytesKey {
    const char* data = nullptr;
    qsizetype size = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const BytesKey&, const BytesKey&) = default;
};

size_t qHash(const BytesKey& key, size_t seed = 0)
{
    return qHashMulti(seed, quintptr(key.data), key.size, key.width, key.height);
}

template <typename Key, typename Value> struct LockedPictureCache {
    explicit LockedPictureCache(qsizetype kib) : cache(kib) {}
    std::mutex lock;
    QCache<Key, Value> cache;
};

// The hashes of the picture bytes drawn lately, by their identity: every repaint
// draws the same elements' bytes again (an undo brings back the very bytes its
// snapshot shares), and a region repaint while dragging would otherwise hash every
// picture it touches each time. An entry holds its bytes (see BytesKey) and costs
// their size: about 64 MiB of bytes, or the bytes of the last card drawn when they
// are more (a card of prepared camera photos holds hundreds of MiB, all of which the
// card holds anyway), so bytes of pictures gone from the card are soon let go.
// Whenever bytes are hashed, the entries whose bytes nobody else holds any more go
// first.
struct HashedBytes {
    QByteArray bytes;
    ContentKey content;
};

LockedCache<BytesKey, HashedBytes>& HashedPictureBytes()
{
    static LockedCache<BytesKey, HashedBytes> hashed(64 * 1024, true);
    return hashed;
}

ContentKey ContentOf(const QByteArray& bytes, quint64 drawing)
{
    const BytesKey identity{bytes.constData(), bytes.size()};
    {
        const std::lock_guard<std::mutex> locker(HashedPictureBytes().lock);
        if (const HashedBytes* hit = HashedPictureBytes().cache.Find(identity, drawing))
            return hit->content;
    }
    const size_t seed = QHashSeed::globalSeed();
    const ContentKey content{bytes.size(), qHash(bytes, seed), qHash(bytes, ~seed ^ 0x9E3779B97F4A7C15ULL)};
    {
        const std::lock_guard<std::mutex> locker(HashedPictureBytes().lock);
        HashedPictureBytes().cache.Keep(identity, {bytes, content}, std::max<qint64>(1, bytes.size() / 1024), drawing);
    }
    return content;
}

bool KeepsScaled(QSize size)
{
    return !size.isEmpty() && qint64(size.width()) * size.height() <= kMaxScaledPixels;
}

// The length of a box side as a decode size: turned inside out counts as its extent.
int SideOf(int length)
{
    return int(std::min<qint64>(std::abs(qint64(length)), INT32_MAX));
}

std::atomic<qint64>& DecodesForDrawing()
{
    static std::atomic<qint64> decodes{0};
    return decodes;
}

// The picture of bytes decoded within size (never larger than its own size), in the
// format drawing takes, with its own size; an empty decoded size when the bytes are
// no picture.
PreparedPicture DecodeForDrawing(const QByteArray& bytes, QSize size)
{
    if (bytes.isEmpty())
        return {};
    ++DecodesForDrawing();
    QImage image = DecodePictureBytes(bytes, QSize(SideOf(size.width()), SideOf(size.height())), Qt::IgnoreAspectRatio);
    if (image.isNull())
        return {};
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QSize own = DecodedPictureSize(bytes, QSize(), Qt::IgnoreAspectRatio);
    if (!own.isValid() || own.isEmpty())
        own = image.size(); // no size in the header: what was decoded is all there is
    return {own, image, false};
}

// The picture of a decode made ready to draw into a box of that size: smoothly scaled
// to the box where it is kept scaled; a box that is not (empty, turned inside out or
// too large) gets the decode as it is, to be stretched while drawn.
PreparedPicture FitToBox(const PreparedPicture& decode, QSize box)
{
    if (decode.decoded.isEmpty())
        return decode;
    const bool keeps = KeepsScaled(box);
    PreparedPicture made{decode.decoded, decode.image, keeps};
    if (keeps && made.image.size() != box)
        made.image = made.image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return made;
}

// The picture of bytes made ready to draw into a box of that size: decoded at the
// box size (at most the picture's own) and fitted to the box. Empty when the bytes
// are no picture.
PreparedPicture MakeReadyPicture(const QByteArray& bytes, QSize box)
{
    return FitToBox(DecodeForDrawing(bytes, box), box);
}

// The size a picture of its own size own is decoded at for a box of that size: the
// box, but never larger than the picture.
QSize DecodedSizeFor(QSize own, QSize box)
{
    return own.boundedTo(QSize(SideOf(box.width()), SideOf(box.height())));
}

// Whether a decode of a picture of its own size own holds all the pixels a box of
// that size is drawn from: it is at least as large as the box, or the whole picture.
bool Covers(const PreparedPicture& decode, QSize box)
{
    const QSize wanted = DecodedSizeFor(decode.decoded, box);
    return decode.image.width() >= wanted.width() && decode.image.height() >= wanted.height();
}

// The pictures made ready for drawing, with a lock: cards are prepared on several
// threads at once, every use of the cache holds its lock, and a hit hands out a copy
// of the picture (sharing its pixels). The cost of an entry is its pixels in KiB (a
// picture that does not decode costs 1), so the pictures of any card at its box
// sizes fit, however large their files: about 128 MiB of pixels at most.
LockedCache<PictureKey, PreparedPicture>& DrawingPictures()
{
    static LockedCache<PictureKey, PreparedPicture> pictures(128 * 1024);
    return pictures;
}

std::optional<PreparedPicture> Recall(const PictureKey& key, quint64 drawing)
{
    const std::lock_guard<std::mutex> locker(DrawingPictures().lock);
    if (const PreparedPicture* hit = DrawingPictures().cache.Find(key, drawing))
        return *hit;
    return std::nullopt;
}

void Remember(const PictureKey& key, const PreparedPicture& picture, quint64 drawing)
{
    const qint64 cost = std::max<qint64>(1, picture.image.sizeInBytes() / 1024);
    const std::lock_guard<std::mutex> locker(DrawingPictures().lock);
    DrawingPictures().cache.Keep(key, picture, cost, drawing);
}

void OfferLargest(const ContentKey& content, QSize own, const QImage& decode, quint64 drawing)
{
    if (decode.isNull() || own.isEmpty())
        return;
    const PictureKey largestKey{content, 0, 0, true};
    if (const std::optional<PreparedPicture> kept = Recall(largestKey, drawing))
        if (!kept->decoded.isEmpty() && kept->image.width() >= decode.width() && kept->image.height() >= decode.height())
            return;
    QImage image = decode;
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    Remember(largestKey, {own, image, false}, drawing);
}

QSize BoxOf(const CardElement& element)
{
    return {element.Rect.Width, element.Rect.Height};
}

// The pictures of one picture file for the boxes it is drawn in, made from the
// largest decode kept when it covers them all, else from one new decode covering
// them and the kept one, which replaces it. Boxes drawn stretched (too large to keep
// scaled) are decoded on their own, as large as they may be, and keep no decode.
std::vector<PreparedPicture> MakeForBoxes(const ContentKey& content, const QByteArray& bytes,
                                          const std::vector<QSize>& boxes, quint64 drawing)
{
    std::vector<PreparedPicture> made(boxes.size());
    const PictureKey largestKey{content, 0, 0, true};
    std::optional<PreparedPicture> kept = Recall(largestKey, drawing);
    QSize needed(0, 0);
    for (const QSize box : boxes)
        if (KeepsScaled(box) && !(kept && Covers(*kept, box)))
            needed = needed.expandedTo(box);
    if (!needed.isEmpty()) {
        if (kept && !kept->decoded.isEmpty())
            needed = needed.expandedTo(kept->image.size());
        kept = DecodeForDrawing(bytes, needed);
        // A decode no one waits for any more may have been ended half way: nothing of
        // it is kept (it would stand for a picture that does not decode).
        if (!DecodeStillWanted())
            return made;
        Remember(largestKey, *kept, drawing);
    }
    for (size_t b = 0; b < boxes.size(); ++b) {
        made[b] = KeepsScaled(boxes[b]) ? FitToBox(*kept, boxes[b]) : MakeReadyPicture(bytes, boxes[b]);
        if (!DecodeStillWanted())
            return made;
        Remember({content, boxes[b].width(), boxes[b].height()}, made[b], drawing);
    }
    return made;
}

} // namespace drawncache

using namespace drawncache;

const QByteArray& PreparedPictureBytes(const CardElement& element)
{
    return element.ProcessedPicture.isEmpty() ? element.Data : element.ProcessedPicture;
}

qint64 PicturesDecodedForDrawing()
{
    return DecodesForDrawing();
}

void KeepDrawnPicture(const QByteArray& bytes, QSize own, QSize box, const std::function<QImage(QSize at)>& make)
{
    if (bytes.isEmpty() || own.isEmpty() || !KeepsScaled(box))
        return;
    const QSize at = DecodedSizeFor(own, box);
    const QImage image = make(at);
    if (image.size() != at)
        return;
    const quint64 drawing = NextDrawing();
    const ContentKey content = ContentOf(bytes, drawing);
    const PreparedPicture decode{own, image, false};
    Remember({content, 0, 0, true}, decode, drawing);
    Remember({content, box.width(), box.height()}, FitToBox(decode, box), drawing);
}

PreparedPicture SharedPicture(const CardElement& element)
{
    const QByteArray& bytes = PreparedPictureBytes(element);
    if (bytes.isEmpty())
        return {};
    const quint64 drawing = NextDrawing();
    const ContentKey content = ContentOf(bytes, drawing);
    const QSize box = BoxOf(element);
    if (std::optional<PreparedPicture> hit = Recall({content, box.width(), box.height()}, drawing))
        return *hit;
    return MakeForBoxes(content, bytes, {box}, drawing).front();
}

namespace drawncache {

// The pictures of the elements kept for their boxes, in their order; lacking(index,
// content, bytes, box) is called for each element with picture bytes whose picture
// for its box is not kept.
std::vector<PreparedPicture> KeptForBoxes(
    const std::vector<const CardElement*>& elements, quint64 drawing,
    const std::function<void(size_t, const ContentKey&, const QByteArray&, QSize)>& lacking)
{
    std::vector<PreparedPicture> found(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        const QByteArray& bytes = PreparedPictureBytes(*elements[i]);
        if (bytes.isEmpty())
            continue;
        const ContentKey content = ContentOf(bytes, drawing);
        const QSize box = BoxOf(*elements[i]);
        if (std::optional<PreparedPicture> hit = Recall({content, box.width(), box.height()}, drawing))
            found[i] = *hit;
        else
            lacking(i, content, bytes, box);
    }
    return found;
}

} // namespace drawncache

std::vector<PreparedPicture> ReadyPictures(const std::vector<const CardElement*>& elements)
{
    const quint64 drawing = NextDrawing();
    struct Missing {
        ContentKey content;
        QByteArray bytes;
        std::vector<QSize> boxes;
        std::vector<std::vector<size_t>> drawnAt; // per box
    };
    std::vector<Missing> missing;
    std::vector<PreparedPicture> ready = KeptForBoxes(
        elements, drawing, [&](size_t i, const ContentKey& content, const QByteArray& bytes, QSize box) {
            Missing& same = EntryFor(missing, content, bytes);
            const auto inBox = std::find(same.boxes.begin(), same.boxes.end(), box);
            if (inBox != same.boxes.end()) {
                same.drawnAt[size_t(inBox - same.boxes.begin())].push_back(i);
            } else {
                same.boxes.push_back(box);
                same.drawnAt.push_back({i});
            }
        });
    std::vector<std::vector<PreparedPicture>> made(missing.size());
    RunOnPool(int(missing.size()), [&](int m) {
        const Missing& wanted = missing[size_t(m)];
        made[size_t(m)] = MakeForBoxes(wanted.content, wanted.bytes, wanted.boxes, drawing);
    });
    for (size_t m = 0; m < missing.size(); ++m)
        for (size_t b = 0; b < missing[m].boxes.size(); ++b)
            for (const size_t i : missing[m].drawnAt[b])
                ready[i] = made[m][b];
    return ready;
}

namespace {

// Printing a batch draws thousands of pictures once each: the pictures made ready
// for it are kept apart, in a small cache of their own, so printing neither fills
// the drawing cache nor holds every card's pixels, while a picture repeated on many
// cards is still decoded once. Its keys are the identity of the bytes and the box
// (BytesKey); each entry holds its bytes. An entry costs its bytes with its pixels,
// so the few pages ahead of the printing hold only their own picture files.
struct PrintedPicture {
    QByteArray bytes;
    PreparedPicture picture;
};

// About 16 MiB: the pictures of the few pages made ready ahead of the printing.
LockedPictureCache<BytesKey, PrintedPicture>& PrintedPictures()
{
    static LockedPictureCache<BytesKey, PrintedPicture> printed(16 * 1024);
    return printed;
}

template <typename Key, typename Value> void Empty(LockedPictureCache<Key, Value>& pictures)
{
    const std::lock_guard<std::mutex> locker(pictures.lock);
    pictures.cache.clear();
}

template <typename Key, typename Value> void Empty(LockedCache<Key, Value>& pictures)
{
    const std::lock_guard<std::mutex> locker(pictures.lock);
    pictures.cache.Clear();
}

// The caches go with the program state: a reset leaves no picture of an earlier card
// held in memory.
[[maybe_unused]] const bool kCachesRegistered = RegisterStateReset([] {
    EndPicturesBeingDrawn();
    Empty(HashedPictureBytes());
    Empty(DrawingPictures());
    Empty(PrintedPictures());
    DecodesForDrawing() = 0;
});

} // namespace

PreparedPicture PreparePictureDrawing(const CardElement& element)
{
    if (ClassifyKind(element.Kind) != ElementFamily::Picture)
        return {};
    const QByteArray& bytes = PreparedPictureBytes(element);
    if (bytes.isEmpty())
        return {};
    const BytesKey key{bytes.constData(), bytes.size(), element.Rect.Width, element.Rect.Height};
    {
        const std::lock_guard<std::mutex> locker(PrintedPictures().lock);
        if (const PrintedPicture* hit = PrintedPictures().cache.object(key))
            return hit->picture;
    }
    PreparedPicture made = MakeReadyPicture(bytes, BoxOf(element));
    const qsizetype cost = std::max<qsizetype>(1, (made.image.sizeInBytes() + bytes.size()) / 1024);
    const std::lock_guard<std::mutex> locker(PrintedPictures().lock);
    PrintedPictures().cache.insert(key, new PrintedPicture{bytes, made}, cost);
    return made;
}

InstalledHook<PoolDrawingJob>& PoolDrawingJobHook()
{
    static InstalledHook<PoolDrawingJob>& hook = MakeHook<PoolDrawingJob>();
    return hook;
}

void ReadyPictureOnPool(const CardElement& element, std::function<void(bool drawn)> landed)
{
    PoolDrawingJob make = PoolDrawingJobHook().Get();
    if (!make)
        make = [](const CardElement& plain) { return SharedPicture(plain); };
    CardElement plain = element;
    plain.ProcessedPicture.clear();
    auto drawn = std::make_shared<std::atomic<bool>>(false);
    RunOnPoolThenLand([make = std::move(make), plain = std::move(plain), drawn] {
        *drawn = !make(plain).decoded.isEmpty();
    }, [drawn, landed = std::move(landed)] { landed(*drawn); });
}
