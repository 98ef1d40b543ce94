#pragma once
// Pictures as large as phone photos, made in a moment: a small JPEG of one colour
// that carries megabytes of random bytes in application segments (APP11), which
// every JPEG decoder skips. The bytes do not compress, so a card of them is as large
// on disk as a card of real photos, yet each decodes as the small picture it holds.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <algorithm>
#include <random>

#include "platform/imagebytes.h"

// A 64 x 48 JPEG of colour carrying at least size bytes in all; each seed gives other
// random bytes.
inline QByteArray JpegCarrying(qsizetype size, QColor colour, quint64 seed)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    const QByteArray small = ImageToBytes(image, "JPEG");
    constexpr qsizetype kSegmentLength = 65535; // the largest: length field and payload
    QByteArray out = small.left(2);             // the start of image
    out.reserve(size + kSegmentLength + small.size());
    std::mt19937_64 random(seed);
    while (out.size() < size) {
        out.append("\xFF\xEB\xFF\xFF", 4);
        const qsizetype at = out.size();
        out.resize(at + kSegmentLength - 2);
        for (qsizetype i = at; i < out.size(); i += 8) {
            const quint64 word = random();
            std::copy_n(reinterpret_cast<const char*>(&word), std::min<qsizetype>(8, out.size() - i), out.data() + i);
        }
    }
    out.append(small.mid(2));
    return out;
}

// Whether a pixel drawn from such a picture shows colour: within what JPEG makes of a
// flat colour.
inline bool NearJpegColour(QColor drawn, QColor colour)
{
    return qAbs(drawn.red() - colour.red()) <= 12 && qAbs(drawn.green() - colour.green()) <= 12 &&
           qAbs(drawn.blue() - colour.blue()) <= 12;
}
