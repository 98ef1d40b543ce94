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
    // The most pixels a picture of this kind can code in each bit of its bytes, 0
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

// The work a JPEG decode may cost, in blocks visited: libjpeg visits every 8 x 8 block
// of a component in each scan that holds the component (a decode counts the pixels it
// hands over as well, see jpegrows.cpp).
//
// A Huffman-coded picture (what cameras, phones, scanners and image editors write) may
// make the passes over its blocks that real scan scripts make, with margin, and as
// many more visits as its bytes can code. A baseline picture makes one pass.
// libjpeg's progressive script visits a luminance block six times and a chrominance
// block four; optimisers that search a script (the AC band split in two, successive
// approximation down from bit 3, a DC scan for each component) up to about eight;
// editors write three to five scans in all. Twice the most is allowed. Beyond these,
// a scan that codes anything in each block it visits spends at least a bit on each (a
// Huffman code is at least a bit long), so such scans visit at most eight blocks a
// byte of the file; only a scan that passes over blocks in end-of-band runs visits
// them for (almost) no bytes, and those are what the passes allow. So the work of a
// picture of many scans that code nothing, each over every block, is stopped past
// sixteen passes, whatever its bytes.
constexpr qint64 kJpegPassesOverBlocks = 16;
constexpr qint64 kJpegWorkPerByte = 8;
inline qint64 HuffmanJpegWorkAllowed(qint64 blocks, qint64 bytes)
{
    return kJpegPassesOverBlocks * blocks + kJpegWorkPerByte * bytes;
}

// An arithmetic-coded picture (which no camera, phone or editor writes) is held to
// the work its bytes may cost: a first share whatever the bytes, the rest in
// proportion to them, so that a small file declaring a large picture, or one made of
// many scans, is refused or stopped within what a file of its bytes may cost: a file
// of a megabyte at most 12.6 M blocks, about half a second of one core at the most
// costly (progressive scans of one coefficient each). Arithmetic coding spends so few
// bits on a well-predicted block (see ScanJpeg) that its bytes bound nothing a decode
// would notice.
constexpr qint64 kJpegWorkWhateverTheBytes = qint64(1) << 22;
inline qint64 ArithmeticJpegWorkAllowed(qint64 bytes)
{
    return kJpegWorkWhateverTheBytes + kJpegWorkPerByte * bytes;
}

// The fewest bytes a Huffman-coded JPEG of that many blocks (over every component,
// each component's own blocks, without the padding of whole MCUs) may hold: every
// block costs at least a bit in the first scan that holds its DC coefficient, its
// DC difference being coded there by a Huffman code of at least a bit, whatever the
// block holds (a baseline picture spends a second one on ending its AC band). Flat,
// dark or paper-white content written by libjpeg spends two bits a block or more
// (its progressive script refines every DC coefficient by a bit); an optimiser that
// writes no refinement, one.
inline bool HuffmanJpegHoldsBlocks(qint64 blocks, qint64 bytes)
{
    return blocks <= 8 * bytes;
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
