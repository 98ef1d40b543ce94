#pragma once
// Small builders and pixel probes shared by the rendering tests.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>

#include "document/element.h"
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
    CardElement e;
    e.Kind = kind;
    e.Rect = rect;
    e.Colour = bgr;
    e.Opacity = opacity;
    return e;
}

inline CardElement Picture(CardRect rect, const QByteArray& bytes)
{
    CardElement e;
    e.Kind = kKindPicture;
    e.Rect = rect;
    e.Data = bytes;
    e.Opacity = 100;
    return e;
}

inline CardElement Text(CardRect rect, const QString& content, TextAlignment alignment = TextAlignment::Left,
                        const QString& face = QStringLiteral("宋体"), int points = 12)
{
    CardElement e;
    e.Kind = kKindText;
    e.Rect = rect;
    e.Content = content;
    e.Data = DataFromAlignment(alignment);
    e.FontName = face;
    e.FontSize = points;
    e.FontStyle = QStringLiteral("正常");
    e.Colour = 0; // black
    return e;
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
