#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "platform/qtpicturereader.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

QImage ReadWithQt(const QByteArray& bytes, QByteArray* format, QSize shown, Qt::AspectRatioMode mode)
{
    if (format)
        format->clear();
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QByteArray detected = reader.format().toLower();
    if (shown.isValid()) {
        const QSize own = reader.size();
        const QSize at = SizeWithin(own, shown, mode);
        if (own.isValid() && at != own)
            reader.setScaledSize(at);
    }
    QImage image = reader.read();
    if (!image.isNull() && format)
        *format = detected;
    return image;
}

QImage ImageFromOwnBytes(const QByteArray& bytes, QByteArray* format)
{
    return ReadWithQt(bytes, format, QSize(), Qt::IgnoreAspectRatio);
}

QByteArray ImageToBytes(const QImage& image, const char* format, int quality)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    // The buffer grew by doubling: pictures that are kept (a batch keeps one per
    // record) should hold only their bytes.
    bytes.squeeze();
    return bytes;
}

QSize SizeWithin(QSize own, QSize shown, Qt::AspectRatioMode mode)
{
    if (!own.isValid() || !shown.isValid() || (own.width() <= shown.width() && own.height() <= shown.height()))
        return own;
    const QSize within = mode == Qt::IgnoreAspectRatio ? own.boundedTo(shown) : own.scaled(shown, mode);
    return within.expandedTo(QSize(1, 1));
}

QSize ImageHeaderSize(const QByteArray& bytes, const char* format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.canRead() ? reader.size() : QSize();
}

QSize ImageSizeFromBytes(const QByteArray& bytes)
{
    const QImage image = DecodePictureBytes(bytes);
    return image.isNull() ? QSize() : image.size();
}
