#include "platform/picturedecoder.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <atomic>
#include <optional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/areaaverage.h"
#include "platform/decodebudget.h"
#include "platform/drawingchild.h"
#include "platform/emfhelper/emflimits.h"
#include "platform/jpegrows.h"
#include "platform/picturescan.h"
#include "platform/pngrows.h"
#include "platform/programstate.h"
#include "platform/qtpicturereader.h"
#include "platform/svgroot.h"
#include "platform/tiffrows.h"
#include "platform/webprows.h"


namespace {

bool LooksLikeEmf(const QByteArray& bytes)
{
    // EMR_HEADER record type 1 and the " EMF" signature at offset 40.
    return bytes.size() >= 88 && bytes.at(0) == 1 && bytes.at(1) == 0 && bytes.at(2) == 0 && bytes.at(3) == 0 &&
           bytes.mid(40, 4) == QByteArray(" EMF", 4);
}

qint64 PixelsOf(QSize size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

// Qt's readers refuse a picture past their allocation limit (128 MB unless set); set
// once as the program starts to what the decode budget holds, so that within the
// budget only the budget decides whether a picture decodes.
const bool kReadersWithinTheBudget = [] {
    QImageReader::setAllocationLimit(int(kDecodeBudgetPixels * 4 / (1024 * 1024)));
    return true;
}();

// The picture turned upright as its orientation says, on this thread.
QImage Upright(QImage image, QImageIOHandler::Transformations turn)
{
    return UprightOnThisThread(std::move(image), turn.testFlag(QImageIOHandler::TransformationMirror),
                               turn.testFlag(QImageIOHandler::TransformationFlip),
                               turn.testFlag(QImageIOHandler::TransformationRotate90));
}

// What turning a picture upright adds: a picture of its size, unless it stays as is.
qint64 RoomToTurn(QSize at, QImageIOHandler::Transformations turn)
{
    return turn == QImageIOHandler::TransformationNone ? 0 : PixelsOf(at);
}

bool TurnsAcross(QImageIOHandler::Transformations turn)
{
    return turn.testFlag(QImageIOHandler::TransformationRotate90);
}

// What a reader's picture of that format holds, in pixels of four bytes.
qint64 RoomOfReaderPicture(QSize size, QImage::Format format)
{
    const qint64 pixels = PixelsOf(size);
    if (pixels > kDecodeBudgetPixels)
        return pixels; // past the budget whatever the format
    switch (format) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_Invalid: return pixels; // not told: 32 bits
        default: break;
    }
    const qint64 bits = QImage::toPixelFormat(format).bitsPerPixel();
    return (pixels * bits + 31) / 32;
}

// What bringing a reader's picture of that format to 32 bits adds (nothing for one
// of 32 bits; a format not told may be converted).
qint64 RoomToConvert(QSize size, QImage::Format format)
{
    switch (format) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied: return 0;
        default: return PixelsOf(size);
    }
}

// A decode that held this many pixels or more gives the memory it freed back to the
// system before it gives back its room. The allocator keeps freed blocks of a few
// tens of MB for reuse by the thread that freed them, so pictures decoded on eight
// threads would otherwise keep eight such blocks between them, the budget
// notwithstanding.
constexpr qint64 kGivesBackPixels = 1024 * 1024;

void GiveBackFreedMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

// What decode makes in that room of the decode budget, held while it runs (null when
// the room cannot be taken), the memory it freed given back after.
template <typename Decoding>
QImage InRoom(qint64 room, Decoding decode)
{
    QImage image;
    {
        const DecodeRoom taken(room);
        if (!taken.taken())
            return {};
        image = decode();
    }
    if (room >= kGivesBackPixels)
        GiveBackFreedMemory();
    return image;
}

// The part of the picture within part; null when they do not meet.
QImage CutTo(const QImage& picture, QRect part)
{
    part &= picture.rect();
    return part.isEmpty() ? QImage() : picture.copy(part);
}

// The part of the stored picture that turns into the part of the upright picture.
QRect StoredPart(QRect upright, QSize stored, QImageIOHandler::Transformations turn)
{
    // Turned a quarter clockwise, the stored pixel (x, y) of the mirrored and flipped
    // picture lies at (h - 1 - y, x) upright.
    QRect part = upright;
    if (TurnsAcross(turn))
        part = QRect(upright.top(), stored.height() - 1 - upright.right(), upright.height(), upright.width());
    if (turn.testFlag(QImageIOHandler::TransformationMirror))
        part.moveLeft(stored.width() - 1 - part.right());
    if (turn.testFlag(QImageIOHandler::TransformationFlip))
        part.moveTop(stored.height() - 1 - part.bottom());
    return part;
}

// A picture read at a size by a reader of rows (Own, Room, Decode, PartRoom and
// DecodePart, as JpegRows has them): decoded straight to the size shown, in the room
// of the decode budget that decode holds, then turned upright.
template <typename Rows>
QImage ReadRowsAt(Rows& rows, QSize box, Qt::AspectRatioMode mode, QImageIOHandler::Transformations turn)
{
    const QSize at = SizeWithin(rows.Own(), box, mode);
    return InRoom(rows.Room(at) + RoomToTurn(at, turn), [&] { return Upright(rows.Decode(at), turn); });
}

// The part of the upright picture a reader of rows holds, at its own size, in the room
// that decode holds, then turned upright.
template <typename Rows>
QImage ReadRowsPart(Rows& rows, QRect part, QImageIOHandler::Transformations turn)
{
    const QSize own = rows.Own();
    part &= QRect(QPoint(0, 0), TurnsAcross(turn) ? own.transposed() : own);
    if (part.isEmpty())
        return {};
    const QRect stored = StoredPart(part, own, turn);
    return InRoom(rows.PartRoom(stored) + RoomToTurn(stored.size(), turn),
                  [&] { return Upright(rows.DecodePart(stored), turn); });
}

// A WebP's first frame over its canvas, by libwebp at the size shown or cropped to a
// part, weighed by the kind of its coding.
class WebpFrameRows {
public:
    WebpFrameRows(const QByteArray& bytes) : bytes_(bytes), shape_(ReadWebpShape(bytes)) {}
    bool Valid() const { return shape_.valid; }
    QSize Own() const { return shape_.canvas; }
    qint64 Room(QSize at) const { return WebpRoom(shape_, at); }
    QImage Decode(QSize at) { return DecodeWebp(bytes_, shape_, at); }
    qint64 PartRoom(QRect part) const { return WebpPartRoom(shape_, part); }
    QImage DecodePart(QRect part) { return DecodeWebpPart(bytes_, shape_, part); }

private:
    const QByteArray& bytes_;
    const WebpShape shape_;
};

// The PNG an ICO holds as its first entry, read by the PNG row reader at its own size
// (the directory's says only 256 or more).
class IcoPngRows {
public:
    IcoPngRows(const QByteArray& bytes, const PictureScan& scan)
        : png_(QByteArray::fromRawData(bytes.constData() + scan.icoPngAt, qsizetype(scan.icoPngSize))),
          own_(scan.own)
    {
    }
    QSize Own() const { return own_; }
    qint64 Room(QSize at) const { return PngRowsRoom(png_, at); }
    QImage Decode(QSize at) { return DecodePngRows(png_, at); }
    qint64 PartRoom(QRect part) const { return PngPartRoom(png_, part); }
    QImage DecodePart(QRect part) { return DecodePngPart(png_, part); }

private:
    const QByteArray png_;
    const QSize own_;
};

// What a reader of rows makes: the part (when valid) or the picture at the box.
template <typename Rows>
QImage ReadRows(Rows& rows, QSize box, Qt::AspectRatioMode mode, QRect part, QImageIOHandler::Transformations turn)
{
    return part.isValid() ? ReadRowsPart(rows, part, turn) : ReadRowsAt(rows, box, mode, turn);
}

// A JPEG through libjpeg as a reader of rows (at the DCT size that covers the size
// shown, area-averaged to it; a part from the rows and blocks that hold it), held to
// the cost the walk over its structure derived, and refused where libjpeg reads
// another size than the walk found.
QImage ReadJpeg(const QByteArray& bytes, const PictureScan& scan, QSize box, Qt::AspectRatioMode mode, QRect part,
                QImageIOHandler::Transformations turn)
{
    JpegRows jpeg(bytes, scan.jpegCost);
    if (!jpeg.Valid() || jpeg.Own() != scan.own)
        return {};
    return ReadRows(jpeg, box, mode, part, turn);
}

// Every picture but PNG and EMF. Our own walk over the structure first refuses what
// is inconsistent. A JPEG is then read by libjpeg (ReadJpeg); an SVG, its size read
// from its root element (SvgRootSize), is drawn by the drawing child straight at the
// size (DrawSvgInChild); the rest is read by Qt's readers at their own size, in the
// room of the decode budget the reader, the scaling to the size shown and the turn
// upright hold, all of it on this thread. With a valid part, only that part of the
// upright picture at its own size (shown is then invalid): a JPEG's by ReadJpeg,
// the rest cut from the whole in the same room.
QImage ReadOutsidePicture(const QByteArray& bytes, QSize shown, Qt::AspectRatioMode mode, QByteArray* detected,
                          QRect part = QRect())
{
    if (bytes.isEmpty())
        return {};
    std::optional<BytesReader> read(std::in_place, bytes);
    QImageReader& reader = read->reader;
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty())
        return {};
    const PictureScan scan = ScanPictureStructure(bytes, format);
    if (!scan.sound)
        return {};
    if (IsSvgFormat(format)) {
        // A drawing, its size read from its root element alone, drawn by the child
        // straight at the size (a part: whole, then cut). Qt's SVG reader never reads
        // it here: it would parse the whole document and load what it names.
        read.reset();
        const QSize own = SvgRootSize(bytes);
        if (!own.isValid())
            return {};
        const QSize at = SizeWithin(own, shown, mode);
        const QRect cut = part & QRect(QPoint(0, 0), own);
        if (part.isValid() && cut.isEmpty())
            return {};
        // Its room is taken once a place among the drawing children is won: a decode
        // waiting for a child holds none.
        const DrawingChildPlace place;
        if (!place.won())
            return {};
        QImage image = InRoom(PixelsOf(at) + PixelsOf(cut.size()), [&] {
            QImage drawn = DrawSvgInChild(place, bytes, at);
            return part.isValid() ? CutTo(drawn, cut) : drawn;
        });
        if (!image.isNull())
            *detected = format;
        return image;
    }
    if (scan.kind == PictureKind::Webp) {
        // Qt's WebP reader makes an animation's whole canvas as soon as it is asked
        // anything of it: libwebp reads the header and decodes the first frame.
        read.reset();
        WebpFrameRows webp(bytes);
        if (!webp.Valid())
            return {};
        QImage image = ReadRows(webp, shown, mode, part, QImageIOHandler::TransformationNone);
        if (!image.isNull())
            *detected = format;
        return image;
    }
    const QImageIOHandler::Transformations turn = reader.transformation();
    // The size as the reader tells it from the header, else as our walk found it;
    // a kind whose header always tells it does not read without it.
    QSize own = reader.size();
    const bool told = own.isValid();
    // A reader that tells a picture's size from its header but not this one's could
    // not read its header: it is refused before it takes any room.
    if (!told && scan.kind == PictureKind::Other && reader.supportsOption(QImageIOHandler::Size))
        return {};
    if (!told)
        own = scan.own;
    // A size past the ceiling on what a picture may declare, as the reader tells it
    // or as the walk found it, is refused before the reader reads a pixel.
    if ((!own.isValid() && scan.kind != PictureKind::Other) || (own.isValid() && !WithinPictureCeiling(own)))
        return {};
    // The box applies to the upright picture: the reader decodes it as stored.
    const QSize box = shown.isValid() && TurnsAcross(turn) ? shown.transposed() : shown;
    if (scan.kind == PictureKind::Jpeg) {
        read.reset();
        QImage image = ReadJpeg(bytes, scan, box, mode, part, turn);
        if (!image.isNull())
            *detected = format;
        return image;
    }
    // A TIFF that libtiff's RGBA interface takes and an ICO holding a PNG are read
    // straight to the size shown, or only the part.
    if (scan.kind == PictureKind::Tiff || scan.icoPngSize > 0) {
        QImage image;
        bool taken = false;
        if (scan.kind == PictureKind::Tiff) {
            TiffRows tiff(bytes);
            taken = tiff.Valid() && tiff.Own() == own;
            if (taken)
                image = ReadRows(tiff, box, mode, part, turn);
        } else {
            IcoPngRows png(bytes, scan);
            taken = true;
            image = ReadRows(png, box, mode, part, turn);
        }
        if (taken) {
            if (!image.isNull())
                *detected = format;
            return image;
        }
    }
    const QSize at = SizeWithin(own, box, mode);

    // The format the reader makes, asked only of a reader that read its header. The
    // GIF reader does not tell it before reading: 32 bits a pixel.
    QImage::Format readerFormat = told ? reader.imageFormat() : QImage::Format_Invalid;
    if (readerFormat == QImage::Format_Invalid && scan.kind == PictureKind::Gif)
        readerFormat = QImage::Format_ARGB32;
    qint64 room = 0;
    if (!own.isValid()) {
        // Not told before reading: the most Qt's readers allocate for one picture.
        room = qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4;
    } else {
        room = RoomOfReaderPicture(own, readerFormat) + scan.readerBytes / 4 + 1 +
               (at != own ? ScaleOnThisThreadRoom(own, at) : RoomToConvert(own, readerFormat)) +
               RoomToTurn(at, turn);
    }
    if (part.isValid())
        room += PixelsOf((own.isValid() ? part & QRect(QPoint(0, 0), own) : part).size());
    const DecodeRoom taken(room);
    if (!taken.taken())
        return {};
    QImage image = reader.read();
    read.reset();
    if (!image.isNull()) {
        // A picture whose size was not told before reading is scaled within the room
        // its reader was given (the most a reader allocates), as it is no larger.
        const QSize wanted = own.isValid() ? at : SizeWithin(image.size(), box, mode);
        image = image.size() != wanted ? ScaleOnThisThread(image, wanted) : To32BitOnThisThread(image);
        image = Upright(std::move(image), turn);
        if (part.isValid())
            image = CutTo(image, part);
    }
    if (room >= kGivesBackPixels)
        GiveBackFreedMemory();
    if (image.isNull())
        return {};
    *detected = format;
    return image;
}

std::atomic<qint64>& WindowThreadDecodes()
{
    static std::atomic<qint64> decodes{0};
    return decodes;
}

std::atomic<qint64>& WindowThreadSizeReads()
{
    static std::atomic<qint64> reads{0};
    return reads;
}

// Counts on counter what is asked on the application's thread.
void NoteIfWindowThread(std::atomic<qint64>& counter)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        ++counter;
}

// Counts a decode asked on the application's thread.
void NoteDecodingThread()
{
    NoteIfWindowThread(WindowThreadDecodes());
}

} // namespace

qint64 PicturesDecodedOnWindowThread()
{
    return WindowThreadDecodes();
}

qint64 PictureSizesReadOnWindowThread()
{
    return WindowThreadSizeReads();
}

QImage DecodePictureBytes(const QByteArray& bytes, QByteArray* format)
{
    return DecodePictureBytes(bytes, QSize(), Qt::IgnoreAspectRatio, format);
}

QImage DecodePictureBytes(const QByteArray& bytes, QSize shown, Qt::AspectRatioMode mode, QByteArray* format)
{
    NoteDecodingThread();
    if (format)
        format->clear();
    QByteArray detected;
    QImage image;
    if (LooksLikeEmf(bytes)) {
        image = RenderEmf(bytes);
        detected = "emf";
        const QSize at = SizeWithin(image.size(), shown, mode);
        if (!image.isNull() && at != image.size())
            image = ScaleOnThisThread(image, at);
    } else if (IsPngBytes(bytes)) {
        // PNG is read row by row, straight to the size shown, in the room its
        // rows, sums and result hold.
        QSize own;
        if (PngStructureSound(bytes, &own)) {
            const QSize at = SizeWithin(own, shown, mode);
            const DecodeRoom taken(PngRowsRoom(bytes, at));
            if (taken.taken())
                image = DecodePngRows(bytes, at);
            detected = "png";
        }
    } else {
        image = ReadOutsidePicture(bytes, shown, mode, &detected);
    }
    if (image.isNull())
        return image;
    image = To32BitOnThisThread(image);
    if (format)
        *format = detected;
    return image;
}

QImage DecodePicturePart(const QByteArray& bytes, QRect part, QByteArray* format)
{
    NoteDecodingThread();
    if (format)
        format->clear();
    if (!part.isValid())
        return {};
    QByteArray detected;
    QImage image;
    if (LooksLikeEmf(bytes)) {
        image = RenderEmf(bytes);
        detected = "emf";
        image = CutTo(image, part);
    } else if (IsPngBytes(bytes)) {
        // Read row by row down to the part's bottom, only its columns kept, in the room
        // the part and the rows hold.
        if (PngStructureSound(bytes)) {
            const DecodeRoom taken(PngPartRoom(bytes, part));
            if (taken.taken())
                image = DecodePngPart(bytes, part);
            detected = "png";
        }
    } else {
        image = ReadOutsidePicture(bytes, QSize(), Qt::IgnoreAspectRatio, &detected, part);
    }
    if (image.isNull())
        return {};
    image = To32BitOnThisThread(image);
    if (format)
        *format = detected;
    return image;
}

QSize DecodedPictureSize(const QByteArray& bytes, QSize shown, Qt::AspectRatioMode mode)
{
    NoteIfWindowThread(WindowThreadSizeReads());
    if (LooksLikeEmf(bytes))
        return SizeWithin(QSize(kMaxEmfSide, kMaxEmfSide), shown, mode);
    // What our walk over the structure refuses has no size.
    if (!IsPngBytes(bytes)) {
        BytesReader read(bytes);
        const QByteArray format = read.reader.format().toLower();
        // A drawing's size comes from its root element, never from Qt's SVG reader.
        if (IsSvgFormat(format))
            return SizeWithin(SvgRootSize(bytes), shown, mode);
        const PictureScan scan = format.isEmpty() ? PictureScan() : ScanPictureStructure(bytes, format);
        if (format.isEmpty() || !scan.sound)
            return {};
    }
    // A raster picture past the ceiling on what it may declare does not decode.
    const QSize own = ImageHeaderSize(bytes);
    return WithinPictureCeiling(own) ? SizeWithin(own, shown, mode) : QSize();
}

QSize ImageHeaderSize(const QByteArray& bytes, const char* format)
{
    BytesReader read(bytes, format);
    QImageReader& reader = read.reader;
    if (!reader.canRead())
        return {};
    const QByteArray detected = reader.format().toLower();
    // A drawing's size comes from its root element: Qt's SVG reader would parse the
    // whole document for it and load what it names.
    if (IsSvgFormat(detected))
        return SvgRootSize(bytes);
    // Qt's WebP reader makes an animation's whole canvas when asked its size: the
    // canvas as libwebp's demuxer reads it.
    if (PictureKindOf(detected) == PictureKind::Webp) {
        const WebpShape shape = ReadWebpShape(bytes);
        return shape.valid ? shape.canvas : QSize();
    }
    // The upright picture's size: the reader tells it as stored, its orientation
    // (EXIF) apart. Where it tells none (Qt's BMP reader gives a picture stored top
    // down a height below zero), the size our walk over the structure finds.
    QSize own = reader.size();
    const PictureKind kind = PictureKindOf(detected);
    if (!own.isValid() || kind == PictureKind::Ico) {
        // An ICO's PNG entry has its own size, whatever its directory says.
        const PictureScan scan = ScanPictureStructure(bytes, detected);
        if (scan.sound && (!own.isValid() || scan.icoPngSize > 0))
            own = scan.own;
    }
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? own.transposed() : own;
}

bool IsDrawnPicture(const QByteArray& bytes)
{
    return LooksLikeEmf(bytes);
}

QImage FlattenOnWhite(const QImage& picture, QSize size)
{
    if (picture.isNull())
        return {};
    if (!size.isValid() || size.isEmpty())
        size = picture.size();
    QImage flat(size, QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), picture);
    painter.end();
    return flat;
}
