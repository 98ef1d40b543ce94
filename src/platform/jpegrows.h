#pragma once
// Platform's own: JPEG pictures read row by row with libjpeg(-turbo) under the one
// decoder (DecodePictureBytes). Nothing outside platform includes this.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>

// The work of an arithmetic-coded decode, counted in what decoding its blocks costs:
// each block visited costs kArithmeticVisitWork, and each coefficient of the scan's
// band up to the last one the block holds after it one more (a decision or more is
// spent on each). This unit of work is about 15 ns of one core (measured on blocks
// decoded from exhausted data, the costliest there are: about 58 units a block,
// 0.9 us), a block visited without decoding about 45 ns.
constexpr qint64 kArithmeticVisitWork = 3;
// Past the end of a scan's data, real pictures decode what the coder predicts, the
// flat continuation of what came before: measured at most 3.7 units a block visited
// (whole scans and the flat third of a photo among them). Zero bits after the data of
// a picture declaring more blocks than it codes give noise, about 58 units a block. A
// scan past its data goes on decoding while it costs no more than
// kArithmeticPastDataWorkPerVisit a block visited there, besides a first share
// (about 15 ms of noise); past that, the rest of the decode decodes nothing more and
// its blocks stay as they are, as those of a Huffman-coded file cut short do.
constexpr qint64 kArithmeticPastDataWorkPerVisit = 8;
constexpr qint64 kArithmeticPastDataWorkWhatever = 1000 * 1000;

// What a JPEG's decode may cost, as the walk over its structure derives it from its
// coding (platform/picturescan.h), in the unit of work of its coding: blocks visited
// for a Huffman-coded picture, kArithmeticVisitWork's for an arithmetic-coded one.
struct JpegCost {
    // What its scans cost before they decode anything: the blocks they visit.
    qint64 scans = 0;
    // The most its decode may do, the pixels it hands over apart.
    qint64 allowed = 0;
};

// A JPEG's header read by libjpeg, then its picture decoded straight to a size: at a
// reduced DCT size (libjpeg's scaling by eighths) that covers the size asked, then
// area-averaged row by row to exactly that size. Holds libjpeg's rows at the DCT
// size besides the result. A Huffman-coded progressive picture whose scans are all
// there is decoded through a store of only the coefficients its DCT size reads
// (platform/jpegreduced.h), a band of rows of MCUs at a time within the budget; any
// other picture of many scans holds libjpeg's buffer of coefficients for the whole
// picture. Pixels as Qt's reader gives
// them: grey, YCbCr and RGB through libjpeg's accurate DCT and smooth chroma
// upsampling, CMYK and YCCK taken as Adobe writes them (inverted). No orientation is
// applied: the picture comes as stored. Errors never leave libjpeg any other way than
// through its error handler, which makes the decode fail; warnings (a picture cut
// short, damaged data libjpeg reads past) are ignored as Qt's reader ignores them.
// Every decode is held to the cost the walk over its structure derived from its
// coding (the walk has refused a picture whose scans alone pass it, or whose
// coefficients pass what its data may keep): for a Huffman-coded picture, the passes
// over its blocks real scan scripts make and what its data can code; for an
// arithmetic-coded one, what its blocks cost to decode, within what its visits and
// the coefficients its data codes may cost. Only its blocks' decoding is counted,
// never the pixels it hands over (the box's or the part's), so whether a picture
// decodes does not depend on the box. It is refused before it starts when its scans
// pass that, and stopped when its work does. Where a scan's data ends
// before its blocks do, a Huffman-coded picture's rest is left as it is (libjpeg
// decodes nothing more), an arithmetic-coded one's is decoded from the zero bits its
// coding supplies only while that costs what a real picture's flat continuation does;
// past that the decode decodes nothing more, and the picture is drawn as far as its
// data went.
class JpegRows {
public:
    // The bytes of a JPEG and what its decode may cost.
    JpegRows(const QByteArray& bytes, const JpegCost& cost);
    ~JpegRows();
    JpegRows(const JpegRows&) = delete;
    JpegRows& operator=(const JpegRows&) = delete;

    // Whether the header read.
    bool Valid() const;
    // The size the frame header declares, as stored.
    QSize Own() const;
    // The size libjpeg decodes at for a result of size at (no larger than Own()).
    QSize DecodedAt(QSize at) const;
    // The memory Decode(at) holds, its result included, in pixels of four bytes.
    qint64 Room(QSize at) const;
    // The picture at exactly at (no larger than Own()), Format_RGB32; null when the
    // data does not decode, libjpeg would need more memory than Room(at) counts, its
    // coefficients or the result pass Qt's readers' allocation limit, or the decode
    // costs more work than the bytes allow. Once only.
    QImage Decode(QSize at);
    // The memory DecodePart holds, its result included, in pixels of four bytes.
    qint64 PartRoom(QRect part) const;
    // The part (within Own(), as stored) at the picture's own size, every pixel as the
    // whole picture decoded at its own size has it: libjpeg skips the rows above it and
    // decodes only the columns of its blocks that hold it (and one column beside it,
    // where the upsampling of colour would take the cut for an edge); the rows below
    // are never read. Format_RGB32; null as Decode. Once only.
    QImage DecodePart(QRect part);

    struct State;

private:
    std::unique_ptr<State> state_;
};

// The most work a JPEG decode did since the last call (for tests and benchmarks): the
// blocks its scans visited, decoded or not, and the coefficients of the arithmetic-
// coded blocks it decoded, each block's up to its last (see kArithmeticVisitWork).
struct JpegWorkDone {
    qint64 visits = 0;
    qint64 coefficients = 0;
};
JpegWorkDone TakeJpegWorkDone();
