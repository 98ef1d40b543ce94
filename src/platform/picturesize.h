#pragma once
// The size a picture is shown at within a box, and the most a picture may declare,
// shared by every layer that reads pictures (platform/imagebytes.h).
#include <QSize>
#include <Qt>
#include <QtGlobal>

// The most pixels a raster picture (JPEG, PNG, GIF, BMP, TIFF, WebP, ICO, whatever
// Qt's readers take) may declare: a picture whose header declares more is refused as
// one that does not decode, before anything is allocated or decoded. What cameras
// and scanners make: the largest phone photo is 16384 x 12288 (201.3 M pixels; the
// 200 M pixel sensors write 16320 x 12240, 199.7 M), medium-format cameras 100 to 151
// M (14204 x 10652), a full-frame camera's pixel-shift composite 241 M (19008 x
// 12672); a scanner's A4 page at 1200 dpi is 9921 x 14031 (139 M), its A3 page at
// 1100 dpi 12862 x 18189 (234 M). 2^28 (268 M) takes all of these; an A3 page at
// 1200 dpi (14031 x 19843, 278 M) is past it (scanned at 1150 dpi or less it is
// within), as are stitched gigapixel panoramas and a medium-format camera's 400 M
// pixel-shift composite. A file declaring several G pixels while holding a few MB
// (zero rows, random entropy bytes) costs seconds to decode for what it holds;
// within this ceiling a decode costs no more than the largest phone photo's does.
inline constexpr qint64 kMostPicturePixels = qint64(1) << 28;
// The longest side a raster picture may declare: 65535, the most a JPEG's header
// holds, and so the longest panorama a camera or a stitcher writes as a JPEG (a
// phone's panorama is some 10,000 to 30,000 pixels long), and a scanner's strip of
// 1.38 m at 1200 dpi. Thin pictures cost for each of their rows besides their pixels:
// a PNG 10 pixels wide and 16,777,216 rows high (168 M pixels) would cost seconds.
inline constexpr int kMostPictureSide = 65535;

// Whether a picture of size own (as stored or upright: the bounds are the same
// across) is within the ceiling; an invalid size is not.
inline bool WithinPictureCeiling(QSize own)
{
    return own.isValid() && own.width() <= kMostPictureSide && own.height() <= kMostPictureSide &&
           qint64(own.width()) * own.height() <= kMostPicturePixels;
}

// The size a picture of size own takes when shown within shown: its own size when it
// fits, else smaller (IgnoreAspectRatio: each side bounded on its own;
// KeepAspectRatio: scaled to fit), never below 1 x 1. An invalid shown keeps own.
inline QSize SizeWithin(QSize own, QSize shown, Qt::AspectRatioMode mode)
{
    if (!own.isValid() || !shown.isValid() || (own.width() <= shown.width() && own.height() <= shown.height()))
        return own;
    const QSize within = mode == Qt::IgnoreAspectRatio ? own.boundedTo(shown) : own.scaled(shown, mode);
    return within.expandedTo(QSize(1, 1));
}
