#include "platform/picturedecoder.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>

#include "platform/imagebytes.h"

extern "C" {
#include <emf2svg.h>
}

namespace {

// The largest EMF picture rendered, per side; larger ones count as undecodable.
constexpr int kMaxEmfSide = 8000;

bool LooksLikeEmf(const QByteArray& bytes)
{
    // EMR_HEADER record type 1 and the " EMF" signature at offset 40.
    return bytes.size() >= 88 && bytes.at(0) == 1 && bytes.at(1) == 0 && bytes.at(2) == 0 &&
           bytes.at(3) == 0 && bytes.mid(40, 4) == QByteArray(" EMF", 4);
}

QImage RenderEmf(const QByteArray& bytes)
{
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("svg");
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    char* svg = nullptr;
    size_t svgLength = 0;
    QByteArray contents = bytes; // the converter wants a writable buffer
    const int ok = emf2svg(contents.data(), size_t(contents.size()), &svg, &svgLength, &options);
    QByteArray svgText;
    if (svg) {
        svgText = QByteArray(svg, qsizetype(svgLength));
        std::free(svg);
    }
    if (!ok || svgText.isEmpty())
        return QImage();
    QSvgRenderer renderer(svgText);
    if (!renderer.isValid())
        return QImage();
    const QSize size = renderer.defaultSize();
    if (size.isEmpty() || size.width() > kMaxEmfSide || size.height() > kMaxEmfSide)
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

} // namespace

QImage DecodePictureBytes(const QByteArray& bytes, QByteArray* format)
{
    if (format)
        format->clear();
    QByteArray detected;
    QImage image;
    if (LooksLikeEmf(bytes)) {
        image = RenderEmf(bytes);
        detected = "emf";
    } else {
        image = ImageFromBytes(bytes, &detected);
    }
    if (image.isNull())
        return image;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        break;
    case QImage::Format_ARGB32_Premultiplied:
        if (detected == "emf")
            image.convertTo(QImage::Format_ARGB32);
        break;
    default:
        image.convertTo(QImage::Format_ARGB32);
        break;
    }
    if (format)
        *format = detected;
    return image;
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
