#pragma once
// Document's own: the cache of pictures made ready to draw as the window thread's
// drawing (keptpictures.cpp) and the waiting drawing (drawnpictures.cpp) share it.
// Nothing outside document includes this.
#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "document/drawnpictures.h"

namespace drawncache {

// What picture bytes hold: their size and two hashes of them.
struct ContentKey {
    qsizetype size = 0;
    size_t hash = 0;
    size_t check = 0;
    friend bool operator==(const ContentKey&, const ContentKey&) = default;
};

// A picture made ready for drawing: the picture of the content for a box, or, with
// largest set, the largest decode of the content kept; or, with shown set, what a
// window shows of it at a size of its own (ShownKey, keptpictures.h: width and height
// the size shown, part and preparation as there).
struct PictureKey {
    PictureKey(const ContentKey& content, int width, int height, bool largest = false)
        : content(content), width(width), height(height), largest(largest)
    {
    }
    PictureKey(const ContentKey& content, QSize shown, QRect part, int preparation)
        : content(content), width(shown.width()), height(shown.height()), shown(true), part(part),
          preparation(preparation)
    {
    }
    ContentKey content;
    int width = 0;
    int height = 0;
    bool largest = false;
    bool shown = false;
    QRect part;
    int preparation = 0;
    friend bool operator==(const PictureKey&, const PictureKey&) = default;
};

// The largest scaled picture kept, in pixels; larger boxes are drawn stretched from
// a picture no larger than the picture's own size.
inline constexpr qint64 kMaxScaledPixels = 32LL * 1024 * 1024;

// Each drawing of a card (or of one element) has a number of its own.
quint64 NextDrawing();
// What the bytes hold, hashed once for the drawing.
ContentKey ContentOf(const QByteArray& bytes, quint64 drawing);
// Whether a picture of that size is kept scaled (else drawn stretched).
bool KeepsScaled(QSize size);
// The length of a box side as a decode size: turned inside out counts as its extent.
int SideOf(int length);
// Whether a decode holds all the pixels a box of that size is drawn from.
bool Covers(const PreparedPicture& decode, QSize box);
// The picture kept under key, if any.
std::optional<PreparedPicture> Recall(const PictureKey& key, quint64 drawing);
// Keeps picture under key for the drawing.
void Remember(const PictureKey& key, const PreparedPicture& picture, quint64 drawing);
// Keeps a window's decode of the whole picture (its own size own) as the largest decode
// of content when it is larger than the one kept, in the format drawing takes.
void OfferLargest(const ContentKey& content, QSize own, const QImage& decode, quint64 drawing);
// The pictures of one picture file made for the boxes it is drawn in, and kept.
std::vector<PreparedPicture> MakeForBoxes(const ContentKey& content, const QByteArray& bytes,
                                          const std::vector<QSize>& boxes, quint64 drawing);
// The pictures of the elements kept for their boxes, in their order; lacking(index,
// content, bytes, box) is called for each element with picture bytes whose picture
// for its box is not kept.
std::vector<PreparedPicture> KeptForBoxes(
    const std::vector<const CardElement*>& elements, quint64 drawing,
    const std::function<void(size_t, const ContentKey&, const QByteArray&, QSize)>& lacking);
// The entry of the picture file content among those missing, added when it has none.
template <typename Missing>
Missing& EntryFor(std::vector<Missing>& missing, const ContentKey& content, const QByteArray& bytes)
{
    const auto same =
        std::find_if(missing.begin(), missing.end(), [&](const Missing& m) { return m.content == content; });
    if (same != missing.end())
        return *same;
    missing.push_back({content, bytes, {}, {}});
    return missing.back();
}


// Ends every picture the window thread's drawing asked of the pool: none is wanted
// any more, and those running are waited for (the program state reset).
void EndPicturesBeingDrawn();

} // namespace drawncache
