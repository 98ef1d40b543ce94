#include "platform/picturedecoder.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <optional>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/decodebudget.h"
#include "platform/emfhelper/emflimits.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/picturescan.h"
#include "platform/pngrows.h"
#include "platform/programstate.h"
#include "platform/qtpicturereader.h"

// A build with the address sanitizer reserves terabytes of address space up front,
// so its children cannot run under an address-space limit.
#if defined(__SANITIZE_ADDRESS__)
#define CARD_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CARD_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

bool LooksLikeEmf(const QByteArray& bytes)
{
    // EMR_HEADER record type 1 and the " EMF" signature at offset 40.
    return bytes.size() >= 88 && bytes.at(0) == 1 && bytes.at(1) == 0 && bytes.at(2) == 0 && bytes.at(3) == 0 &&
           bytes.mid(40, 4) == QByteArray(" EMF", 4);
}

// Runs in the child between fork and exec: only async-signal-safe calls.
void LimitChild()
{
#ifndef CARD_ADDRESS_SANITIZER
    const rlimit space{rlim_t(kEmfAddressSpace), rlim_t(kEmfAddressSpace)};
    ::setrlimit(RLIMIT_AS, &space);
#endif
    const rlimit cpu{rlim_t(kEmfCpuSeconds), rlim_t(kEmfCpuSeconds + 1)};
    ::setrlimit(RLIMIT_CPU, &cpu);
    const rlimit core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
}

// The PNG the decoder child makes of the EMF bytes; empty when it fails, crashes,
// runs out of a limit or takes longer than allowed (it is then killed).
QByteArray RunEmfChild(const QByteArray& bytes)
{
    if (bytes.size() > kEmfInputLimit)
        return {};
    // One child at a time, however many pictures are wanted at once.
    static QMutex oneAtATime;
    QMutexLocker lock(&oneAtATime);
    EmfDecoderChild child = EmfDecoderChildHook().Get();
    if (child.program.isEmpty())
        child.program = ProgramPath(QStringLiteral("emfdecode"));
    if (child.waitMilliseconds <= 0)
        child.waitMilliseconds = kEmfWallMilliseconds;

    QProcess process;
    process.setProgram(child.program);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier(LimitChild);
    QElapsedTimer clock;
    clock.start();
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(child.waitMilliseconds))
        return {};
    process.write(bytes);
    process.closeWriteChannel();
    QByteArray png;
    bool refused = false;
    while (process.state() != QProcess::NotRunning) {
        const qint64 left = child.waitMilliseconds - clock.elapsed();
        if (left <= 0) {
            refused = true;
            break;
        }
        process.waitForReadyRead(int(left));
        png += process.readAllStandardOutput();
        if (png.size() > kEmfOutputLimit) {
            refused = true;
            break;
        }
    }
    if (refused) {
        process.kill();
        process.waitForFinished(-1);
        return {};
    }
    png += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || png.size() > kEmfOutputLimit)
        return {};
    return png;
}

QImage RenderEmf(const QByteArray& bytes)
{
    QByteArray format;
    const QImage image = ReadWithQt(RunEmfChild(bytes), &format);
    if (format != "png" || image.width() > kMaxEmfSide || image.height() > kMaxEmfSide)
        return {};
    return image;
}

qint64 PixelsOf(QSize size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

// The picture turned upright as its orientation says: mirrored and flipped first,
// then turned a quarter clockwise, as Qt's readers turn it.
QImage Upright(QImage image, QImageIOHandler::Transformations turn)
{
    const bool mirror = turn.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = turn.testFlag(QImageIOHandler::TransformationFlip);
    if (mirror || flip)
        image.mirror(mirror, flip);
    if (turn.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

bool TurnsAcross(QImageIOHandler::Transformations turn)
{
    return turn.testFlag(QImageIOHandler::TransformationRotate90);
}

// The formats the decoder gives: 32-bit ones kept, every other one made ARGB32.
void ToDecodedFormat(QImage& image)
{
    switch (image.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied: break;
        default: image.convertTo(QImage::Format_ARGB32); break;
    }
}

// Brings decoded pixels to the one format they are scaled in: premultiplied, or
// RGB32 when the picture is opaque, so that alpha is applied once, before scaling.
void ToScalingFormat(QImage& image)
{
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format)
        image.convertTo(format);
}

// What a reader's picture of that format holds a pixel in, and what bringing it to
// the scaling format adds, in pixels of four bytes (ARGB32 converts in place).
qint64 RoomOfReaderPicture(QSize size, QImage::Format format)
{
    const qint64 pixels = PixelsOf(size);
    if (pixels > kDecodeBudgetPixels)
        return pixels; // past the budget whatever the format
    switch (format) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied: return pixels;
        case QImage::Format_Invalid: return 2 * pixels; // not told: 32 bits, then converted
        default: break;
    }
    const qint64 bits = QImage::toPixelFormat(format).bitsPerPixel();
    return (pixels * bits + 31) / 32 + pixels;
}

// How many times each side of the size shown a JPEG decoded at a reduced DCT size
// keeps for the smooth scaler. Qt's reader asked for the size shown decodes at the
// nearest eighth above it and scales the rest itself: measured against the whole
// picture smoothly scaled, a mean of 2 and 81 steps of 255 apart on thin lines. The
// DCT scaling alone stays within a mean of 0.4 and 9 steps once the smooth scaler
// takes five times the size shown or more (twice: 1.2 and 25 steps).
constexpr int kJpegScalerShare = 5;

// The smallest scale of 1/8 .. 7/8 the JPEG reader decodes at (its DCT scaling)
// that leaves the smooth scaler its share; the picture's own size when none does.
// The sides are rounded down, so that the reader's choice of scale, made from the
// size asked, is this one.
QSize ReducedJpegSize(QSize own, QSize at)
{
    for (int eighths = 1; eighths < 8; ++eighths) {
        const QSize reduced(int(qint64(own.width()) * eighths / 8), int(qint64(own.height()) * eighths / 8));
        if (reduced.width() >= kJpegScalerShare * at.width() && reduced.height() >= kJpegScalerShare * at.height())
            return reduced;
    }
    return own;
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

// Every picture but PNG and EMF, through Qt's readers. Our own walk over the
// structure first refuses what is inconsistent; then the picture is decoded at its
// own size (at a reduced DCT size for JPEG, straight at the size for drawings), in
// the room of the decode budget its reader will hold, brought to the scaling format,
// smoothly scaled to the size shown and turned upright as its orientation says.
QImage ReadOutsidePicture(const QByteArray& bytes, QSize shown, Qt::AspectRatioMode mode, QByteArray* detected)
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
    const QImageIOHandler::Transformations turn = reader.transformation();
    // The size as the reader tells it from the header, else as our walk found it;
    // a kind whose header always tells it does not read without it.
    QSize own = reader.size();
    const bool told = own.isValid();
    if (!told)
        own = scan.own;
    if ((!own.isValid() && scan.kind != PictureKind::Other) || !HoldsDeclaredSize(scan, own, bytes.size()))
        return {};
    // The box applies to the upright picture: the reader decodes it as stored.
    const QSize box = shown.isValid() && TurnsAcross(turn) ? shown.transposed() : shown;
    const QSize at = SizeWithin(own, box, mode);
    const bool drawing = format == "svg" || format == "svgz";

    // The format the reader makes, asked only of a reader that read its header (the
    // JPEG reader answers with an unset value otherwise). The GIF reader does not
    // tell it before reading: 32 bits a pixel.
    QImage::Format readerFormat = told ? reader.imageFormat() : QImage::Format_Invalid;
    if (readerFormat == QImage::Format_Invalid && scan.kind == PictureKind::Gif)
        readerFormat = QImage::Format_ARGB32;
    QSize decodeAt = own;
    qint64 room = 0;
    if (!own.isValid()) {
        // Not told before reading: the most Qt's readers allocate for one picture.
        room = qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4;
    } else if (drawing) {
        decodeAt = at;
        room = 2 * PixelsOf(at);
    } else if (scan.kind == PictureKind::Jpeg && at != own) {
        decodeAt = ReducedJpegSize(own, at);
        // The reader's picture at its DCT size (a pixel more a side than asked, which
        // it then scales to the size asked), converted, and the picture scaled.
        room = RoomOfReaderPicture(decodeAt + QSize(1, 1), readerFormat) + PixelsOf(decodeAt) + PixelsOf(at);
    } else {
        room = RoomOfReaderPicture(own, readerFormat) + scan.readerBytes / 4 + 1 + (at != own ? PixelsOf(at) : 0);
    }
    const DecodeRoom taken(room);
    if (!taken.taken())
        return {};
    if (own.isValid() && decodeAt != own)
        reader.setScaledSize(decodeAt);
    // The JPEG reader's accurate DCT and smooth chroma upsampling.
    reader.setQuality(100);
    QImage image = reader.read();
    if (!image.isNull()) {
        const QSize wanted = own.isValid() ? at : SizeWithin(image.size(), box, mode);
        if (image.size() != wanted) {
            ToScalingFormat(image);
            image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } else {
            ToDecodedFormat(image);
        }
    }
    read.reset();
    if (room >= kGivesBackPixels)
        GiveBackFreedMemory();
    if (image.isNull())
        return {};
    *detected = format;
    return Upright(std::move(image), turn);
}

} // namespace

QImage DecodePictureBytes(const QByteArray& bytes, QByteArray* format)
{
    return DecodePictureBytes(bytes, QSize(), Qt::IgnoreAspectRatio, format);
}

QImage DecodePictureBytes(const QByteArray& bytes, QSize shown, Qt::AspectRatioMode mode, QByteArray* format)
{
    if (format)
        format->clear();
    QByteArray detected;
    QImage image;
    if (LooksLikeEmf(bytes)) {
        image = RenderEmf(bytes);
        detected = "emf";
        const QSize at = SizeWithin(image.size(), shown, mode);
        if (!image.isNull() && at != image.size())
            image = image.scaled(at, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else if (IsPngBytes(bytes)) {
        // PNG is read row by row, straight to the size shown.
        // The row reader holds a few rows besides its result: only the result
        // takes room.
        QSize own;
        if (PngStructureSound(bytes, &own)) {
            const QSize at = SizeWithin(own, shown, mode);
            const DecodeRoom taken(PixelsOf(at));
            if (taken.taken())
                image = DecodePngRows(bytes, at);
            detected = "png";
        }
    } else {
        image = ReadOutsidePicture(bytes, shown, mode, &detected);
    }
    if (image.isNull())
        return image;
    ToDecodedFormat(image);
    if (format)
        *format = detected;
    return image;
}

QSize DecodedPictureSize(const QByteArray& bytes, QSize shown, Qt::AspectRatioMode mode)
{
    if (LooksLikeEmf(bytes))
        return SizeWithin(QSize(kMaxEmfSide, kMaxEmfSide), shown, mode);
    // What our walk over the structure refuses has no size.
    if (!IsPngBytes(bytes)) {
        BytesReader read(bytes);
        const QByteArray format = read.reader.format().toLower();
        const PictureScan scan = format.isEmpty() ? PictureScan() : ScanPictureStructure(bytes, format);
        if (format.isEmpty() || !scan.sound || !HoldsDeclaredSize(scan, read.reader.size(), bytes.size()))
            return {};
    }
    return SizeWithin(ImageHeaderSize(bytes), shown, mode);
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

InstalledHook<EmfDecoderChild>& EmfDecoderChildHook()
{
    static InstalledHook<EmfDecoderChild>& hook = MakeHook<EmfDecoderChild>();
    return hook;
}
