// The TIFF, WebP and ICO readers on pictures of the sizes cameras and scanners make,
// written at run time by libwebp's and libtiff's own encoders (nothing of this size
// is kept in the sources): WebP of a 200 M pixel photo's size (16320 x 12240, lossy),
// photos of 10000 x 10000 (lossy and lossless), a lossless WebP of one colour and an
// animation of three such frames at 16383 x 9800 (one colour: its decoder packs eight
// pixels into one) and an animation of 12000 x 9000; TIFF scans (an A4 page in grey at
// 1200 dpi, 9921 x 14031, in LZW strips; an A3 page in RGB at 1100 dpi, 12862 x 18189,
// in LZW strips; 16-bit RGB of 8000 x 8000 in deflate tiles); an ICO holding a PNG of
// 1024 x 768, and one holding a PNG of zero rows of 12600 x 12600. Each decoded at a
// thumbnail's box (100 x 100), at 900 x 675, and as parts at the top and the bottom.
// Run:
//   build/bin/bench_bigreaders --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
// Reports peak_MB, how far the process's peak resident memory rose over what it held
// before, counted_MB, the most room of the decode budget taken meanwhile (four bytes
// a pixel), and decoded (1 when the picture came out at its size).
#include <benchmark/benchmark.h>

#include <tiffio.h>
#include <webp/encode.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QFile>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <map>
#include <vector>

#include "../tests/platform/craftedpictures.h"
#include "../tests/platform/readerpictures.h"
#include "platform/decodebudget.h"
#include "platform/picturedecoder.h"
#include "benchmain.h"
#include "residentmemory.h"

namespace {

// A smooth photo-like sample at (x, y) of a picture of size, channel c, with a little
// grain, so that the coders spend what they spend on a photo.
inline uchar Sample(int x, int y, int c, QSize size)
{
    const quint32 grain = (quint32(x) * 2654435761u ^ quint32(y) * 2246822519u ^ quint32(c) * 3266489917u) >> 29;
    const int base = c == 0 ? (x * 255) / size.width() : c == 1 ? (y * 255) / size.height() : ((x + y) / 37) % 256;
    return uchar(std::clamp(base + int(grain) - 4, 0, 255));
}

// A WebP of that size coded by libwebp at its fastest method, lossless or lossy, its
// pixels (ARGB, or the Y, U and V planes) filled by fill.
QByteArray CodedWebp(QSize size, bool lossless, const std::function<void(WebPPicture&)>& fill)
{
    WebPPicture picture;
    WebPConfig config;
    if (!WebPPictureInit(&picture) || !WebPConfigInit(&config))
        return {};
    config.lossless = lossless ? 1 : 0;
    config.method = 0;
    config.quality = lossless ? 0 : 75;
    picture.width = size.width();
    picture.height = size.height();
    picture.use_argb = lossless ? 1 : 0;
    if (!WebPPictureAlloc(&picture))
        return {};
    fill(picture);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool coded = WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    QByteArray bytes = coded ? QByteArray(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size)) : QByteArray();
    WebPMemoryWriterClear(&writer);
    return bytes;
}

// A lossy WebP of a photo of that size, coded from its planes.
QByteArray LossyPhotoWebp(QSize size)
{
    return CodedWebp(size, false, [size](WebPPicture& picture) {
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.y[size_t(y) * size_t(picture.y_stride) + size_t(x)] = Sample(x, y, 0, size);
        for (int y = 0; y < (size.height() + 1) / 2; ++y)
            for (int x = 0; x < (size.width() + 1) / 2; ++x) {
                picture.u[size_t(y) * size_t(picture.uv_stride) + size_t(x)] = Sample(2 * x, 2 * y, 1, size);
                picture.v[size_t(y) * size_t(picture.uv_stride) + size_t(x)] = Sample(2 * x, 2 * y, 2, size);
            }
    });
}

// A lossless WebP of that size: a photo's samples, or one colour.
QByteArray LosslessWebp(QSize size, bool photo)
{
    return CodedWebp(size, true, [size, photo](WebPPicture& picture) {
        for (int y = 0; y < size.height(); ++y) {
            quint32* row = picture.argb + size_t(y) * size_t(picture.argb_stride);
            for (int x = 0; x < size.width(); ++x)
                row[x] = photo ? 0xFF000000u | quint32(Sample(x, y, 0, size)) << 16 |
                                     quint32(Sample(x, y, 1, size)) << 8 | Sample(x, y, 2, size)
                               : 0xFF2860C8u;
        }
    });
}

// A scan written by libtiff a row at a time: grey or RGB, 8 or 16 bits, in LZW strips
// of 32 rows or deflate tiles of 256.
QByteArray ScanTiff(QSize size, int samples, int bits, bool tiled)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("scan.tif")).toLocal8Bit();
    TIFF* tiff = TIFFOpen(path.constData(), "w8");
    if (!tiff)
        return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, quint32(size.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, quint32(size.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, quint16(bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, quint16(samples));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, tiled ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_LZW);
    const size_t sampleBytes = size_t(bits / 8);
    const auto fill = [&](uchar* out, int y, int x0, int count) {
        for (int x = 0; x < count; ++x)
            for (int c = 0; c < samples; ++c) {
                const uchar v = Sample(x0 + x, y, c, size);
                uchar* at = out + (size_t(x) * size_t(samples) + size_t(c)) * sampleBytes;
                if (bits == 16) {
                    const quint16 wide = quint16(v * 257);
                    std::memcpy(at, &wide, 2);
                } else {
                    *at = v;
                }
            }
    };
    bool written = true;
    if (tiled) {
        constexpr int kTile = 256;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, quint32(kTile));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, quint32(kTile));
        std::vector<uchar> tile(size_t(TIFFTileSize(tiff)));
        const size_t stride = size_t(kTile) * size_t(samples) * sampleBytes;
        for (int ty = 0; ty < size.height(); ty += kTile)
            for (int tx = 0; tx < size.width(); tx += kTile) {
                std::fill(tile.begin(), tile.end(), 0);
                for (int y = ty; y < std::min(size.height(), ty + kTile); ++y)
                    fill(tile.data() + size_t(y - ty) * stride, y, tx, std::min(kTile, size.width() - tx));
                written &= TIFFWriteTile(tiff, tile.data(), quint32(tx), quint32(ty), 0, 0) >= 0;
            }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, quint32(32));
        std::vector<uchar> row(size_t(size.width()) * size_t(samples) * sampleBytes);
        for (int y = 0; y < size.height(); ++y) {
            fill(row.data(), y, 0, size.width());
            written &= TIFFWriteScanline(tiff, row.data(), quint32(y), 0) >= 0;
        }
    }
    TIFFClose(tiff);
    QFile file(QString::fromLocal8Bit(path));
    return written && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray IcoOfPhotoPng(QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            photo.setPixel(x, y, qRgb(Sample(x, y, 0, size), Sample(x, y, 1, size), Sample(x, y, 2, size)));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    return readertest::IcoOfPng(buffer.data());
}

struct Picture {
    const char* name;
    QSize size;
    std::function<QByteArray()> make;
};

const std::vector<Picture>& Pictures()
{
    static const std::vector<Picture> pictures = {
        {"webp_lossy_16320x12240", {16320, 12240}, [] { return LossyPhotoWebp({16320, 12240}); }},
        {"webp_lossy_10000x10000", {10000, 10000}, [] { return LossyPhotoWebp({10000, 10000}); }},
        {"webp_lossless_10000x10000", {10000, 10000}, [] { return LosslessWebp({10000, 10000}, true); }},
        {"webp_lossless_one_colour_16383x9800", {16383, 9800}, [] { return LosslessWebp({16383, 9800}, false); }},
        {"webp_animated_16383x9800", {16383, 9800},
         [] {
             const QByteArray frame = LosslessWebp({16383, 9800}, false);
             return readertest::AnimatedWebp({16383, 9800}, frame, QRect(0, 0, 16383, 9800), 3);
         }},
        {"webp_animated_12000x9000", {12000, 9000},
         [] {
             const QByteArray frame = LosslessWebp({12000, 9000}, false);
             return readertest::AnimatedWebp({12000, 9000}, frame, QRect(0, 0, 12000, 9000), 3);
         }},
        {"tiff_a4_grey_1200dpi", {9921, 14031}, [] { return ScanTiff({9921, 14031}, 1, 8, false); }},
        {"tiff_a3_rgb_1100dpi", {12862, 18189}, [] { return ScanTiff({12862, 18189}, 3, 8, false); }},
        {"tiff_rgb16_8000x8000", {8000, 8000}, [] { return ScanTiff({8000, 8000}, 3, 16, true); }},
        {"ico_png_1024x768", {1024, 768}, [] { return IcoOfPhotoPng({1024, 768}); }},
        {"ico_png_zero_rows_12600x12600", {12600, 12600},
         [] { return readertest::IcoOfPng(cardtest::ZeroRowsPng({12600, 12600}, 8, 2, true)); }},
    };
    return pictures;
}

// Each picture made once, when a benchmark first asks for it.
const QByteArray& BytesOf(size_t index)
{
    static std::map<size_t, QByteArray> made;
    auto found = made.find(index);
    if (found == made.end())
        found = made.emplace(index, Pictures()[index].make()).first;
    return found->second;
}

struct Mode {
    const char* name;
    QSize box;
    bool bottom = false; // a part: at the bottom, else the top
};
const Mode kModes[] = {
    {"box_100x100", QSize(100, 100)},
    {"box_900x675", QSize(900, 675)},
    {"part_top", QSize()},
    {"part_bottom", QSize(), true},
};

void BM_BigReader(benchmark::State& state, size_t picture, Mode mode)
{
    const QByteArray& bytes = BytesOf(picture);
    const QSize size = Pictures()[picture].size;
    const QRect part = mode.bottom ? QRect(size.width() / 3, size.height() - 700, 900, 675)
                                   : QRect(0, 0, std::min(900, size.width()), std::min(675, size.height()));
    const QSize expected = mode.box.isValid() ? size.scaled(mode.box, Qt::KeepAspectRatio).boundedTo(size)
                                              : (part & QRect(QPoint(0, 0), size)).size();
    double peak = 0, counted = 0;
    bool decoded = true;
    for (auto _ : state) {
        malloc_trim(0);
        ResetPeakMemory();
        TakePeakDecodeRoom();
        const double before = StatusMegabytes("VmRSS");
        const QImage image = mode.box.isValid() ? DecodePictureBytes(bytes, mode.box, Qt::KeepAspectRatio)
                                                : DecodePicturePart(bytes, part);
        peak = std::max(peak, StatusMegabytes("VmHWM") - before);
        counted = std::max(counted, double(TakePeakDecodeRoom()) * 4 / (1024 * 1024));
        decoded = decoded && image.size() == expected;
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["peak_MB"] = peak;
    state.counters["counted_MB"] = counted;
    state.counters["decoded"] = decoded ? 1 : 0;
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
}

const bool kRegistered = [] {
    for (size_t p = 0; p < Pictures().size(); ++p)
        for (const Mode& m : kModes)
            benchmark::RegisterBenchmark((std::string("BM_BigReader/") + Pictures()[p].name + "/" + m.name).c_str(),
                                         [p, m](benchmark::State& state) { BM_BigReader(state, p, m); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QGuiApplication>(argc, argv);
}
