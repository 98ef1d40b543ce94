#pragma once
// Platform's own: a walk over the structure of the pictures Qt's readers decode whole
// (GIF, BMP, TIFF, ICO) or at a reduced DCT size (JPEG), made under the one decoder
// (DecodePictureBytes) before any reader trusts a length the bytes declare. Nothing
// outside platform includes this.
#include <QByteArray>
#include <QSize>
#include <QtGlobal>
#include <limits>

// The kinds the decoder treats apart.
enum class PictureKind { Other, Jpeg, Gif, Bmp, Tiff, Ico };

// What the walk found.
struct PictureScan {
    PictureKind kind = PictureKind::Other;
    // False when a length, offset or size the picture declares is past its bytes or
    // inconsistent with them: no reader is given such bytes.
    bool sound = true;
    // The size the header declares as stored (before any orientation); invalid when
    // the walk does not know it (PictureKind::Other).
    QSize own;
    // Bytes the reader holds besides the picture it makes while decoding it whole (a
    // GIF's frame kept for the next one, a TIFF strip), as far as the header tells.
    qint64 readerBytes = 0;
    // The fewest pixels a picture of this kind can hold in each bit of its bytes, 0
    // when there is no such bound: 64 for a Huffman-coded JPEG (one whose frame
    // header the walk did not find taken as one), more for an arithmetic-coded one
    // (see ScanJpeg). A size the reader reads past that bound is refused.
    qint64 pixelsPerBit = 0;
};

// Whether a picture the walk found sound holds what a header declaring own says,
// as far as the walk can tell.
inline bool HoldsDeclaredSize(const PictureScan& scan, QSize own, qint64 bytes)
{
    return scan.pixelsPerBit == 0 || !own.isValid() ||
           qint64(own.width()) * own.height() / scan.pixelsPerBit <= bytes * 8;
}

// The work a JPEG of that many bytes may cost, in blocks visited: libjpeg visits
// every 8 x 8 block of a component in each scan that holds the component (a decode
// counts the pixels it hands over as well, see jpegrows.cpp). A first share is taken whatever
// the bytes, the rest in proportion to them, so a small file declaring a large
// picture, or one made of many scans, is refused or stopped within what a file of
// its bytes may cost: a file of a megabyte at most 12.6 M blocks, about half a
// second of one core at the most costly (progressive scans of one coefficient each).
// Measured with photos written by libjpeg from 4000 x 3000 to 16384 x 12288:
// camera-like noise takes 0.15-0.2 visits a byte in one scan and about 1 in ten
// (progressive), eight times within the bound. Very smooth content scaled up from
// 320 x 240 takes up to 2.1 in one scan and 8.2 in ten; arithmetic-coded, which
// spends fewer bytes on it, 10.4 at 200 M pixels, which is refused (6.7 at 48 M
// pixels is not). A picture of one flat colour takes up to 83 (a 1000 x 750 one in
// 212 bytes), which the first share covers up to tens of millions of pixels.
constexpr qint64 kJpegWorkWhateverTheBytes = qint64(1) << 22;
constexpr qint64 kJpegWorkPerByte = 8;
inline qint64 JpegWorkAllowed(qint64 bytes)
{
    return kJpegWorkWhateverTheBytes + kJpegWorkPerByte * bytes;
}

// a * b for sizes that are not negative, held at the largest qint64 a quarter can
// take (so that a few such sums and conversions to pixels of four bytes stay exact
// or past every bound) when the product would pass it.
inline qint64 SaturatedProduct(qint64 a, qint64 b)
{
    constexpr qint64 kMost = std::numeric_limits<qint64>::max() / 4;
    qint64 product = 0;
    if (a < 0 || b < 0 || __builtin_mul_overflow(a, b, &product) || product > kMost)
        return kMost;
    return product;
}

// The kind of picture a reader's format name (lower case: "gif", "bmp", ...) names.
PictureKind PictureKindOf(const QByteArray& format);
// Walks the headers of a GIF, BMP, TIFF, ICO or JPEG (format: the name of the reader
// that took the bytes) without decoding any pixels; other kinds are sound as far as
// this walk goes. Reads the headers, the data block lengths of a GIF's first frame,
// one TIFF directory with its strip tables and a JPEG's segments up to its frame
// header: nothing the size of the pixels. MNG is never sound.
PictureScan ScanPictureStructure(const QByteArray& bytes, const QByteArray& format);
