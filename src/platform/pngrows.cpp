#include "platform/pngrows.h"

#include <QBuffer>
#include <QImageReader>

bool IsPngBytes(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8));
}

bool PngStructureSound(const QByteArray& bytes, QSize* own)
{
    if (!IsPngBytes(bytes))
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    if (own)
        *own = size;
    return size.isValid();
}

QImage DecodePngRows(const QByteArray& bytes, QSize at)
{
    if (at.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoTransform(false);
    const bool scaled = reader.size() != at;
    if (scaled)
        reader.setScaledSize(at);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (!image.hasAlphaChannel())
        image.convertTo(QImage::Format_RGB32);
    else
        image.convertTo(scaled ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    return image;
}
