#pragma once
// Pictures of every raster format whose headers declare more than any camera or
// scanner makes, made at run time: a PNG of zero rows, JPEGs of random entropy bytes
// (arithmetic-coded, and with restart markers between runs of a few bytes), a GIF, a
// run-length BMP, a TIFF, an animated WebP, an ICO and a PPM. Each is tiny, or
// (whole) holds what a decode of it would read: the PNG's every zero row, megabytes
// of random entropy bytes.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QtEndian>
#include <random>
#include <vector>
#include <zlib.h>

#include "craftedjpegs.h"

namespace cardtest {

inline void AppendBig32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

inline void AppendLittle(QByteArray& out, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A PNG chunk: length, type, body, CRC.
inline void AppendPngChunk(QByteArray& out, const char* type, const QByteArray& body)
{
    AppendBig32(out, quint32(body.size()));
    const qsizetype at = out.size();
    out.append(type, 4).append(body);
    AppendBig32(out, quint32(crc32(0, reinterpret_cast<const Bytef*>(out.constData() + at), uInt(4 + body.size()))));
}

// A zlib stream of that many zero bytes. Whole, made of one deflated run of 16 MiB
// of zeros ended by a full flush (so it stands alone) repeated, then the rest, then an
// empty last block: a PNG of zero rows as large as its header declares, made in a
// moment. Not whole, 64 KiB of zeros only.
inline QByteArray ZeroDeflate(qint64 count, bool whole)
{
    if (!whole)
        count = std::min<qint64>(count, 64 * 1024);
    const auto deflated = [](qint64 zeros, int flush) {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
        const std::vector<Bytef> in(size_t(zeros), 0);
        QByteArray out(qsizetype(deflateBound(&stream, uLong(zeros)) + 64), Qt::Uninitialized);
        stream.next_in = const_cast<Bytef*>(in.data());
        stream.avail_in = uInt(zeros);
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, flush);
        out.truncate(qsizetype(stream.total_out));
        deflateEnd(&stream);
        return out;
    };
    constexpr qint64 kRun = 16 << 20;
    QByteArray out("\x78\xDA", 2);
    if (count >= kRun) {
        const QByteArray run = deflated(kRun, Z_FULL_FLUSH);
        for (qint64 i = 0; i < count / kRun; ++i)
            out += run;
    }
    out += deflated(count % kRun, Z_FINISH);
    // Adler-32 of zeros: the first sum stays 1, the second adds it once a byte.
    AppendBig32(out, (quint32(count % 65521) << 16) | 1u);
    return out;
}

// A PNG of zero rows declaring size: depth bits a sample of colourType (0 grey, 2 RGB,
// 3 palette of two colours, 4 grey and alpha, 6 RGBA).
inline QByteArray ZeroRowsPng(QSize size, int depth, int colourType, bool whole)
{
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    QByteArray ihdr;
    AppendBig32(ihdr, quint32(size.width()));
    AppendBig32(ihdr, quint32(size.height()));
    ihdr.append(char(depth)).append(char(colourType)).append(3, '\0');
    QByteArray out("\x89PNG\r\n\x1A\n", 8);
    AppendPngChunk(out, "IHDR", ihdr);
    if (colourType == 3)
        AppendPngChunk(out, "PLTE", QByteArray("\x10\x60\xC0\xF0\xF0\xF0", 6));
    const qint64 row = 1 + (qint64(size.width()) * channels * depth + 7) / 8;
    const QByteArray data = ZeroDeflate(row * size.height(), whole);
    for (qsizetype at = 0; at < data.size(); at += 1 << 20)
        AppendPngChunk(out, "IDAT", data.mid(at, 1 << 20));
    AppendPngChunk(out, "IEND", {});
    return out;
}

// Random bytes as entropy-coded data: no 0xFF, so no marker among them.
inline QByteArray RandomEntropyBytes(qsizetype count, quint64 seed)
{
    std::mt19937_64 random(seed);
    QByteArray out(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        const char byte = char(random() & 0xFF);
        out[i] = byte == char(0xFF) ? char(0xFE) : byte;
    }
    return out;
}

// A JPEG as libjpeg writes it (progressive or not, Huffman or arithmetic, grey,
// 4:2:0 or 4:4:4) declaring size, its entropy-coded data replaced by dataBytes of
// random bytes in one scan, or (restartEvery > 0) a restart interval of one MCU and a
// restart marker before each run of restartEvery random bytes, or (restartEvery < 0)
// as many restart markers as dataBytes and nothing else. The random data is the first
// scan's; a progressive picture's other scans are as written.
inline QByteArray RandomDataJpeg(QSize size, bool arithmetic, bool progressive, int components, int sample,
                                 qsizetype dataBytes, int restartEvery = 0, quint64 seed = 53)
{
    JpegCoding coding;
    coding.arithmetic = arithmetic;
    coding.progressive = progressive;
    coding.components = components;
    coding.hSample = coding.vSample = sample;
    QByteArray bytes = JpegDeclaring(PictureJpeg(NoisyPhoto(64, 64), coding), size);
    const qsizetype scan = JpegMarkerAt(bytes, {0xDA});
    if (scan < 0)
        return {};
    const qsizetype data = scan + 2 + (uchar(bytes.at(scan + 2)) << 8 | uchar(bytes.at(scan + 3)));
    // The first scan's data ends at the next marker.
    qsizetype end = data;
    while (end + 1 < bytes.size() &&
           !(uchar(bytes.at(end)) == 0xFF && uchar(bytes.at(end + 1)) != 0 &&
             (uchar(bytes.at(end + 1)) < 0xD0 || uchar(bytes.at(end + 1)) > 0xD7)))
        ++end;
    QByteArray random = restartEvery < 0 ? QByteArray() : RandomEntropyBytes(dataBytes, seed);
    if (restartEvery < 0) {
        for (qsizetype n = 0; n < dataBytes; ++n)
            random.append(char(0xFF)).append(char(0xD0 + n % 8));
    } else if (restartEvery > 0) {
        QByteArray runs;
        runs.reserve(dataBytes + dataBytes / restartEvery * 2 + 2);
        for (qsizetype at = 0, n = 0; at < random.size(); at += restartEvery, ++n) {
            if (at > 0)
                runs.append(char(0xFF)).append(char(0xD0 + (n - 1) % 8));
            runs.append(random.mid(at, restartEvery));
        }
        random = runs;
    }
    bytes.replace(data, end - data, random);
    if (restartEvery != 0)
        bytes.insert(scan, QByteArray("\xFF\xDD\x00\x04\x00\x01", 6)); // one MCU a restart interval
    return bytes;
}

// A GIF whose screen and one frame declare size, with a few codes of data.
inline QByteArray DeclaringGif(QSize size)
{
    QByteArray out("GIF89a", 6);
    AppendLittle(out, quint64(size.width()), 2);
    AppendLittle(out, quint64(size.height()), 2);
    out.append(char(0x80)).append(2, '\0'); // a table of two colours
    out.append("\x00\x00\x00\xFF\xFF\xFF", 6);
    out.append(char(0x2C)).append(4, '\0');
    AppendLittle(out, quint64(size.width()), 2);
    AppendLittle(out, quint64(size.height()), 2);
    out.append('\0').append(char(2)); // no table of its own; the least code size
    out.append(char(4)).append("\x84\x8F\xA9\xCB", 4).append('\0');
    return out.append(char(0x3B));
}

// A run-length BMP of 8 bits declaring size, its rows all ended at once.
inline QByteArray DeclaringRunLengthBmp(QSize size)
{
    QByteArray rows;
    for (int i = 0; i < 16; ++i)
        rows.append("\x00\x00", 2); // end of row
    rows.append("\x00\x01", 2); // end of picture
    const int palette = 2 * 4;
    const quint32 at = 14 + 40 + palette;
    QByteArray out("BM", 2);
    AppendLittle(out, at + quint64(rows.size()), 4);
    AppendLittle(out, 0, 4);
    AppendLittle(out, at, 4);
    AppendLittle(out, 40, 4);
    AppendLittle(out, quint64(size.width()), 4);
    AppendLittle(out, quint64(size.height()), 4);
    AppendLittle(out, 1, 2);
    AppendLittle(out, 8, 2);
    AppendLittle(out, 1, 4); // run-length, 8 bits
    AppendLittle(out, quint64(rows.size()), 4);
    AppendLittle(out, 2835, 4);
    AppendLittle(out, 2835, 4);
    AppendLittle(out, 2, 4);
    AppendLittle(out, 0, 4);
    out.append("\x10\x60\xC0\x00\xF0\xF0\xF0\x00", 8);
    return out + rows;
}

// A little-endian TIFF of one bit a pixel, uncompressed, declaring size, with one
// strip of 16 bytes.
inline QByteArray DeclaringTiff(QSize size)
{
    QByteArray out("II\x2A\x00\x08\x00\x00\x00", 8);
    const struct {
        quint16 tag, type;
        quint32 value;
    } entries[] = {{256, 4, quint32(size.width())}, {257, 4, quint32(size.height())}, {258, 3, 1}, {259, 3, 1},
                   {262, 3, 1}, {273, 4, 8 + 2 + 9 * 12 + 4}, {277, 3, 1}, {278, 4, quint32(size.height())},
                   {279, 4, 16}};
    AppendLittle(out, std::size(entries), 2);
    for (const auto& e : entries) {
        AppendLittle(out, e.tag, 2);
        AppendLittle(out, e.type, 2);
        AppendLittle(out, 1, 4);
        AppendLittle(out, e.value, 4);
    }
    AppendLittle(out, 0, 4);
    return out + QByteArray(16, '\0');
}

// A RIFF chunk: its four-letter type, length, body and a pad byte to an even length.
inline void AppendRiffChunk(QByteArray& out, const char* type, const QByteArray& body)
{
    out.append(type, 4);
    AppendLittle(out, quint64(body.size()), 4);
    out.append(body);
    if (body.size() % 2)
        out.append('\0');
}

// An animated WebP whose canvas declares size, of one frame of 8 x 8 written by Qt's
// writer (libwebp).
inline QByteArray DeclaringAnimatedWebp(QSize size)
{
    QImage frame(8, 8, QImage::Format_RGB32);
    frame.fill(qRgb(30, 120, 200));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(100);
    if (!writer.write(frame))
        return {};
    const QByteArray simple = buffer.data();
    // Its one chunk (VP8 or VP8L) after "RIFF", the length and "WEBP".
    const QByteArray image = simple.mid(12);
    QByteArray vp8x;
    vp8x.append(char(0x02)).append(3, '\0'); // animated
    AppendLittle(vp8x, quint64(size.width() - 1), 3);
    AppendLittle(vp8x, quint64(size.height() - 1), 3);
    QByteArray anim;
    AppendLittle(anim, 0xFFFFFFFF, 4);
    AppendLittle(anim, 0, 2);
    QByteArray anmf;
    AppendLittle(anmf, 0, 3);
    AppendLittle(anmf, 0, 3);
    AppendLittle(anmf, 7, 3);
    AppendLittle(anmf, 7, 3);
    AppendLittle(anmf, 100, 3);
    anmf.append('\0');
    anmf.append(image);
    QByteArray body("WEBP", 4);
    AppendRiffChunk(body, "VP8X", vp8x);
    AppendRiffChunk(body, "ANIM", anim);
    AppendRiffChunk(body, "ANMF", anmf);
    QByteArray out("RIFF", 4);
    AppendLittle(out, quint64(body.size()), 4);
    return out + body;
}

// An ICO of one entry, a PNG (of zero rows, not whole) declaring size.
inline QByteArray DeclaringIco(QSize size)
{
    const QByteArray png = ZeroRowsPng(size, 1, 0, false);
    QByteArray out("\x00\x00\x01\x00\x01\x00", 6);
    out.append(2, '\0').append(char(0)).append(char(0));
    AppendLittle(out, 1, 2);
    AppendLittle(out, 32, 2);
    AppendLittle(out, quint64(png.size()), 4);
    AppendLittle(out, 22, 4);
    return out + png;
}

// A binary PPM declaring size, with a few pixels.
inline QByteArray DeclaringPpm(QSize size)
{
    return QStringLiteral("P6\n%1 %2\n255\n").arg(size.width()).arg(size.height()).toLatin1() +
           QByteArray(300, char(0x80));
}

struct CraftedPicture {
    const char* what;
    QSize declared;
    QByteArray bytes;
};

// Files crafted just within the ceiling on what a picture may declare, holding what
// costs a decode the most for its bytes: JPEGs of 8 MB of random entropy bytes
// (arithmetic and Huffman coding, sequential and progressive, restart markers
// between runs of four bytes or alone), and PNGs of zero rows in every depth of every
// colour type (whole: every zero row there; else a few).
inline std::vector<CraftedPicture> CraftedWithinTheCeiling(bool whole)
{
    constexpr qsizetype kData = 8 << 20;
    const QSize square(16384, 16384), photo(16384, 12288);
    std::vector<CraftedPicture> crafted{
        {"arithmetic grey, 16384 x 16384, random", square, RandomDataJpeg(square, true, false, 1, 1, kData)},
        {"arithmetic 4:4:4, 16384 x 16384, random", square, RandomDataJpeg(square, true, false, 3, 1, kData)},
        {"arithmetic 4:2:0, 16384 x 16384, a restart marker each 4 random bytes", square,
         RandomDataJpeg(square, true, false, 3, 2, kData, 4)},
        {"arithmetic grey, 16000 x 16000, restart markers alone", QSize(16000, 16000),
         RandomDataJpeg(QSize(16000, 16000), true, false, 1, 1, 2 << 20, -1)},
        {"arithmetic progressive 4:2:0, 16384 x 12288, random", photo, RandomDataJpeg(photo, true, true, 3, 2, kData)},
        {"Huffman grey, 16384 x 16384, random", square, RandomDataJpeg(square, false, false, 1, 1, kData)},
        {"Huffman 4:4:4, 16384 x 16384, a restart marker each 4 random bytes", square,
         RandomDataJpeg(square, false, false, 3, 1, kData, 4)},
        {"Huffman progressive 4:2:0, 16384 x 12288, random", photo, RandomDataJpeg(photo, false, true, 3, 2, kData)},
    };
    const struct {
        int colourType;
        int depth;
        const char* what;
    } pngs[] = {{0, 1, "PNG grey 1-bit"},   {0, 2, "PNG grey 2-bit"},     {0, 4, "PNG grey 4-bit"},
                {0, 8, "PNG grey 8-bit"},   {0, 16, "PNG grey 16-bit"},   {3, 1, "PNG palette 1-bit"},
                {3, 2, "PNG palette 2-bit"}, {3, 4, "PNG palette 4-bit"}, {3, 8, "PNG palette 8-bit"},
                {2, 8, "PNG RGB 8-bit"},    {2, 16, "PNG RGB 16-bit"},    {4, 8, "PNG grey+alpha 8-bit"},
                {4, 16, "PNG grey+alpha 16-bit"}, {6, 8, "PNG RGBA 8-bit"}, {6, 16, "PNG RGBA 16-bit"}};
    for (const auto& p : pngs)
        crafted.push_back({p.what, square, ZeroRowsPng(square, p.depth, p.colourType, whole)});
    crafted.push_back({"PNG grey 1-bit, 65535 x 4096", QSize(65535, 4096), ZeroRowsPng(QSize(65535, 4096), 1, 0, whole)});
    return crafted;
}

} // namespace cardtest
