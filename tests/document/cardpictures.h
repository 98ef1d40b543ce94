#pragma once
// Small builders and pixel probes shared by the rendering tests.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>

#include "cardsamples.h"
#include "document/element.h"
#include "document/elementbuilders.h"
#include "platform/imagebytes.h"

namespace cardtest {

inline QImage Solid(int w, int h, QColor colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

inline QByteArray Encoded(const QImage& image, const char* format = "PNG")
{
    return ImageToBytes(image, format);
}

inline QImage WhiteCard(int w, int h)
{
    return Solid(w, h, Qt::white, QImage::Format_RGB32);
}

inline CardElement Shape(const QString& kind, CardRect rect, int32_t bgr, int opacity = 255)
{
    return MakeShapeElement(kind, rect, bgr, opacity);
}

inline CardElement Picture(CardRect rect, const QByteArray& bytes)
{
    return MakePictureElement(rect, bytes);
}

inline CardElement Text(CardRect rect, const QString& content, TextAlignment alignment = TextAlignment::Left,
                        const QString& face = QStringLiteral("宋体"), int points = 12)
{
    return MakeTextElement(rect, content, alignment, face, points);
}

// Bounding box of the pixels that are not white; empty when there are none.
inline QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu)
                box |= QRect(x, y, 1, 1);
    return box;
}

inline QRgb Rgb(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

} // namespace cardtest
