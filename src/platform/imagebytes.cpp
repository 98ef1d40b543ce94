#include "platform/imagebytes.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

QImage ImageFromBytes(const QByteArray& bytes, QByteArray* format)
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
    QImage image = reader.read();
    if (!image.isNull() && format)
        *format = detected;
    return image;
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
    return bytes;
}

QSize ImageSizeFromBytes(const QByteArray& bytes)
{
    const QImage image = ImageFromBytes(bytes);
    return image.isNull() ? QSize() : image.size();
}
