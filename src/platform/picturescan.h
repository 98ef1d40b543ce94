#pragma once
// Platform's own: a walk over the structure of the pictures Qt's readers decode whole
// (GIF, BMP, ICO), libtiff and libwebp read at the size shown (TIFF, WebP) or libjpeg
// at a reduced DCT size (JPEG), made under the one decoder
// (DecodePictureBytes) before any reader trusts a length the bytes declare. Nothing
// outside platform includes this.
#include <QByteArray>
#include <QSize>
#include <QtGlobal>
#include <limits>

#include "platform/jpegrows.h"
#include "platform/picturesize.h"

// The kinds the decoder treats apart.
enum class PictureKind { Other, Jpeg, Gif, Bmp, Tiff, Ico, Webp };

// What the walk found.
struct PictureScan {
    PictureKind kind = PictureKind::Other;
    // False when a length, offset or size the picture declares is past its bytes or
    // inconsistent with them, or past the ceiling on what a picture may declare
    // (WithinPictureCeiling), or (a JPEG) its scans could not code its blocks or would
    // cost more work than its coding allows: no reader is given such bytes.
    bool sound = true;
    // The size the header declares as stored (before any orientation); invalid when
    // the walk does not know it (PictureKind::Other).
    QSize own;
    // Bytes the reader holds besides the picture it makes while decoding it whole (a
    // GIF's frame kept for the next one, a TIFF strip), as far as the header tells.
    qint64 readerBytes = 0;
    // What a JPEG's decode may cost, as the walk derived it from its scans.
    JpegCost jpegCost;
    // An ICO whose first entry is a PNG: where that PNG lies in the bytes (own is
    // then the size its IHDR declares, whatever the directory says).
    qint64 icoPngAt = -1;
    qint64 icoPngSize = 0;
};

// ---- What a JPEG's coding must spend on its blocks, and what its decode may cost.
//
// The ceiling on what a picture may declare (WithinPictureCeiling, platform/
// picturesize.h) bounds its blocks: 12.6 M at the most (2^28 pixels of 4:4:4), 6.3 M
// of 4:2:0, as against the 4.7 M of the largest phone photo. What a decode may cost
// is derived from those blocks and the passes its scans make over them, and from the
// data its scans hold only where that data is what codes the work: whatever the box,
// the outcome is the picture's.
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
// optimiser that writes no refinement, one. A lower bound of the coding, it refuses
// no real file; within the ceiling it still refuses a small file declaring a picture
// of millions of blocks (25344 x 1279 in 63 bytes) before libjpeg allocates its rows
// or, progressive, keeps (and zeroes) up to 600 MB of coefficients for nothing.
inline bool HuffmanJpegHoldsBlocks(qint64 blocks, qint64 dataBytes)
{
    return blocks <= 8 * dataBytes;
}

// The passes over its blocks a JPEG's scans may make: libjpeg visits every 8 x 8 block
// of a component in each scan that holds the component. Real scan scripts: a
// baseline picture makes one pass; libjpeg's progressive script visits a luminance
// block six times and a chrominance block four (5.3 passes over a 4:2:0 picture's
// blocks); optimisers that search a script (the AC band split in two, successive
// approximation down from bit 3, a DC scan for each component) up to about eight;
// editors write three to five scans in all. Twice the most is allowed.
constexpr qint64 kJpegPassesOverBlocks = 16;

// The work of a Huffman-coded decode, in blocks visited (a decode counts only the
// blocks its scans visit, never the pixels it hands over, which are the box's, see
// jpegrows.cpp). It may make kJpegPassesOverBlocks passes, and as many more visits as
// its data can code: a scan that codes anything in each block it visits spends at
// least a bit on each (a Huffman code is at least a bit long), so such scans visit at
// most eight blocks a byte of data; only a scan that passes over blocks in end-of-band
// runs visits them for (almost) no bytes, and those are what the passes allow. The
// walk sees every scan: a script of many scans that code nothing, each over every
// block, is refused before a byte is decoded. Where a scan's data ends before its
// blocks do (a file cut short), libjpeg leaves the rest of its blocks as they are and
// decodes nothing more from it.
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
// kArithmeticVisitWork in jpegrows.h), and held past the end of a scan's data to what
// a real picture's flat continuation costs (kArithmeticPastDataWorkPerVisit).
//
// Its scans may make kJpegPassesOverBlocks passes over its blocks, besides a first
// share of visits whatever its blocks (a script of a scan for each coefficient's
// bits over a small picture, some 6 M visits). Each visit may cost what a flat
// continuation costs (kArithmeticPastDataWorkPerVisit, the visit's own work within
// it), and what its data codes besides: measured on 139 pictures written by libjpeg
// (night, smooth, photo and document content; quality 50, 75 and 92; 4:2:0, 4:2:2
// and 4:4:4; baseline and progressive; 12 and 48 M pixels), the coefficients decoded
// came to at most 31 a byte of data (smooth content of quality 50: 32 blocks a byte,
// one coefficient each), the work to at most 82 units a block (a sensor's noise at
// quality 92, progressive). Twice as many coefficients are allowed. Nothing here
// depends on the size a picture is decoded at. Random entropy bytes code fewer (4 to
// 9 coefficients a byte measured), and past the ceiling none are decoded.
constexpr qint64 kArithmeticVisitsWhateverTheBlocks = 8LL * 1000 * 1000;
constexpr qint64 kArithmeticWorkPerByte = 64;
inline bool ArithmeticJpegVisitsAllowed(qint64 visits, qint64 blocks)
{
    return visits <= kArithmeticVisitsWhateverTheBlocks + kJpegPassesOverBlocks * blocks;
}
inline qint64 ArithmeticJpegWorkAllowed(qint64 visits, qint64 dataBytes)
{
    return kArithmeticPastDataWorkWhatever + kArithmeticPastDataWorkPerVisit * visits +
           kArithmeticWorkPerByte * dataBytes;
}

// The least data an arithmetic-coded picture holds. Its interval register is
// renormalised (a bit shifted out into the code) whenever it falls below 0x8000;
// renormalised it is at most 0xFFFE, and a decision coded as the more probable one
// takes at least 1 from it (the least estimate of the coder's table; a less probable
// one renormalises at once). So 32768 decisions in a row shift out at least one bit.
// Every block of the first component costs at least one decision in the scan that
// holds its DC, and in a sequential picture one more for its AC coefficients: a
// sequential picture holds at least a bit for each 64 * 32768 / 2 pixels, a
// progressive one a bit for each 64 * 32768. A lower bound of the coding, it refuses
// no real file; within the ceiling it refuses a picture whose scans hold no data at
// all (restart markers alone), whose every block would be decoded from zero bits.
constexpr qint64 kQmDecisionsPerBit = 32768;
inline bool ArithmeticJpegHoldsPixels(qint64 pixels, bool progressive, qint64 dataBytes)
{
    return pixels / (progressive ? 64 * kQmDecisionsPerBit : 64 * kQmDecisionsPerBit / 2) <= 8 * dataBytes;
}

// An arithmetic-coded picture of more than one scan (progressive, or its components
// in scans of their own) has libjpeg keep the coefficients of every block, 128 bytes
// each, for the whole decode (in the decode budget's room, which holds the largest
// phone photo's). It may keep a first share of 2^18 blocks (32 MiB) whatever its
// data, and 32 blocks a byte of data besides: the progressive pictures measured above
// kept at most 7 blocks a byte (night content of quality 50, 4:4:4). What it still
// refuses that nothing else does: a small file (8 KB) declaring a progressive picture
// of the largest phone photo's size, which would have libjpeg keep and zero 600 MB
// of coefficients that its data could never fill. A Huffman-coded picture's blocks
// are bounded by its data (HuffmanJpegHoldsBlocks).
constexpr qint64 kKeptBlocksWhateverTheData = qint64(1) << 18;
constexpr qint64 kKeptBlocksPerByte = 32;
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
// Walks the headers of a GIF, BMP, TIFF, ICO, WebP or JPEG (format: the name of the reader
// that took the bytes) without decoding any pixels; other kinds are sound as far as
// this walk goes. Reads the headers, the data block lengths of a GIF's first frame,
// one TIFF directory with its strip tables, a WebP's chunk headers and its first
// frame's header, and a JPEG's segments up to its frame header: nothing the size of
// the pixels. MNG is never sound.
PictureScan ScanPictureStructure(const QByteArray& bytes, const QByteArray& format);
