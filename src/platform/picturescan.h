#pragma once
// Platform's own: a walk over the structure of the pictures Qt's readers decode whole
// (GIF, BMP, TIFF, ICO) or at a reduced DCT size (JPEG), made under the one decoder
// (DecodePictureBytes) before any reader trusts a length the bytes declare. Nothing
// outside platform includes this.
#include <QByteArray>
#include <QSize>
#include <QtGlobal>
#include <limits>

#include "platform/jpegrows.h"

// The kinds the decoder treats apart.
enum class PictureKind { Other, Jpeg, Gif, Bmp, Tiff, Ico };

// What the walk found.
struct PictureScan {
    PictureKind kind = PictureKind::Other;
    // False when a length, offset or size the picture declares is past its bytes or
    // inconsistent with them, or (a JPEG) its scans could not code its blocks or would
    // cost more work than its data allows: no reader is given such bytes.
    bool sound = true;
    // The size the header declares as stored (before any orientation); invalid when
    // the walk does not know it (PictureKind::Other).
    QSize own;
    // Bytes the reader holds besides the picture it makes while decoding it whole (a
    // GIF's frame kept for the next one, a TIFF strip), as far as the header tells.
    qint64 readerBytes = 0;
    // The most pixels a picture of this kind can code in each bit of its data, 0
    // when there is no such bound: 64 for a Huffman-coded JPEG, more for an
    // arithmetic-coded one (see picturescan.cpp). A size the reader reads past that
    // bound is refused.
    qint64 pixelsPerBit = 0;
    // The bytes that bound pixelsPerBit: a JPEG's entropy-coded data.
    qint64 codingBytes = 0;
    // What a JPEG's decode may cost, as the walk derived it from its scans.
    JpegCost jpegCost;
};

// Whether a picture the walk found sound holds what a header declaring own says,
// as far as the walk can tell.
inline bool HoldsDeclaredSize(const PictureScan& scan, QSize own)
{
    return scan.pixelsPerBit == 0 || !own.isValid() ||
           qint64(own.width()) * own.height() / scan.pixelsPerBit <= scan.codingBytes * 8;
}

// ---- What a JPEG's coding must spend on its blocks, and what its decode may cost.
//
// Huffman coding (what cameras, phones, scanners and image editors write).
//
// Every block costs at least a bit in the first scan that holds its DC coefficient:
// its DC difference is coded there by a Huffman code of at least a bit, whatever the
// block holds (a baseline picture spends a second one on ending its AC band). So a
// picture's entropy-coded data holds at least an eighth of a byte for each of its
// blocks (over every component, each component's own blocks, without the padding of
// whole MCUs). Flat, dark or paper-white content written by libjpeg spends two bits a
// block or more (its progressive script refines every DC coefficient by a bit); an
// optimiser that writes no refinement, one.
inline bool HuffmanJpegHoldsBlocks(qint64 blocks, qint64 dataBytes)
{
    return blocks <= 8 * dataBytes;
}

// The work of a Huffman-coded decode, in blocks visited: libjpeg visits every 8 x 8
// block of a component in each scan that holds the component (a decode counts the
// pixels it hands over as well, see jpegrows.cpp). It may make the passes over its
// blocks that real scan scripts make, with margin, and as many more visits as its
// data can code. A baseline picture makes one pass. libjpeg's progressive script
// visits a luminance block six times and a chrominance block four; optimisers that
// search a script (the AC band split in two, successive approximation down from bit
// 3, a DC scan for each component) up to about eight; editors write three to five
// scans in all. Twice the most is allowed. Beyond these, a scan that codes anything in
// each block it visits spends at least a bit on each (a Huffman code is at least a bit
// long), so such scans visit at most eight blocks a byte of data; only a scan that
// passes over blocks in end-of-band runs visits them for (almost) no bytes, and those
// are what the passes allow. The walk sees every scan: a script of many scans that
// code nothing, each over every block, is refused before a byte is decoded. Where a
// scan's data ends before its blocks do (a file cut short), libjpeg leaves the rest of
// its blocks as they are and decodes nothing more from it.
constexpr qint64 kJpegPassesOverBlocks = 16;
constexpr qint64 kJpegWorkPerByte = 8;
inline qint64 HuffmanJpegWorkAllowed(qint64 blocks, qint64 dataBytes)
{
    return kJpegPassesOverBlocks * blocks + kJpegWorkPerByte * dataBytes;
}

// Arithmetic coding (which no camera, phone or editor writes, but libjpeg's tools do).
//
// Its bytes bound next to nothing: the QM coder spends a fraction of a bit on a
// decision it predicts well, and where a scan's data ends before its blocks do, the
// coding's convention supplies zero bits, from which the decoder goes on decoding
// (a real encoder leaves out the zero bytes that end its data, so whole scans of a
// real progressive picture, and the flat bottom of a real photo, are decoded from
// them). Its work is therefore counted in what decoding its blocks costs (see
// kArithmeticVisitWork in jpegrows.h, about 15 ns of one core a unit), and held
// past the end of a scan's data to what a real picture's flat continuation costs.
// Measured on photos, smooth, soft, night, paper and flat-bottomed pictures of 12 and
// 48 M pixels written by libjpeg's tools (4:2:0 and 4:4:4, quality 75 and 92,
// baseline and progressive): at most 70 units a byte of data, and 35 M units for the
// smoothest 48 M pixel picture (0.5 MB), 20 M for one of 0.2 MB. A decode may do a
// first share whatever its data (about 0.4 s of the costliest blocks), and 32 units a
// byte more.
constexpr qint64 kArithmeticWorkWhateverTheData = 24LL * 1000 * 1000;
constexpr qint64 kArithmeticWorkPerByte = 32;
inline qint64 ArithmeticJpegWorkAllowed(qint64 dataBytes)
{
    return kArithmeticWorkWhateverTheData + kArithmeticWorkPerByte * dataBytes;
}

// An arithmetic-coded picture of more than one scan (progressive, or its components
// in scans of their own) has libjpeg keep the coefficients of every block, 128 bytes
// each, for the whole decode. It may keep a first share of 2^18 blocks (32 MiB)
// whatever its data, and 16 blocks a byte of data besides: the real pictures measured
// above kept at most 5.4 blocks a byte (the smoothest, 48 M pixels of 4:2:0 in
// 0.21 MB). A Huffman-coded picture keeps what the decode budget holds: its blocks are
// bounded by its data (HuffmanJpegHoldsBlocks).
constexpr qint64 kKeptBlocksWhateverTheData = qint64(1) << 18;
constexpr qint64 kKeptBlocksPerByte = 16;
inline qint64 MostKeptArithmeticBlocks(qint64 dataBytes)
{
    return kKeptBlocksWhateverTheData + kKeptBlocksPerByte * dataBytes;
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
