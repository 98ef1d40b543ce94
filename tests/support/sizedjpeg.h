#pragma once
// A picture of an exact number of bytes, made in a moment, for files that must come
// to a given size (the project limit): a small JPEG of one colour carrying zeros in
// application segments (APP11), which every JPEG decoder skips.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <algorithm>

#include "platform/imagebytes.h"

// A 64 x 48 JPEG of colour made exactly size bytes long; never shorter than the
// JPEG itself, and never 1 to 3 bytes longer (no segment is that small).
inline QByteArray JpegOfSize(qsizetype size, QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    const QByteArray small = ImageToBytes(image, "JPEG");
    QByteArray out = small.left(2); // the start of image
    out.reserve(std::max(size, small.size()));
    qsizetype padding = size - small.size();
    while (padding > 0) {
        // A segment is its marker, its length field and length - 2 bytes: 4 to 65537
        // bytes in all.
        qsizetype segment = std::min<qsizetype>(padding, 65537);
        if (padding - segment > 0 && padding - segment < 4)
            segment = padding - 4;
        const qsizetype length = segment - 2;
        out.append("\xFF\xEB", 2).append(char(length >> 8)).append(char(length & 0xFF));
        out.append(QByteArray(length - 2, '\0'));
        padding -= segment;
    }
    out.append(small.mid(2));
    return out;
}
