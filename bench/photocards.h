#pragma once
// Cards of camera photos for the benchmarks: photos made at run time (4000 x 3000 JPEG
// of a gradient under fine noise, about 1.5 MB at quality 88 and 3 MB at quality 94)
// and the picture boxes that show them.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "ecard/runtime/ecardfile.h"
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
inline QByteArray CameraPhoto(int seed, int quality = 88)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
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
            line[x] ^= (noise.Next() & 15u) * 0x010101u;
    }
    return ImageToBytes(image, "JPEG", quality);
}

// The row of picture box number (1 up) at rect, showing bytes, as the designer writes it.
inline ECardRow PictureBoxRow(int number, QRect rect, const QByteArray& bytes)
{
    ECardRow row;
    row.category = QStringLiteral("1");
    row.name = QStringLiteral("图片框:%1").arg(number);
    row.serialId = 1;
    row.layer = 1;
    row.visible = true;
    row.position = PositionText(rect.x(), rect.y(), rect.width(), rect.height());
    row.bytes = bytes;
    return row;
}
