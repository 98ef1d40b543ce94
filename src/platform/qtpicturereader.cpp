#include "platform/qtpicturereader.h"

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
