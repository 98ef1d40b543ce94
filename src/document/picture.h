#pragma once
// Picture preparation for card elements: building picture elements from picture
// bytes, baking opacity and rotation into the prepared picture, and JPEG thumbnails.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

#include "document/element.h"

struct ArgbParts {
    uint8_t A = 0;
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
};

// Splits a 0xAARRGGBB pixel into its four channels.
ArgbParts SplitArgb(uint32_t argb);

// The largest turned picture the program makes in memory (32-bit pixels): twice
// what the picture reader decodes at most, so any picture it reads turns by any
// angle, while a thin strip turned upright (a canvas of about width * width /
// height by width) is refused before anything is allocated.
inline constexpr qint64 kLargestPictureBytes = qint64(256) << 20;

// The canvas a picture of that size turned by degrees (clockwise) is drawn on: it
// holds the turned picture and has the picture's own aspect ratio. Invalid when the
// picture is empty or the canvas would hold more than kLargestPictureBytes.
QSize RotatedCanvasSize(const QSize& picture, int degrees);

// A prepared picture holds no more pixels than its box needs where it is drawn
// finest: a printer of 600 dots an inch on the card's 254 pixels an inch, so at most
// this many pixels a box unit on each side (the box's side times 12 / 5, rounded up).
inline constexpr int kPreparedPixelsPerUnitTimes5 = 12;

// The sizes a picture's preparation for a box works at.
struct PreparedSizes {
    QSize own;    // the picture's own (upright) size
    QSize source; // the size the picture is decoded at: its own, or smaller
    QSize canvas; // the prepared picture's size: the source's, or the turned canvas
                  // (invalid when that is over kLargestPictureBytes)
    double scale = 1; // source and canvas against the picture's own size and canvas
};
// For a picture of its own size own turned by degrees (0: not turned) and drawn in a
// box of that size (a side turned inside out counts as its extent): the picture's own
// size and canvas (RotatedCanvasSize) when that canvas is at most
// kPreparedPixelsPerUnitTimes5 / 5 times the box a side, or when the box has no area;
// otherwise both scaled by one factor, so the canvas keeps its shape and is as large
// as that allows. Empty sizes when own is empty.
PreparedSizes PreparedPictureSizes(QSize own, int degrees, QSize box);
// The size of the prepared picture made for element in its box now, from the header
// of its Data: invalid when that tells no size (the picture is then prepared whole).
QSize PreparedCanvasFor(const CardElement& element);
// Whether a prepared picture of size made holds as many pixels a side as one made
// now (of size wanted, PreparedCanvasFor) would: it then serves the box as well. An
// invalid wanted is served by any picture.
bool PreparedSizeCovers(QSize made, QSize wanted);

// Whether element is a picture whose prepared picture differs from its Data: an
// Opacity below 100 or a Rotation that is not a whole number of turns. A plain
// picture carries no prepared picture and is drawn from its Data.
bool HasPictureEffect(const CardElement& element);
// The prepared picture of an element: its Data with Opacity (percent, clamped to
// 0..100) and Rotation (degrees clockwise) applied, as PNG, at the size
// PreparedPictureSizes gives for its box. Empty for a plain picture
// (HasPictureEffect), when Data is not a picture (texts and shapes) or when the
// turned picture would be over the bound; the element then draws from Data, or as an
// undecodable picture does.
QByteArray PreparePicture(const CardElement& element);
// The size the preparation of data for a box decodes its picture at
// (PreparedPictureSizes from the header): invalid when the header tells no size, and
// the picture is then decoded whole.
QSize PreparationSourceSize(const QByteArray& data, int rotation, QSize box);
// The picture of data decoded as its preparation for a box decodes it: at
// PreparationSourceSize (straight at that size, never whole when it is smaller), or
// whole. Null when data is no picture.
QImage DecodePreparationSource(const QByteArray& data, int rotation, QSize box);
// Pixels a preparation shares with its caller.
struct PreparationPixels {
    // The picture of data as DecodePreparationSource gives it for the same box and
    // this rotation, or for one whose source is larger (no turn: the largest any
    // turn needs), when the caller has it (the steps of a slider share one): taken
    // instead of decoding data, smoothly scaled to the size wanted.
    QImage source;
    // Receives the prepared picture's pixels before its fade: the turned canvas, or
    // the source when it is not turned (null with an empty result).
    QImage unfaded;
};
// The same from the three inputs and the box (the element's Rect width and height;
// 0 x 0 for the whole picture) alone, for any thread: stillWanted (when given) is asked between the steps, and the
// work ends with an empty result once it says no. Plain inputs are prepared as well
// (callers decide what needs a prepared picture). pixels (when given) shares the
// decoded picture and hands back the prepared one's.
QByteArray PreparePictureBytes(const QByteArray& data, int opacity, int rotation, QSize box,
                               const std::function<bool()>& stillWanted = {}, PreparationPixels* pixels = nullptr);
// The prepared picture at size at, as its PNG decoded at that size gives it up to
// rounding, made from the pixels PreparePictureBytes handed back: smoothly scaled
// and faded to opacity percent, premultiplied. Null when unfaded is.
QImage PreparedPictureAt(const QImage& unfaded, int opacity, QSize at);
// Brings ProcessedPicture of element index (1-based) of gElements in line with its
// inputs, on this thread: made for a picture with an effect, emptied otherwise. An
// index outside 1..count does nothing.
void ApplyPictureEffects(int index);

// Completes element as a picture element from pictureBytes (any format the picture
// decoder reads, EMF included): Kind "图像", Data the bytes, Content the format name
// ("bmp", "jpg", "gif", "tiff", "png" or empty) or tag when it is QR or barcode
// element data (IsQrElementData, IsBarcodeElementData), Rect {0, 0, width, height} and FontName
// "width;height". Other members keep their values. copyOut receives a copy of the
// completed element. The format and the upright size come from the header (an EMF,
// whose size is known only once drawn, is decoded): the pixels are not decoded here,
// so whether they decode is learnt where the picture is first drawn
// (PictureDrawsInItsBox). Returns false and leaves element untouched when the header
// does not read as a picture.
bool BuildPictureElement(CardElement& element, const QByteArray& pictureBytes, const QString& tag,
                         CardElement* copyOut = nullptr);
// Whether a picture element's picture (Data, whatever its prepared picture) decodes
// at the size of its box: decoded there through the drawing cache (SharedPicture), so
// the drawing that shows it next decodes nothing. For a picture just built, before
// it is placed.
bool PictureDrawsInItsBox(const CardElement& element);
// The same when the picture is shown at most shown in size: the bytes are decoded
// once, straight to that size (which checks them), and the picture's own size is
// read from its header.
bool BuildPictureElement(CardElement& element, const QByteArray& pictureBytes, const QString& tag, QSize shown);

// The picture scaled to fit maxWidth x maxHeight (enlarged when smaller), on opaque
// white, as JPEG bytes of the encoder's default quality. The factor is the larger of
// width / maxWidth and height / maxHeight and each side is truncated, so the result
// always fits the box. Empty when the bytes are not a picture or the box is empty.
QByteArray MakeJpegThumbnail(const QByteArray& sourcePicture, int maxWidth, int maxHeight);
// The same from a picture already in memory.
QByteArray MakeJpegThumbnail(const QImage& source, int maxWidth, int maxHeight);
// The same from one file to another; the destination may be the source, which is
// then replaced. False (destination untouched) when nothing could be made or written.
bool MakeJpegThumbnail(const QString& sourcePath, const QString& destinationPath, int maxWidth, int maxHeight);
