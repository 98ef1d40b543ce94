#pragma once
// Photos of phone sizes (up to 200 M pixels) made at run time, row by row from small
// smooth content, soft, dark or paper-white content, or as a scene under a sensor's
// noise, so that neither the photo nor its file is ever large in memory.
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

// Smooth content as a product shot, a sky or artwork has it: soft light across the
// picture and a soft shape, nothing sharper than a fraction of the picture.
class SoftContent {
public:
    explicit SoftContent(QSize size) : width_(size.width())
    {
        for (int x = 0; x < size.width(); ++x)
            across_.push_back(Wave(double(x) / size.width()));
        for (int y = 0; y < size.height(); ++y)
            down_.push_back(Wave(double(y) / size.height()));
    }
    void Row(int y, unsigned char* out) const
    {
        const auto [fy, wy] = down_[size_t(y)];
        for (int x = 0; x < width_; ++x) {
            const auto [fx, wx] = across_[size_t(x)];
            const double shape = wx * wy;
            out[3 * x] = uchar(std::lround(60 + 90 * fx + 40 * fy + 60 * shape));
            out[3 * x + 1] = uchar(std::lround(80 + 50 * fy + 30 * fx + 45 * shape));
            out[3 * x + 2] = uchar(std::lround(170 - 80 * fy + 20 * fx - 50 * shape));
        }
    }

private:
    // Where along a side a pixel lies, and a bump that rises and falls once over it.
    static std::pair<double, double> Wave(double at) { return {at, std::sin(at * 3.14159265) * std::sin(at * 3.14159265)}; }

    int width_;
    std::vector<std::pair<double, double>> across_, down_;
};

// A night photo: the soft content at an eighth of its light under a little noise.
class DarkContent {
public:
    explicit DarkContent(QSize size) : soft_(size), width_(size.width()) {}
    void Row(int y, unsigned char* out) const
    {
        soft_.Row(y, out);
        quint32 noise = quint32(y) * 2654435761u + 12345u;
        for (int i = 0; i < width_ * 3; ++i) {
            noise = noise * 1664525u + 1013904223u;
            out[i] = uchar(std::clamp(out[i] / 8 + int(noise >> 30) - 1, 0, 255));
        }
    }

private:
    SoftContent soft_;
    int width_;
};

// A scanned letter: paper white, a few lines of dark marks the size of small print.
class PaperContent {
public:
    explicit PaperContent(QSize size) : size_(size) {}
    void Row(int y, unsigned char* out) const
    {
        const int line = size_.height() / 40, glyph = std::max(4, line / 3);
        const bool inked = y % line > line / 3 && y % line < line / 3 + glyph && y > 6 * line && y < 18 * line;
        for (int x = 0; x < size_.width(); ++x) {
            const int column = x / glyph;
            const bool mark = inked && x > size_.width() / 8 && x < size_.width() * 7 / 8 && column % 7 != 6 &&
                              (column * 7 + y / line * 13) % 5 != 0 && x % glyph < glyph / 3;
            out[3 * x] = mark ? 35 : 250;
            out[3 * x + 1] = mark ? 35 : 249;
            out[3 * x + 2] = mark ? 40 : 244;
        }
    }

private:
    QSize size_;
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

// How libjpeg's writer writes a picture: its quality, progressive (libjpeg's own
// script, or scans of its own) or baseline, Huffman or arithmetic coding, and its
// components: 1 grey, 3 YCbCr with the luminance sampled hSample x vSample times the
// colour (2 x 2 is 4:2:0, 2 x 1 4:2:2, 1 x 1 4:4:4), or 4 CMYK as image editors export
// it for print (inverted, with Adobe's marker, as Photoshop writes it).
struct JpegCoding {
    bool progressive = false;
    int quality = 75;
    int components = 3;
    int hSample = 2;
    int vSample = 2;
    bool arithmetic = false;
    const std::vector<jpeg_scan_info>* scans = nullptr;
    // MCUs between restart markers (none when 0).
    unsigned restartInterval = 0;
    // Four components stored as YCCK (Adobe's transform 2) rather than CMYK.
    bool ycck = false;
};

// Content's R G B row brought to the coding's components.
inline void ToComponents(const unsigned char* rgb, int width, int components, unsigned char* out)
{
    for (int x = 0; x < width; ++x, rgb += 3) {
        const int r = rgb[0], g = rgb[1], b = rgb[2];
        if (components == 1) {
            out[x] = uchar((r * 299 + g * 587 + b * 114 + 500) / 1000);
        } else if (components == 4) {
            const int k = 255 - std::max({r, g, b});
            const int rest = 255 - k;
            unsigned char* cmyk = out + 4 * x;
            // Stored inverted: 255 - C, 255 - M, 255 - Y, 255 - K.
            cmyk[0] = uchar(rest == 0 ? 255 : 255 - (rest - r) * 255 / rest);
            cmyk[1] = uchar(rest == 0 ? 255 : 255 - (rest - g) * 255 / rest);
            cmyk[2] = uchar(rest == 0 ? 255 : 255 - (rest - b) * 255 / rest);
            cmyk[3] = uchar(255 - k);
        } else {
            std::copy(rgb, rgb + 3, out + 3 * x);
        }
    }
}

// libjpeg's writer, C style (nothing with a destructor across its jump point).
inline bool WriteJpegC(jpeg_compress_struct* info, JpegWriteError* error, const void* content, ContentRow take,
                       QSize size, const JpegCoding* coding, unsigned char** out, unsigned long* length,
                       unsigned char* rgb, unsigned char* row)
{
    info->err = jpeg_std_error(&error->mgr);
    error->mgr.error_exit = JpegWriteFailed;
    if (setjmp(error->jump))
        return false;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, out, length);
    info->image_width = JDIMENSION(size.width());
    info->image_height = JDIMENSION(size.height());
    info->input_components = coding->components;
    info->in_color_space = coding->components == 1 ? JCS_GRAYSCALE : coding->components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, coding->quality, TRUE);
    if (coding->components == 3) {
        info->comp_info[0].h_samp_factor = coding->hSample;
        info->comp_info[0].v_samp_factor = coding->vSample;
    }
    info->arith_code = coding->arithmetic ? TRUE : FALSE;
    info->restart_interval = coding->restartInterval;
    if (coding->components == 4 && coding->ycck)
        jpeg_set_colorspace(info, JCS_YCCK);
    if (coding->progressive)
        jpeg_simple_progression(info);
    if (coding->scans) {
        info->scan_info = coding->scans->data();
        info->num_scans = int(coding->scans->size());
    }
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        take(content, int(info->next_scanline), rgb);
        ToComponents(rgb, size.width(), coding->components, row);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(info, rows, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

// A JPEG of content (anything with Row(y, out) giving R G B) at that size, written
// by libjpeg as coding says.
template <typename Content>
QByteArray ContentJpeg(const Content& content, QSize size, const JpegCoding& coding)
{
    std::vector<unsigned char> rgb(size_t(size.width()) * 3), row(size_t(size.width()) * 4);
    jpeg_compress_struct info{};
    JpegWriteError error{};
    unsigned char* out = nullptr;
    unsigned long length = 0;
    const ContentRow take = [](const void* c, int y, unsigned char* r) { static_cast<const Content*>(c)->Row(y, r); };
    const bool written =
        WriteJpegC(&info, &error, &content, take, size, &coding, &out, &length, rgb.data(), row.data());
    jpeg_destroy_compress(&info);
    const QByteArray bytes = written ? QByteArray(reinterpret_cast<const char*>(out), qsizetype(length)) : QByteArray();
    std::free(out);
    return bytes;
}

// A picture's rows as content.
class PictureContent {
public:
    explicit PictureContent(const QImage& picture) : rgb_(picture.convertToFormat(QImage::Format_RGB888)) {}
    void Row(int y, unsigned char* out) const
    {
        std::copy_n(rgb_.constScanLine(y), size_t(rgb_.width()) * 3, out);
    }

private:
    QImage rgb_;
};

// The picture written by libjpeg's writer as coding says.
inline QByteArray PictureJpeg(const QImage& picture, const JpegCoding& coding)
{
    return ContentJpeg(PictureContent(picture), picture.size(), coding);
}

// A JPEG (4:2:0, as phones write them) of content at that size and quality.
template <typename Content>
QByteArray ContentJpeg(const Content& content, QSize size, bool progressive, int quality)
{
    JpegCoding coding;
    coding.progressive = progressive;
    coding.quality = quality;
    return ContentJpeg(content, size, coding);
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
