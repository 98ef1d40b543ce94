#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "platform/picturescan.h"
#include "platform/qtpicturereader.h"
#include "platform/svgroot.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

BytesReader::BytesReader(const QByteArray& bytes, const char* format)
{
    buffer_.setData(bytes);
    buffer_.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer_);
    if (format)
        reader.setFormat(format);
    reader.setAutoTransform(false);
}

QImage ReadWithQt(const QByteArray& bytes, QByteArray* format)
{
    if (format)
        format->clear();
    if (bytes.isEmpty())
        return {};
    BytesReader read(bytes);
    const QByteArray detected = read.reader.format().toLower();
    // The program makes no drawings: an SVG here came from outside (a project file's
    // picture where the program's own is expected), and Qt's SVG reader would load
    // what it names.
    if (IsSvgFormat(detected))
        return {};
    QImage image = read.reader.read();
    if (!image.isNull() && format)
        *format = detected;
    return image;
}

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

QSize SizeWithin(QSize own, QSize shown, Qt::AspectRatioMode mode)
{
    if (!own.isValid() || !shown.isValid() || (own.width() <= shown.width() && own.height() <= shown.height()))
        return own;
    const QSize within = mode == Qt::IgnoreAspectRatio ? own.boundedTo(shown) : own.scaled(shown, mode);
    return within.expandedTo(QSize(1, 1));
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
    // The upright picture's size: the reader tells it as stored, its orientation
    // (EXIF) apart. Where it tells none (Qt's BMP reader gives a picture stored top
    // down a height below zero), the size our walk over the structure finds.
    QSize own = reader.size();
    if (!own.isValid()) {
        const PictureScan scan = ScanPictureStructure(bytes, detected);
        if (scan.sound)
            own = scan.own;
    }
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? own.transposed() : own;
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
