#pragma once
// Platform's own: TIFF pictures read by libtiff a strip (or a row of tiles) at a time
// under the one decoder (DecodePictureBytes), straight to the size shown. Nothing
// outside platform includes this.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <memory>

// A TIFF's first directory opened by libtiff over the bytes in memory (mapped, never
// copied), its pixels read through libtiff's RGBA interface (every photometric,
// depth and layout it takes: grey, palette, RGB, CMYK, YCbCr, 1 to 16 bits, alpha
// associated or not, strips or tiles) one band at a time: a strip's rows, or a row of
// tiles. Each band is area-averaged into the result (as PNG rows are), so what a
// decode holds is one band and the result, never the whole picture. No orientation
// is applied: the picture comes as stored.
class TiffRows {
public:
    explicit TiffRows(const QByteArray& bytes);
    ~TiffRows();
    TiffRows(const TiffRows&) = delete;
    TiffRows& operator=(const TiffRows&) = delete;

    // Whether libtiff read the directory and its RGBA interface takes the picture
    // (it does not take floating-point samples, for one).
    bool Valid() const;
    // The size the directory declares, as stored.
    QSize Own() const;
    // The memory Decode(at) holds, its result included, in pixels of four bytes: the
    // band libtiff decodes into (a strip or a row of tiles, as the file lays them out),
    // its RGBA rows, the average's sums and the result.
    qint64 Room(QSize at) const;
    // The picture at exactly at (no larger than Own()): at its own size every pixel as
    // libtiff's RGBA interface reads it, Format_ARGB32_Premultiplied with alpha, else
    // Format_ARGB32; smaller, an area average of every pixel, Format_RGB32 when opaque.
    // Null when a band does not decode. Once only.
    QImage Decode(QSize at);
    // The memory DecodePart(part) holds, in pixels of four bytes.
    qint64 PartRoom(QRect part) const;
    // The part (cut to Own(), as stored) at its own size, every pixel as Decode(Own())
    // has it: only the bands that hold its rows are read. Null as Decode. Once only.
    QImage DecodePart(QRect part);

    struct State;

private:
    std::unique_ptr<State> state_;
};
