#pragma once
// Picture files of every kind the picture decoder reads, made at run time (GIF and
// run-length BMP by small writers of our own, as Qt writes neither), and the picture
// a decode at a box size is held against: Qt's own whole decode, turned upright,
// brought to premultiplied pixels and smoothly scaled to the box.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtEndian>
#include <vector>

namespace cardtest {

// A picture with smooth and sharp parts: a gradient under a little noise, a disc, a
// band of thin lines and, with alpha, a transparent corner and a half-transparent
// stripe.
inline QImage KindsPicture(int w, int h, bool alpha = false)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(0.5, QColor(200, 40, 60));
    gradient.setColorAt(1, QColor(240, 200, 80));
    painter.fillRect(QRect(0, 0, w, h), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(20, 160, 70));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(w * 0.7, h * 0.4), w * 0.15, h * 0.2);
    painter.setPen(QPen(QColor(250, 250, 250), 2));
    for (int x = w / 10; x < w * 4 / 10; x += 6)
        painter.drawLine(x, h / 2, x + w / 20, h * 9 / 10);
    if (alpha) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, w / 4, h / 4), Qt::transparent);
        painter.fillRect(QRect(0, h * 3 / 4, w, h / 8), QColor(0, 0, 255, 110));
    }
    painter.end();
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 255)
                line[x] ^= random.bounded(16u) * 0x010101u;
    }
    return image;
}

// An indexed picture of that many colours (16 or 256) in wide runs: bands, a ring and
// a checker, as run-length BMPs and GIFs hold pictures well.
inline QImage IndexedPicture(int w, int h, int colours)
{
    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table << qRgb((i * 53) % 256, (i * 97 + 40) % 256, (i * 31 + 200) % 256);
    image.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int dx = x - w / 2, dy = y - h / 2;
            const int ring = (dx * dx + dy * dy) / (w * 3 + 1);
            const int checker = ((x / 24) + (y / 24)) % 2;
            line[x] = uchar((ring % 5 == 0 ? 1 + checker : (x * 8 / w + y * 4 / h + ring)) % colours);
        }
    }
    return image;
}

inline QByteArray Written(const QImage& image, const char* format, int quality = -1, bool progressive = false,
                          QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.setTransformation(turn);
    return writer.write(image) ? bytes : QByteArray();
}

inline void AppendLe(QByteArray& out, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A GIF of an indexed picture (at most 256 colours); transparent names the colour
// shown as transparent (-1: none). Its LZW codes are all 9-bit literals, with a
// clear code often enough that the code size never grows.
inline QByteArray GifBytes(const QImage& indexed, int transparent = -1)
{
    QByteArray gif("GIF89a");
    AppendLe(gif, quint32(indexed.width()), 2);
    AppendLe(gif, quint32(indexed.height()), 2);
    gif.append(char(0xF7)).append('\0').append('\0');
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < indexed.colorCount() ? indexed.color(i) : 0;
        gif.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    if (transparent >= 0)
        gif.append(QByteArray("\x21\xF9\x04\x01\x00\x00", 6)).append(char(transparent)).append('\0');
    gif.append(char(0x2C));
    AppendLe(gif, 0, 4);
    AppendLe(gif, quint32(indexed.width()), 2);
    AppendLe(gif, quint32(indexed.height()), 2);
    gif.append('\0').append(char(8));
    QByteArray data;
    quint32 bits = 0;
    int held = 0;
    const auto code = [&](int value) {
        bits |= quint32(value) << held;
        held += 9;
        while (held >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            held -= 8;
        }
    };
    int sinceClear = 0;
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x) {
            if (sinceClear % 128 == 0)
                code(256);
            code(indexed.scanLine(y)[x]);
            sinceClear = (sinceClear + 1) % 128;
        }
    code(257);
    if (held > 0)
        data.append(char(bits & 0xFF));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size())).append(block);
    }
    gif.append('\0').append(char(0x3B));
    return gif;
}

// A run-length BMP (bits 8: RLE8; bits 4: RLE4, at most 16 colours) of an indexed
// picture, rows bottom-up, each row's runs closed by an end of line.
inline QByteArray RunLengthBmp(const QImage& indexed, int bits)
{
    QByteArray data;
    for (int y = indexed.height() - 1; y >= 0; --y) {
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width();) {
            int run = 1;
            while (x + run < indexed.width() && run < 255 && line[x + run] == line[x])
                ++run;
            data.append(char(run)).append(char(bits == 8 ? line[x] : (line[x] << 4) | line[x]));
            x += run;
        }
        data.append('\0').append('\0');
    }
    data.append('\0').append('\1');
    const int colours = bits == 8 ? 256 : 16;
    const quint32 pixelsAt = 14 + 40 + 4 * colours;
    QByteArray bmp("BM");
    AppendLe(bmp, pixelsAt + quint32(data.size()), 4);
    AppendLe(bmp, 0, 4);
    AppendLe(bmp, pixelsAt, 4);
    AppendLe(bmp, 40, 4);
    AppendLe(bmp, quint32(indexed.width()), 4);
    AppendLe(bmp, quint32(indexed.height()), 4);
    AppendLe(bmp, 1, 2);
    AppendLe(bmp, quint32(bits), 2);
    AppendLe(bmp, bits == 8 ? 1 : 2, 4);
    AppendLe(bmp, quint32(data.size()), 4);
    AppendLe(bmp, 2835, 4);
    AppendLe(bmp, 2835, 4);
    AppendLe(bmp, quint32(colours), 4);
    AppendLe(bmp, 0, 4);
    for (int i = 0; i < colours; ++i) {
        const QRgb c = i < indexed.colorCount() ? indexed.color(i) : 0;
        bmp.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    }
    return bmp + data;
}

// A JPEG with an EXIF block (APP1, after the JFIF block) naming orientation 1..8.
inline QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray exif("\xFF\xE1\x00\x22"
                    "Exif\x00\x00"
                    "MM\x00\x2A\x00\x00\x00\x08"
                    "\x00\x01"
                    "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00"
                    "\x00\x00\x00\x00",
                    36);
    exif[29] = char(orientation);
    // After SOI and the JFIF block (its length is big-endian after its marker).
    const int jfifEnd = 4 + qFromBigEndian<quint16>(jpeg.constData() + 4);
    return jpeg.left(jfifEnd) + exif + jpeg.mid(jfifEnd);
}

// Qt's own whole decode, turned upright as the picture's orientation says.
inline QImage WholeUpright(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

// The whole picture brought to premultiplied pixels (RGB32 when opaque) and smoothly
// scaled to the box: what a decode at the box size must look like.
inline QImage ReferenceAtBox(const QByteArray& bytes, QSize box)
{
    QImage whole = WholeUpright(bytes);
    if (whole.isNull())
        return {};
    whole.convertTo(whole.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return whole.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace cardtest
