#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "platform/qtpicturereader.h"

#include <QBuffer>
#include <QImageWriter>

QImage ImageFromOwnBytes(const QByteArray& bytes, QByteArray* format)
{
    return ReadWithQt(bytes, format);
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

QByteArray ImageHeaderFormat(const QByteArray& bytes)
{
    BytesReader read(bytes);
    return read.reader.format().toLower();
}

QSize ImageSizeFromBytes(const QByteArray& bytes)
{
    const QImage image = DecodePictureBytes(bytes);
    return image.isNull() ? QSize() : image.size();
}
