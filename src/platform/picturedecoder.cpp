#include "platform/picturedecoder.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <sys/resource.h>

#include "platform/emfhelper/emflimits.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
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
    const QImage image = ReadWithQt(RunEmfChild(bytes), &format, QSize(), Qt::IgnoreAspectRatio);
    if (format != "png" || image.width() > kMaxEmfSide || image.height() > kMaxEmfSide)
        return {};
    return image;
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
        QSize own;
        if (PngStructureSound(bytes, &own)) {
            image = DecodePngRows(bytes, SizeWithin(own, shown, mode));
            detected = "png";
        }
    } else {
        image = ReadWithQt(bytes, &detected, shown, mode);
    }
    if (image.isNull())
        return image;
    switch (image.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied: break;
        default: image.convertTo(QImage::Format_ARGB32); break;
    }
    if (format)
        *format = detected;
    return image;
}

QSize DecodedPictureSize(const QByteArray& bytes, QSize shown, Qt::AspectRatioMode mode)
{
    const QSize own = LooksLikeEmf(bytes) ? QSize(kMaxEmfSide, kMaxEmfSide) : ImageHeaderSize(bytes);
    return SizeWithin(own, shown, mode);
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
