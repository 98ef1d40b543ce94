#pragma once
// Pictures for the TIFF, WebP and ICO readers' tests, written by libtiff's and
// libwebp's own encoders, and those libraries' own decodes to hold ours against.
#include <tiffio.h>
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

#include "craftedpictures.h"

namespace readertest {

// A picture with detail in both directions (and, with alpha, every level of it).
inline QImage Detailed(QSize size, bool alpha)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int a = alpha ? (x * 7 + y * 3) % 256 : 255;
            row[x] = qRgba((x * 255) / size.width(), (y * 255) / size.height(), (x * 13 + y * 5) % 256, a);
        }
    }
    return image;
}

inline QImage Solid(QSize size, QRgb colour)
{
    QImage image(size, qAlpha(colour) == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// ---- WebP, by libwebp's encoder ------------------------------------------------

// picture (ARGB32 or RGB32: B G R A in memory) coded lossy at quality, or lossless.
inline QByteArray Webp(const QImage& picture, bool lossless, float quality = 80)
{
    const QImage bgra = picture.convertToFormat(QImage::Format_ARGB32);
    uint8_t* out = nullptr;
    const size_t size = lossless ? WebPEncodeLosslessBGRA(bgra.constBits(), bgra.width(), bgra.height(),
                                                         int(bgra.bytesPerLine()), &out)
                                 : WebPEncodeBGRA(bgra.constBits(), bgra.width(), bgra.height(),
                                                  int(bgra.bytesPerLine()), quality, &out);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    WebPFree(out);
    return bytes;
}

// An animation on a canvas of that size: frames copies of the coding of a still WebP
// (its chunks after its RIFF header), each placed at place.
inline QByteArray AnimatedWebp(QSize canvas, const QByteArray& still, QRect place, int frames)
{
    using cardtest::AppendLittle;
    using cardtest::AppendRiffChunk;
    QByteArray vp8x;
    vp8x.append(char(0x02 | 0x10)).append(3, '\0'); // animated, alpha
    AppendLittle(vp8x, quint64(canvas.width() - 1), 3);
    AppendLittle(vp8x, quint64(canvas.height() - 1), 3);
    QByteArray anim;
    AppendLittle(anim, 0, 4);
    AppendLittle(anim, 0, 2);
    QByteArray body("WEBP", 4);
    AppendRiffChunk(body, "VP8X", vp8x);
    AppendRiffChunk(body, "ANIM", anim);
    for (int i = 0; i < frames; ++i) {
        QByteArray anmf;
        AppendLittle(anmf, quint64(place.x() / 2), 3);
        AppendLittle(anmf, quint64(place.y() / 2), 3);
        AppendLittle(anmf, quint64(place.width() - 1), 3);
        AppendLittle(anmf, quint64(place.height() - 1), 3);
        AppendLittle(anmf, 100, 3);
        anmf.append('\0');
        anmf.append(still.mid(12));
        AppendRiffChunk(body, "ANMF", anmf);
    }
    QByteArray out("RIFF", 4);
    AppendLittle(out, quint64(body.size()), 4);
    return out + body;
}

// libwebp's own decode of a WebP's first frame, premultiplied, scaled to scaled (or
// at its own size when invalid), as B G R A: Format_ARGB32_Premultiplied.
inline QImage LibwebpFrame(const QByteArray& bytes, QSize scaled = QSize())
{
    WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
    WebPDemuxer* demux = WebPDemux(&data);
    if (!demux)
        return {};
    WebPIterator frame;
    QImage image;
    if (WebPDemuxGetFrame(demux, 1, &frame)) {
        const QSize own(frame.width, frame.height);
        const QSize at = scaled.isValid() ? scaled : own;
        image = QImage(at, QImage::Format_ARGB32_Premultiplied);
        WebPDecoderConfig config;
        WebPInitDecoderConfig(&config);
        if (at != own) {
            config.options.use_scaling = 1;
            config.options.scaled_width = at.width();
            config.options.scaled_height = at.height();
        }
        config.output.colorspace = MODE_bgrA;
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = image.bits();
        config.output.u.RGBA.stride = int(image.bytesPerLine());
        config.output.u.RGBA.size = size_t(image.sizeInBytes());
        if (WebPDecode(frame.fragment.bytes, frame.fragment.size, &config) != VP8_STATUS_OK)
            image = QImage();
        WebPFreeDecBuffer(&config.output);
        WebPDemuxReleaseIterator(&frame);
    }
    WebPDemuxDelete(demux);
    return image;
}

// ---- TIFF, by libtiff's writer --------------------------------------------------

struct TiffLayout {
    int bits = 8; // 8 or 16 a sample (1: black and white, grey only)
    bool grey = false;
    bool alpha = false; // unassociated
    int compression = COMPRESSION_NONE;
    int rowsPerStrip = 0; // 0: one strip for the picture
    int tile = 0; // tiles of tile x tile instead of strips
};

// picture written by libtiff as that layout lays it out.
inline QByteArray LibtiffWritten(const QImage& picture, const TiffLayout& layout)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("written.tif")).toLocal8Bit();
    TIFF* tiff = TIFFOpen(path.constData(), "w");
    if (!tiff)
        return {};
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width(), h = rgba.height();
    const int samples = layout.grey ? 1 : (layout.alpha ? 4 : 3);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, quint32(w));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, quint32(h));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, quint16(layout.bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, quint16(samples));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, quint16(layout.compression));
    if (layout.alpha) {
        const quint16 extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // A row of samples as the layout stores it.
    const tmsize_t rowBytes = tmsize_t(w) * samples * std::max(1, layout.bits) / 8 + (layout.bits == 1 ? 1 : 0);
    std::vector<std::vector<uchar>> rows(size_t(h), std::vector<uchar>(size_t(rowBytes) + 8, 0));
    for (int y = 0; y < h; ++y) {
        const uchar* in = rgba.constScanLine(y);
        uchar* out = rows[size_t(y)].data();
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < samples; ++c) {
                const uchar v = layout.grey ? uchar((in[4 * x] * 3 + in[4 * x + 1] * 6 + in[4 * x + 2]) / 10)
                                            : in[4 * x + c];
                if (layout.bits == 16) {
                    const quint16 wide = quint16(v * 257 + (x % 3)); // low bits differ too
                    std::memcpy(out + (size_t(x) * samples + c) * 2, &wide, 2);
                } else if (layout.bits == 1) {
                    if (v >= 128)
                        out[x / 8] |= uchar(0x80 >> (x % 8));
                } else {
                    out[size_t(x) * samples + c] = v;
                }
            }
        }
    }
    bool written = true;
    if (layout.tile > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, quint32(layout.tile));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, quint32(layout.tile));
        const tmsize_t pixelBytes = samples * layout.bits / 8;
        std::vector<uchar> tile(size_t(TIFFTileSize(tiff)));
        for (int ty = 0; ty < h; ty += layout.tile) {
            for (int tx = 0; tx < w; tx += layout.tile) {
                std::fill(tile.begin(), tile.end(), 0);
                for (int y = ty; y < std::min(h, ty + layout.tile); ++y)
                    std::memcpy(tile.data() + size_t((y - ty) * layout.tile * pixelBytes),
                                rows[size_t(y)].data() + tx * pixelBytes,
                                size_t(std::min(layout.tile, w - tx) * pixelBytes));
                written &= TIFFWriteTile(tiff, tile.data(), quint32(tx), quint32(ty), 0, 0) >= 0;
            }
        }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, quint32(layout.rowsPerStrip > 0 ? layout.rowsPerStrip : h));
        for (int y = 0; y < h; ++y)
            written &= TIFFWriteScanline(tiff, rows[size_t(y)].data(), quint32(y), 0) >= 0;
    }
    TIFFClose(tiff);
    QFile file(QString::fromLocal8Bit(path));
    return written && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// libtiff's own decode of the picture whole, as stored, alpha premultiplied as its
// RGBA interface gives it: Format_ARGB32_Premultiplied.
inline QImage LibtiffWhole(const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("read.tif"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tiff)
        return {};
    quint32 w = 0, h = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    std::vector<quint32> raster(size_t(w) * h);
    QImage image;
    if (TIFFReadRGBAImageOriented(tiff, w, h, raster.data(), ORIENTATION_TOPLEFT, 1)) {
        image = QImage(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
        for (quint32 y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<quint32*>(image.scanLine(int(y)));
            for (quint32 x = 0; x < w; ++x) {
                const quint32 p = raster[size_t(y) * w + x];
                row[x] = qRgba(int(TIFFGetR(p)), int(TIFFGetG(p)), int(TIFFGetB(p)), int(TIFFGetA(p)));
            }
        }
    }
    TIFFClose(tiff);
    return image;
}

// ---- ICO ---------------------------------------------------------------------------

// An ICO whose one entry is that PNG, its directory saying 0 x 0 ("256 or more").
inline QByteArray IcoOfPng(const QByteArray& png)
{
    using cardtest::AppendLittle;
    QByteArray out("\x00\x00\x01\x00\x01\x00", 6);
    out.append(char(0)).append(char(0)).append(char(0)).append(char(0));
    AppendLittle(out, 1, 2);
    AppendLittle(out, 32, 2);
    AppendLittle(out, quint64(png.size()), 4);
    AppendLittle(out, 22, 4);
    return out + png;
}

// ---- Comparing -----------------------------------------------------------------------

// Each pixel of picture (premultiplied) averaged over blocks of factor x factor: what
// an area average makes of it at a whole fraction of its size.
inline QImage BlockMeans(const QImage& picture, int factor)
{
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage means(source.width() / factor, source.height() / factor, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < means.height(); ++y) {
        for (int x = 0; x < means.width(); ++x) {
            int sums[4] = {};
            for (int dy = 0; dy < factor; ++dy) {
                const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y * factor + dy));
                for (int dx = 0; dx < factor; ++dx) {
                    const QRgb p = row[x * factor + dx];
                    sums[0] += qRed(p);
                    sums[1] += qGreen(p);
                    sums[2] += qBlue(p);
                    sums[3] += qAlpha(p);
                }
            }
            const int n = factor * factor;
            means.setPixel(x, y, qRgba((sums[0] + n / 2) / n, (sums[1] + n / 2) / n, (sums[2] + n / 2) / n,
                                       (sums[3] + n / 2) / n));
        }
    }
    return means;
}

// The largest difference of a channel between two pictures of the same size, both
// premultiplied; 256 when their sizes differ.
inline int LargestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 256;
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int most = 0;
    for (int y = 0; y < pa.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(pa.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(pb.constScanLine(y));
        for (int x = 0; x < pa.width(); ++x) {
            most = std::max({most, std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                             std::abs(qBlue(ra[x]) - qBlue(rb[x])), std::abs(qAlpha(ra[x]) - qAlpha(rb[x]))});
        }
    }
    return most;
}

} // namespace readertest
