#pragma once
// Photos of phone sizes (up to 200 M pixels) made at run time, row by row from small
// smooth content or as a scene under a sensor's noise, so that neither the photo nor
// its file is ever large in memory.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <vector>

#include "../document/picturekinds.h"

extern "C" {
#include <jpeglib.h>
}

namespace cardtest {

// The content of a photo: the kinds picture of 320 x 240 scaled up bilinearly, a row
// at a time, so a photo of 108 M pixels never lies whole in memory. Each row of the
// small picture is widened once; a row of the photo blends two of them.
class SmoothContent {
public:
    explicit SmoothContent(QSize size) : size_(size)
    {
        const QImage small = cardtest::KindsPicture(320, 240);
        std::vector<std::pair<int, int>> columns;
        for (int x = 0; x < size.width(); ++x)
            columns.push_back(Position(x, size.width(), small.width()));
        for (int y = 0; y < small.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(small.constScanLine(y));
            std::vector<quint16> wide(size_t(size.width()) * 3);
            for (int x = 0; x < size.width(); ++x) {
                const auto [x0, fx] = columns[size_t(x)];
                const QRgb a = line[x0], b = line[std::min(x0 + 1, small.width() - 1)];
                for (int c = 0; c < 3; ++c) {
                    const int shift = 16 - 8 * c;
                    wide[size_t(x) * 3 + size_t(c)] =
                        quint16(int((a >> shift) & 0xFF) * (256 - fx) + int((b >> shift) & 0xFF) * fx);
                }
            }
            wide_.push_back(std::move(wide));
        }
    }

    // Row y as R G B.
    void Row(int y, unsigned char* out) const
    {
        const auto [y0, fy] = Position(y, size_.height(), int(wide_.size()));
        const quint16* upper = wide_[size_t(y0)].data();
        const quint16* lower = wide_[std::min(size_t(y0) + 1, wide_.size() - 1)].data();
        for (size_t i = 0; i < size_t(size_.width()) * 3; ++i)
            out[i] = uchar((quint32(upper[i]) * quint32(256 - fy) + quint32(lower[i]) * quint32(fy) + 32768) >> 16);
    }

private:
    // The small picture's pixel left of (above) a pixel's centre, and how far past it
    // the centre lies, in 1/256.
    static std::pair<int, int> Position(int i, int n, int small)
    {
        const qint64 at = std::clamp<qint64>(((2 * qint64(i) + 1) * small * 256) / (2 * qint64(n)) - 128, 0,
                                             qint64(small - 1) * 256);
        return {int(at >> 8), int(at & 0xFF)};
    }

    QSize size_;
    std::vector<std::vector<quint16>> wide_;
};

// A photo of realistic detail: a scene of soft light, discs with hard edges, a band of
// thin bright lines and a patch of fine texture (fabric, leaves), under a sensor's
// noise in every channel (grain: the spread of the noise all channels share, about
// half as much again in each of its own), each row made as it is written. At quality
// 90, 8000 x 6000 of grain 32 is about 21 MB and 12000 x 9000 of grain 4 about 15 MB,
// as phones write them.
class SensorContent {
public:
    SensorContent(QSize size, int grain) : size_(size), grain_(std::max(2, grain)) {}

    // Row y as R G B.
    void Row(int y, unsigned char* out) const
    {
        quint32 noise = quint32(y) * 2654435761u + 0x9E3779B9u;
        const double fy = double(y) / size_.height();
        const int w = size_.width(), h = size_.height();
        const unsigned chroma = unsigned(std::max(2, grain_ / 2));
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w;
            double r = 70 + 120 * fy + 30 * fx, g = 110 + 80 * fy - 20 * fx, b = 200 - 120 * fy;
            for (int d = 0; d < 3; ++d) {
                const double dx = (fx - 0.25 - 0.25 * d) * w, dy = (fy - 0.35 - 0.1 * d) * h,
                             radius = (0.09 + 0.03 * d) * h;
                if (dx * dx + dy * dy < radius * radius) {
                    r = 40 + 80 * d;
                    g = 170 - 50 * d;
                    b = 60 + 60 * d;
                }
            }
            if (fy > 0.62 && fy < 0.72 && x % 7 < 2) {
                r = 245;
                g = 245;
                b = 240;
            }
            if (fx > 0.6 && fy > 0.65) {
                const double t = std::sin(x * 1.9) * std::sin(y * 1.3);
                r += 40 * t;
                g += 35 * t;
                b += 20 * t;
            }
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const int shared = int((noise & 255u) % unsigned(grain_)) + int(((noise >> 8) & 255u) % unsigned(grain_)) -
                               grain_ + 1;
            const int half = int(chroma / 2);
            out[3 * x] = Clamped(r + shared + int(((noise >> 16) & 255u) % chroma) - half);
            out[3 * x + 1] = Clamped(g + shared + int(((noise >> 24) & 255u) % chroma) - half);
            out[3 * x + 2] = Clamped(b + shared + int(((noise >> 4) & 255u) % chroma) - half);
        }
    }

private:
    static unsigned char Clamped(double v) { return (unsigned char)std::lround(std::clamp(v, 0.0, 255.0)); }

    QSize size_;
    int grain_;
};

struct JpegWriteError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

inline void JpegWriteFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegWriteError*>(info->err)->jump, 1);
}

typedef void (*ContentRow)(const void* content, int y, unsigned char* row);

// libjpeg's writer, C style (nothing with a destructor across its jump point).
inline bool WriteJpegC(jpeg_compress_struct* info, JpegWriteError* error, const void* content, ContentRow take,
                       QSize size, bool progressive, int quality, unsigned char** out, unsigned long* length,
                       unsigned char* row)
{
    info->err = jpeg_std_error(&error->mgr);
    error->mgr.error_exit = JpegWriteFailed;
    if (setjmp(error->jump))
        return false;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, out, length);
    info->image_width = JDIMENSION(size.width());
    info->image_height = JDIMENSION(size.height());
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(info);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        take(content, int(info->next_scanline), row);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(info, rows, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

// A JPEG (4:2:0, as phones write them) of content (anything with Row(y, out)) at that
// size and quality.
template <typename Content>
QByteArray ContentJpeg(const Content& content, QSize size, bool progressive, int quality)
{
    std::vector<unsigned char> row(size_t(size.width()) * 3);
    jpeg_compress_struct info{};
    JpegWriteError error{};
    unsigned char* out = nullptr;
    unsigned long length = 0;
    const ContentRow take = [](const void* c, int y, unsigned char* r) { static_cast<const Content*>(c)->Row(y, r); };
    const bool written = WriteJpegC(&info, &error, &content, take, size, progressive, quality, &out, &length, row.data());
    jpeg_destroy_compress(&info);
    const QByteArray bytes = written ? QByteArray(reinterpret_cast<const char*>(out), qsizetype(length)) : QByteArray();
    std::free(out);
    return bytes;
}

// A JPEG of the smooth content at that size, quality 75.
inline QByteArray SmoothJpeg(QSize size, bool progressive)
{
    return ContentJpeg(SmoothContent(size), size, progressive, 75);
}

// A baseline JPEG of quality 90 of a photo of realistic detail (SensorContent).
inline QByteArray SensorJpeg(QSize size, int grain)
{
    return ContentJpeg(SensorContent(size, grain), size, false, 90);
}

} // namespace cardtest
