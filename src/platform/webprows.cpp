#include "platform/webprows.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>

#include "platform/qtpicturereader.h"

namespace {

qint64 PixelsOf(QSize size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

// The first frame's coded bytes (its ALPH and VP8 chunks, or its VP8L chunk) and its
// place on the canvas, as the demuxer finds them; the bytes point into the file's.
struct FirstFrame {
    bool found = false;
    QSize canvas;
    QRect place;
    bool animated = false;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

FirstFrame FindFirstFrame(const QByteArray& bytes)
{
    FirstFrame first;
    WebPData data;
    data.bytes = reinterpret_cast<const uint8_t*>(bytes.constData());
    data.size = size_t(bytes.size());
    WebPDemuxer* demux = WebPDemux(&data);
    if (!demux)
        return first;
    const QSize canvas(int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH)),
                       int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT)));
    WebPIterator frame;
    if (WebPDemuxGetFrame(demux, 1, &frame)) {
        first.place = QRect(frame.x_offset, frame.y_offset, frame.width, frame.height);
        first.data = frame.fragment.bytes;
        first.size = frame.fragment.size;
        first.canvas = canvas;
        first.animated = (WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0;
        first.found = !canvas.isEmpty() && !first.place.isEmpty() &&
                      QRect(QPoint(0, 0), canvas).contains(first.place) && first.data && first.size > 0;
        WebPDemuxReleaseIterator(&frame);
    }
    WebPDemuxDelete(demux);
    return first;
}

// A quarter of each side, rounded up: the images of a lossless coding's transforms
// and its entropy groups hold a pixel for each block of 4 x 4 at the finest.
qint64 QuarterBlocks(QSize size)
{
    return qint64((size.width() + 3) / 4) * ((size.height() + 3) / 4);
}

// The width a lossless frame's pixels take in its decoder, from the transforms that
// open its coding (the bits after its chunk header, least significant first): a
// transform subtracting green holds no data and may come first; a colour-indexing one
// of up to 16 colours packs 2, 4 or 8 pixels into one. A transform holding an image
// ends what can be read without decoding it: the frame's own width is counted then.
int LosslessPackedWidth(const uint8_t* data, size_t size, int width)
{
    constexpr size_t kHeader = 8 + 5; // "VP8L", its length, the signature and the sizes
    if (size < kHeader + 2 || std::memcmp(data, "VP8L", 4) != 0)
        return width;
    quint64 bits = 0;
    for (int i = 0; i < 8 && kHeader + size_t(i) < size; ++i)
        bits |= quint64(data[kHeader + size_t(i)]) << (8 * i);
    const auto take = [&bits](int count) {
        const quint64 value = bits & ((quint64(1) << count) - 1);
        bits >>= count;
        return int(value);
    };
    for (int transforms = 0; transforms < 2 && take(1) == 1; ++transforms) {
        const int type = take(2);
        if (type == 2)
            continue; // subtracting green
        if (type != 3)
            return width;
        const int colours = take(8) + 1;
        const int packing = colours > 16 ? 0 : colours > 4 ? 1 : colours > 2 ? 2 : 3;
        return (width + (1 << packing) - 1) >> packing;
    }
    return width;
}

// What libwebp allocates while it decodes a frame of that shape into a result of
// width outWidth (the result apart), in pixels of four bytes. A lossy frame: its
// macroblock rows' state and a cache of rows, some 160 bytes a column; with alpha,
// the whole alpha plane (a byte a pixel) and the lossless decode of it (four bytes a
// pixel, as the frame's own size). A lossless frame: the whole frame at four bytes a
// pixel, up to three transform and entropy images of a pixel a 4 x 4 block, and
// sixteen rows of cache. Libwebp's rescaler keeps a few rows of sums at the result's
// width. Its Huffman tables and the rest of its state come within the first share.
qint64 FrameRoom(const WebpShape& shape, int outWidth)
{
    constexpr qint64 kWhatever = 256 * 1024;
    const QSize frame = shape.frame.size();
    const qint64 rescaler = 8 * qint64(outWidth);
    if (shape.lossless) {
        const QSize packed(shape.packedWidth, frame.height());
        return kWhatever + PixelsOf(packed) + 3 * QuarterBlocks(packed) + 17 * qint64(frame.width()) + rescaler;
    }
    qint64 room = kWhatever + 40 * qint64(frame.width()) + rescaler;
    if (shape.alpha)
        room += PixelsOf(frame) + PixelsOf(frame) / 4 + 3 * QuarterBlocks(frame) + 17 * qint64(frame.width());
    return room;
}

// The place of the frame on a canvas shown at at.
QRect ScaledPlace(const WebpShape& shape, QSize at)
{
    const auto scale = [](int v, int own, int to) { return int((qint64(v) * to + own / 2) / own); };
    const QRect frame = shape.frame;
    const int left = scale(frame.left(), shape.canvas.width(), at.width());
    const int top = scale(frame.top(), shape.canvas.height(), at.height());
    const int right = std::max(left + 1, scale(frame.left() + frame.width(), shape.canvas.width(), at.width()));
    const int bottom = std::max(top + 1, scale(frame.top() + frame.height(), shape.canvas.height(), at.height()));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & QRect(QPoint(0, 0), at);
}

// Decodes the frame's crop (in the frame's own pixels) scaled to into's size, straight
// into into's pixels at offset. libwebp snaps a crop's corner to even pixels: a crop
// at an odd corner is decoded from the even one before it (at its own size only).
bool DecodeFrameInto(const FirstFrame& first, const WebpShape& shape, QRect crop, QImage* into, QPoint offset,
                     QSize scaled)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    const QRect whole(QPoint(0, 0), shape.frame.size());
    if (crop != whole) {
        config.options.use_cropping = 1;
        config.options.crop_left = crop.left();
        config.options.crop_top = crop.top();
        config.options.crop_width = crop.width();
        config.options.crop_height = crop.height();
    }
    if (scaled != crop.size()) {
        config.options.use_scaling = 1;
        config.options.scaled_width = scaled.width();
        config.options.scaled_height = scaled.height();
    }
    config.output.colorspace = shape.alpha ? MODE_bgrA : MODE_BGRA;
    config.output.is_external_memory = 1;
    const qsizetype stride = into->bytesPerLine();
    uchar* const at = into->bits() + offset.y() * stride + qsizetype(offset.x()) * 4;
    config.output.u.RGBA.rgba = at;
    config.output.u.RGBA.stride = int(stride);
    config.output.u.RGBA.size = size_t(stride) * size_t(scaled.height() - 1) + size_t(scaled.width()) * 4;
    const VP8StatusCode status = WebPDecode(first.data, first.size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return false;
    if (!shape.alpha) {
        // A lossless coding may hold alpha its header says it does not use.
        for (int y = 0; y < scaled.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(at + y * stride);
            for (int x = 0; x < scaled.width(); ++x)
                row[x] |= 0xFF000000u;
        }
    }
    return true;
}

QImage::Format FormatOf(const WebpShape& shape)
{
    return shape.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// The crop libwebp decodes for a part of the frame at its own size: libwebp takes a
// crop's edges for the picture's (a lossy frame's colour is upsampled there as at the
// picture's edge) and snaps its corner to even pixels, so it is decoded with two
// pixels more on every side (within the frame), its corner snapped. A lossy frame
// with alpha is cropped from its top row: this libwebp takes the alpha of a crop's
// rows from the wrong rows when the crop starts lower.
QRect DecodedCrop(QRect crop, const WebpShape& shape)
{
    const QRect wider = crop.adjusted(-2, -2, 2, 2) & QRect(QPoint(0, 0), shape.frame.size());
    const int top = shape.alpha && !shape.lossless ? 0 : wider.top() & ~1;
    return QRect(QPoint(wider.left() & ~1, top), wider.bottomRight());
}

} // namespace

WebpShape ReadWebpShape(const QByteArray& bytes)
{
    WebpShape shape;
    const FirstFrame first = FindFirstFrame(bytes);
    if (!first.found)
        return shape;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(first.data, first.size, &features) != VP8_STATUS_OK ||
        features.width != first.place.width() || features.height != first.place.height())
        return shape;
    shape.canvas = first.canvas;
    shape.frame = first.place;
    shape.lossless = features.format == 2;
    shape.packedWidth = shape.lossless ? LosslessPackedWidth(first.data, first.size, features.width) : features.width;
    shape.animated = first.animated;
    // A frame that leaves part of its canvas shows the transparent canvas there.
    shape.alpha = features.has_alpha || first.place != QRect(QPoint(0, 0), first.canvas);
    shape.valid = true;
    return shape;
}

qint64 WebpRoom(const WebpShape& shape, QSize at)
{
    if (!shape.valid || at.isEmpty())
        return 0;
    return PixelsOf(at) + FrameRoom(shape, at.width());
}

qint64 WebpPartRoom(const WebpShape& shape, QRect part)
{
    part &= QRect(QPoint(0, 0), shape.canvas);
    if (!shape.valid || part.isEmpty())
        return 0;
    const QRect crop = part & shape.frame;
    const qint64 decoded =
        crop.isEmpty() ? 0 : PixelsOf(DecodedCrop(crop.translated(-shape.frame.topLeft()), shape).size());
    return PixelsOf(part.size()) + decoded + FrameRoom(shape, part.width() + 5);
}

QImage DecodeWebp(const QByteArray& bytes, const WebpShape& shape, QSize at)
{
    if (!shape.valid || at.isEmpty() || at.width() > shape.canvas.width() || at.height() > shape.canvas.height() ||
        !WithinAllocationLimit(PixelsOf(at) * 4))
        return {};
    const FirstFrame first = FindFirstFrame(bytes);
    if (!first.found || first.place != shape.frame)
        return {};
    QImage image(at, FormatOf(shape));
    if (image.isNull())
        return {};
    const QRect place = ScaledPlace(shape, at);
    if (place.size() != at)
        image.fill(Qt::transparent);
    if (place.isEmpty())
        return image;
    const QRect whole(QPoint(0, 0), shape.frame.size());
    if (!DecodeFrameInto(first, shape, whole, &image, place.topLeft(), place.size()))
        return {};
    return image;
}

QImage DecodeWebpPart(const QByteArray& bytes, const WebpShape& shape, QRect part)
{
    part &= QRect(QPoint(0, 0), shape.canvas);
    if (!shape.valid || part.isEmpty() || !WithinAllocationLimit(PixelsOf(part.size()) * 4))
        return {};
    const FirstFrame first = FindFirstFrame(bytes);
    if (!first.found || first.place != shape.frame)
        return {};
    QImage image(part.size(), FormatOf(shape));
    if (image.isNull())
        return {};
    const QRect shown = part & shape.frame;
    if (shown != part)
        image.fill(Qt::transparent);
    if (shown.isEmpty())
        return image;
    const QRect crop = shown.translated(-shape.frame.topLeft());
    const QRect wider = DecodedCrop(crop, shape);
    const QPoint offset = shown.topLeft() - part.topLeft();
    if (wider == crop)
        return DecodeFrameInto(first, shape, crop, &image, offset, crop.size()) ? image : QImage();
    QImage decoded(wider.size(), FormatOf(shape));
    if (decoded.isNull() || !DecodeFrameInto(first, shape, wider, &decoded, QPoint(0, 0), wider.size()))
        return {};
    const QPoint skip = crop.topLeft() - wider.topLeft();
    for (int y = 0; y < crop.height(); ++y)
        std::memcpy(image.scanLine(offset.y() + y) + qsizetype(offset.x()) * 4,
                    decoded.constScanLine(skip.y() + y) + qsizetype(skip.x()) * 4, size_t(crop.width()) * 4);
    return image;
}
