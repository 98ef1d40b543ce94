#pragma once
// The one decoder of picture files. Everything that turns the bytes of a picture
// from outside (files, pictures the user picks, project files, database fields) into
// pixels goes through DecodePictureBytes: thumbnails, picture elements and the card
// renderer alike, so a picture that shows as a thumbnail can be placed on a card.
// Only bytes the program itself has just encoded take the fast path,
// ImageFromOwnBytes (platform/imagebytes.h). It reads PNG (libpng) and JPEG
// (libjpeg-turbo) row by row, what else Qt's image readers read (BMP, GIF, TIFF, ...),
// and EMF and SVG, which a child process (bin/emfdecode) draws under limits: a crash,
// a hang or a limit there is a picture that does not decode. Several children draw at
// once, each asker served in turn; a drawing asked under a DecodeWanted
// (decodewanted.h) that is dropped is not drawn, its child killed at once. An SVG is drawn from its
// own bytes alone (no file, device or address it names is opened) and its size is
// read from its root element, never by Qt's SVG reader in the program.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include "platform/picturesize.h"
#include "platform/programstate.h"

// The picture the bytes hold as a 32-bit image, upright (its EXIF orientation, which
// JPEG and TIFF carry, applied; the bytes stay as stored): RGB32, ARGB32 and
// premultiplied pictures keep their format, every other one (palette, 16-bit, EMF)
// becomes ARGB32. A null image when the bytes do not decode, when our walk over their
// structure finds a length or size past what they hold (GIF, BMP, TIFF, ICO), or when
// the pixels their reader would hold alone pass the decode budget; a raster picture
// whose header declares more than the ceiling (WithinPictureCeiling,
// platform/picturesize.h) is refused before anything is allocated. Decodes on any
// thread; together they hold at most the budget's pixels, a decode waiting for room.
// A decode holding room waits for nothing else (a drawing takes its room only once its
// child has a place): it scales, converts and turns its picture on its own thread,
// never handing pieces to a thread pool.
// format receives the format name in lower case ("png", "jpeg", "bmp", "gif",
// "tiff", "emf", ...), empty on failure.
QImage DecodePictureBytes(const QByteArray& bytes, QByteArray* format = nullptr);
// The same decoded at the size the upright picture is shown: within shown as
// SizeWithin says (its own size when it fits; never larger). PNG is read row by row
// and JPEG at a reduced DCT size row by row, so a small file declaring a huge picture
// costs only what is shown (a progressive JPEG also holds those of its coefficients
// the size shown reads); TIFF a strip (or a row of tiles) at a time by libtiff, WebP
// scaled by libwebp as it decodes (an animation's first frame, over its canvas; a
// lossless one holds its whole frame), an ICO's PNG entry by the PNG row reader; the
// other kinds are decoded whole in the budget's room. Decoded
// smaller, the picture looks as the whole picture smoothly scaled to that size
// (alpha applied once): Format_ARGB32_Premultiplied, or RGB32 when opaque.
QImage DecodePictureBytes(const QByteArray& bytes, QSize shown, Qt::AspectRatioMode mode, QByteArray* format = nullptr);
// The part of the upright picture within part (in the picture's own pixels, cut to
// it), at its own size: the same pixels as that part of DecodePictureBytes(bytes),
// for a picture of which only a part shows. A JPEG decodes only the rows down to the
// part's bottom, and of them only libjpeg's blocks that hold the part, at its full
// DCT size, the orientation applied to the part alone; a PNG reads its rows down to
// the part's bottom one at a time, keeping only the part's columns (an interlaced one
// reads its earlier passes whole), so its room is the part and a few rows; a TIFF
// reads only the strips that hold the part, a WebP is cropped to it by libwebp, an
// ICO's PNG entry read as a PNG; the other kinds are decoded whole in the budget's
// room and cut. A null image when the bytes
// do not decode or part does not meet the picture.
QImage DecodePicturePart(const QByteArray& bytes, QRect part, QByteArray* format = nullptr);
// How many decodes (DecodePictureBytes, DecodePicturePart) were asked on the
// application's thread, the window thread, since the program started: what the
// windows show is decoded on the pool, so a paint adds none (tests, benchmarks).
qint64 PicturesDecodedOnWindowThread();
// How many pictures were weighed from their header (DecodedPictureSize) on the window
// thread since the program started (tests).
qint64 PictureSizesReadOnWindowThread();
// The size DecodePictureBytes(bytes, shown, mode) gives, read from the header alone,
// upright (an EMF, drawn by the child, counts as its largest picture); invalid when
// the header does not read, declares more than the ceiling (WithinPictureCeiling,
// platform/picturesize.h) or the walk over the structure refuses it. Lets a caller
// weigh a picture before decoding it.
QSize DecodedPictureSize(const QByteArray& bytes, QSize shown, Qt::AspectRatioMode mode);
// Size of the picture as its header declares it, upright (a picture whose EXIF
// orientation turns it by a quarter gives its sides swapped), without decoding its
// pixels and without copying the bytes (an SVG's from its root element alone, see
// SvgRootSize); invalid when no reader (of that format, when one is named: "png",
// "jpeg", "bmp", ...) takes them. The size as declared, even past the ceiling (for
// telling a picture's bytes apart); DecodedPictureSize weighs what decodes.
QSize ImageHeaderSize(const QByteArray& bytes, const char* format = nullptr);
// Whether the bytes hold a picture the child draws (EMF): its size is known only once
// drawn, and DecodedPictureSize gives the largest it may be.
bool IsDrawnPicture(const QByteArray& bytes);

// The picture drawn onto opaque white (Format_RGB32), smoothly scaled to size; an
// invalid size keeps the picture's own. A null picture gives a null image.
QImage FlattenOnWhite(const QImage& picture, QSize size = QSize());

// The EMF decoder child: the program run (empty: emfdecode beside the executable)
// and how long it may take before it is killed (0: the decoder's own limit).
struct EmfDecoderChild {
    QString program;
    int waitMilliseconds = 0;
};
// The child EMF decodes run, installed by tests; the program state reset brings back
// the real decoder (InstalledHook).
InstalledHook<EmfDecoderChild>& EmfDecoderChildHook();
