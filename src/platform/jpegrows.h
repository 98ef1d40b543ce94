#pragma once
// Platform's own: JPEG pictures read row by row with libjpeg(-turbo) under the one
// decoder (DecodePictureBytes). Nothing outside platform includes this.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>

// A JPEG's header read by libjpeg, then its picture decoded straight to a size: at a
// reduced DCT size (libjpeg's scaling by eighths) that covers the size asked, then
// area-averaged row by row to exactly that size. Holds libjpeg's rows at the DCT
// size besides the result; a progressive (or otherwise multi-scan) picture also holds
// libjpeg's buffer of coefficients for the whole picture. Pixels as Qt's reader gives
// them: grey, YCbCr and RGB through libjpeg's accurate DCT and smooth chroma
// upsampling, CMYK and YCCK taken as Adobe writes them (inverted). No orientation is
// applied: the picture comes as stored. Errors never leave libjpeg any other way than
// through its error handler, which makes the decode fail; warnings (a picture cut
// short, damaged data libjpeg reads past) are ignored as Qt's reader ignores them.
// Every decode is held to the work its coding allows (platform/picturescan.h): for
// a Huffman-coded picture, the passes over its blocks real scan scripts make and what
// its bytes can code; for an arithmetic-coded one, what a file of its bytes may cost.
// It is refused before it starts when its blocks and the pixels it hands over already
// pass that, and stopped by libjpeg's progress monitor when its scans do.
class JpegRows {
public:
    explicit JpegRows(const QByteArray& bytes);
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
