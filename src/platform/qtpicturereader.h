#pragma once
// Platform's own: Qt's picture readers over bytes in memory, for the one decoder
// (DecodePictureBytes), which reads with them what it does not read row by row, and for
// the fast path of the program's own bytes (ImageFromOwnBytes). Nothing outside
// platform includes this.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>

// Whether a reader's format name (lower case) is a drawing the child draws: "svg" or
// its gzip form "svgz".
inline bool IsSvgFormat(const QByteArray& format)
{
    return format == "svg" || format == "svgz";
}

// Qt's image reader over bytes in memory (read in place, not copied), its format
// detected from the bytes unless one is named; EXIF orientation is not applied on
// reading.
class BytesReader {
public:
    explicit BytesReader(const QByteArray& bytes, const char* format = nullptr);
    BytesReader(const BytesReader&) = delete;
    BytesReader& operator=(const BytesReader&) = delete;

private:
    QBuffer buffer_;

public:
    QImageReader reader;
};

// Decodes with Qt's readers at the picture's own size, as stored (no orientation
// applied): for the program's own bytes and the EMF child's PNG, which the program
// made; never an SVG, which Qt's reader would draw loading what it names. A null image
// when the bytes do not decode; format (when given) receives the reader's format name
// in lower case.
QImage ReadWithQt(const QByteArray& bytes, QByteArray* format);

// Whether a picture of that many bytes may be made: Qt's readers' allocation limit
// holds for our own readers too, so that no decode makes what Qt's would refuse.
inline bool WithinAllocationLimit(qint64 bytes)
{
    const qint64 megabytes = QImageReader::allocationLimit();
    return megabytes <= 0 || bytes <= megabytes * 1024 * 1024;
}
