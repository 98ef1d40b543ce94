#pragma once
// Pictures the benchmarks make at run time: a cheap noise generator and a camera
// photo (4000 x 3000 JPEG: about 1.5 MB at quality 88, 3 MB at quality 94).
#include <QByteArray>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "platform/imagebytes.h"

// A cheap generator of noise, so that making the pictures takes little of the run.
struct Noise {
    quint32 state;
    quint32 Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

// A camera photo: a gradient under fine noise, as JPEG of quality; each seed its own.
// With colourNoise each channel has noise of its own, as a phone's sensor gives it: a
// 48 M-pixel photo (8000 x 6000) is then about 20 MB at quality 90.
inline QByteArray CameraPhoto(int seed, int quality = 88, QSize size = QSize(4000, 3000), bool colourNoise = false)
{
    QImage image(size, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, image.width(), image.height());
        gradient.setColorAt(0, QColor::fromHsv(seed * 17 % 360, 160, 120));
        gradient.setColorAt(1, QColor::fromHsv((seed * 17 + 120) % 360, 120, 230));
        painter.fillRect(image.rect(), gradient);
    }
    Noise noise{quint32(seed * 2654435761u + 1)};
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] ^= colourNoise ? noise.Next() & 0x3F3F3Fu : (noise.Next() & 15u) * 0x010101u;
    }
    return ImageToBytes(image, "JPEG", quality);
}

// A phone's 48 M-pixel photo (8000 x 6000, about 20 MB at quality 90); each seed its own.
inline QByteArray PhonePhoto(int seed)
{
    return CameraPhoto(seed, 90, QSize(8000, 6000), true);
}

// The photo with a comment after its start of image naming n: other bytes each time,
// so no decode kept from before is found for it.
inline QByteArray Numbered(const QByteArray& photo, int n)
{
    const QByteArray note = QByteArray::number(n).rightJustified(8, '0');
    return photo.left(2) + QByteArray("\xFF\xFE\x00\x0A", 4) + note + photo.mid(2);
}

// A photo of size as a phone's sensor gives it: a gradient under noise of its own in
// each channel of up to noise levels either way, as JPEG of quality. The noise sets
// how large the file is and how long its decode takes.
inline QByteArray SensorPhoto(QSize size, int noise, int quality = 90)
{
    QImage image(size, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, image.width(), image.height());
        gradient.setColorAt(0, QColor(40, 90, 150));
        gradient.setColorAt(1, QColor(225, 190, 110));
        painter.fillRect(image.rect(), gradient);
    }
    Noise random{0x9E3779B9u};
    const auto shifted = [noise](int channel, quint32 r) {
        return qBound(0, channel + int(r % quint32(2 * noise + 1)) - noise, 255);
    };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const quint32 r = random.Next();
            const QRgb p = line[x];
            line[x] = qRgb(shifted(qRed(p), r & 0x3FF), shifted(qGreen(p), (r >> 10) & 0x3FF),
                           shifted(qBlue(p), (r >> 20) & 0x3FF));
        }
    }
    return ImageToBytes(image, "JPEG", quality);
}
