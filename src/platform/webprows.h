#pragma once
// Platform's own: WebP pictures decoded by libwebp straight at the size shown (its
// own scaling) or as a part (its own cropping), under the one decoder
// (DecodePictureBytes). Nothing outside platform includes this.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QtGlobal>

// What a WebP's header tells of the picture the card shows: its canvas, and the
// first frame (an animation shows its first frame, over a transparent canvas; a still
// picture is a frame covering its canvas) with the kind of its coding. Read from the
// chunk headers alone (libwebp's demuxer and header parser), nothing decoded.
struct WebpShape {
    bool valid = false;
    QSize canvas;
    QRect frame; // within the canvas
    bool lossless = false;
    // A lossless frame's pixels as its decoder holds them: a frame of a palette of
    // up to 16 colours packs 2, 4 or 8 of them into one (its first transform tells).
    int packedWidth = 0;
    bool alpha = false; // the frame has an alpha channel (or the canvas shows around it)
    bool animated = false;
};
WebpShape ReadWebpShape(const QByteArray& bytes);

// The memory DecodeWebp(bytes, at) holds, its result included, in pixels of four
// bytes, from what libwebp allocates for the first frame's kind: a lossy frame a few
// rows of macroblocks (with alpha, the whole alpha plane and its lossless decode); a
// lossless frame the whole frame at four bytes a pixel (packed, of a small palette)
// and its transforms' images,
// whatever the size shown. 0 when the shape does not read.
qint64 WebpRoom(const WebpShape& shape, QSize at);
// The memory DecodeWebpPart(bytes, part) holds, in pixels of four bytes.
qint64 WebpPartRoom(const WebpShape& shape, QRect part);

// The first frame, over its canvas, at exactly at (no larger than the canvas):
// libwebp scales it while decoding (an area average of its rows), so the whole
// picture is never held at its own size (a lossless frame's own buffer apart).
// Format_ARGB32_Premultiplied with alpha, else Format_RGB32. Null when the bytes do
// not decode.
QImage DecodeWebp(const QByteArray& bytes, const WebpShape& shape, QSize at);
// The part of the picture within part (cut to the canvas) at its own size, every
// pixel as DecodeWebp at the canvas's size has it: libwebp crops while decoding and
// reads a lossy frame's rows only down to the part's bottom. Null when part does not
// meet the canvas or the bytes do not decode.
QImage DecodeWebpPart(const QByteArray& bytes, const WebpShape& shape, QRect part);
