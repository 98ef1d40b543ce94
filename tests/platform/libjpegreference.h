#pragma once
// libjpeg's own decode of a JPEG, area-averaged to a size: the reference a decode at a
// box is held against.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <vector>

#include "smoothphotos.h"

namespace cardtest {

// A picture decoded by libjpeg, area-averaged to the sizes asked (each no
// larger than the picture) row by row as libjpeg hands the rows over, so the whole
// picture is never held: the reference a decode at a box is held against. Each pixel
// of a result is the mean of the whole picture's pixels it covers, each weighted by
// the part of it covered. C style around libjpeg's jump out of its errors.
class WholeAverage {
public:
    WholeAverage(QSize own, QSize at)
        : own_(own), at_(at), sums_(size_t(at.width()) * at.height() * 3, 0.0), line_(size_t(at.width()) * 3, 0.0)
    {
        for (int x = 0; x < own.width(); ++x)
            columns_.push_back(Spans(x, own.width(), at.width()));
    }
    void AddRow(const unsigned char* row, int y)
    {
        // The row summed into the result's columns first, then into its rows.
        std::fill(line_.begin(), line_.end(), 0.0);
        for (int x = 0; x < own_.width(); ++x) {
            const Span& column = columns_[size_t(x)];
            const unsigned char* pixel = row + 3 * x;
            for (int c = 0; c < 2 && column.weight[c] > 0; ++c) {
                double* sum = &line_[size_t(column.index[c]) * 3];
                for (int channel = 0; channel < 3; ++channel)
                    sum[channel] += column.weight[c] * pixel[channel];
            }
        }
        const Span rows = Spans(y, own_.height(), at_.height());
        for (int r = 0; r < 2 && rows.weight[r] > 0; ++r) {
            double* sums = &sums_[size_t(rows.index[r]) * line_.size()];
            for (size_t i = 0; i < line_.size(); ++i)
                sums[i] += rows.weight[r] * line_[i];
        }
    }
    QImage Result() const
    {
        // The weights are parts of a result pixel, which they cover whole.
        QImage image(at_, QImage::Format_RGB32);
        for (int y = 0; y < at_.height(); ++y)
            for (int x = 0; x < at_.width(); ++x) {
                const double* sum = &sums_[(size_t(y) * size_t(at_.width()) + size_t(x)) * 3];
                image.setPixel(x, y, qRgb(int(std::lround(sum[0])), int(std::lround(sum[1])), int(std::lround(sum[2]))));
            }
        return image;
    }

private:
    // The (at most two) result pixels pixel i of n covers of m, and the part of each.
    struct Span {
        int index[2] = {0, 0};
        double weight[2] = {0, 0};
    };
    static Span Spans(int i, int n, int m)
    {
        const double from = double(i) * m / n, to = double(i + 1) * m / n;
        Span span;
        span.index[0] = std::min(int(from), m - 1);
        span.weight[0] = std::min(to, double(span.index[0] + 1)) - from;
        span.index[1] = std::min(span.index[0] + 1, m - 1);
        span.weight[1] = to > span.index[0] + 1 ? to - (span.index[0] + 1) : 0;
        return span;
    }
    QSize own_, at_;
    std::vector<double> sums_;
    std::vector<double> line_; // a row of the picture summed into the result's columns
    std::vector<Span> columns_;
};

// Starts libjpeg's decode of the bytes at eighths of the size (accurate DCT, smooth
// upsampling, as its tools decode), R G B or (CMYK and YCCK) C M Y K; whether CMYK.
// Called past the caller's jump point, for libjpeg's errors.
inline bool StartReferenceC(jpeg_decompress_struct* info, const QByteArray* bytes, int eighths)
{
    jpeg_create_decompress(info);
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes->constData()), static_cast<unsigned long>(bytes->size()));
    jpeg_read_header(info, TRUE);
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    info->dct_method = JDCT_ISLOW;
    info->scale_num = unsigned(eighths);
    info->scale_denom = 8;
    jpeg_start_decompress(info);
    return cmyk;
}

// libjpeg's decode at eighths of the size (accurate DCT, smooth upsampling, as its
// tools decode), each row as R G B (CMYK taken as Adobe writes it, inverted) into
// the averages. libjpeg's warnings (a picture cut short) are passed over as its tools
// pass over them.
inline bool ReadWholeC(jpeg_decompress_struct* info, cardtest::JpegWriteError* error, const QByteArray* bytes, int eighths,
                std::vector<WholeAverage>* averages, std::vector<unsigned char>* row, std::vector<unsigned char>* rgb,
                const std::vector<QSize>* sizes)
{
    info->err = jpeg_std_error(&error->mgr);
    error->mgr.error_exit = cardtest::JpegWriteFailed;
    if (setjmp(error->jump))
        return false;
    const bool cmyk = StartReferenceC(info, bytes, eighths);
    const QSize own(int(info->output_width), int(info->output_height));
    for (const QSize at : *sizes)
        averages->emplace_back(own, at);
    row->resize(size_t(own.width()) * size_t(info->output_components));
    rgb->resize(size_t(own.width()) * 3);
    while (info->output_scanline < info->output_height) {
        const int y = int(info->output_scanline);
        JSAMPROW rows[1] = {row->data()};
        jpeg_read_scanlines(info, rows, 1);
        if (cmyk)
            for (int x = 0; x < own.width(); ++x) {
                const unsigned char* p = row->data() + 4 * x;
                for (int c = 0; c < 3; ++c)
                    (*rgb)[size_t(3 * x + c)] = uchar(p[3] * p[c] / 255);
            }
        for (WholeAverage& average : *averages)
            average.AddRow(cmyk ? rgb->data() : row->data(), y);
    }
    jpeg_finish_decompress(info);
    return true;
}

// The JPEG decoded whole by libjpeg at eighths of its size, as stored, area-averaged
// to each of the sizes; empty when libjpeg refuses it.
inline std::vector<QImage> WholeDecodeAveraged(const QByteArray& bytes, const std::vector<QSize>& sizes,
                                               int eighths = 8)
{
    jpeg_decompress_struct info{};
    cardtest::JpegWriteError error{};
    std::vector<WholeAverage> averages;
    std::vector<unsigned char> row, rgb;
    const bool read = ReadWholeC(&info, &error, &bytes, eighths, &averages, &row, &rgb, &sizes);
    jpeg_destroy_decompress(&info);
    std::vector<QImage> results;
    if (read)
        for (const WholeAverage& average : averages)
            results.push_back(average.Result());
    return results;
}

// libjpeg's decode at the full size, every row read, of which the part's pixels are
// kept (R G B; CMYK taken as Adobe writes it). C style around libjpeg's jump.
inline bool ReadPartC(jpeg_decompress_struct* info, cardtest::JpegWriteError* error, const QByteArray* bytes,
                      QRect part, QImage* image, std::vector<unsigned char>* row)
{
    info->err = jpeg_std_error(&error->mgr);
    error->mgr.error_exit = cardtest::JpegWriteFailed;
    if (setjmp(error->jump))
        return false;
    const bool cmyk = StartReferenceC(info, bytes, 8);
    const int components = info->output_components;
    row->resize(size_t(info->output_width) * size_t(components));
    while (info->output_scanline < info->output_height) {
        const int y = int(info->output_scanline);
        JSAMPROW rows[1] = {row->data()};
        jpeg_read_scanlines(info, rows, 1);
        if (y < part.top() || y > part.bottom())
            continue;
        auto* line = reinterpret_cast<QRgb*>(image->scanLine(y - part.top()));
        for (int x = 0; x < part.width(); ++x) {
            const unsigned char* p = row->data() + size_t(part.left() + x) * size_t(components);
            line[x] = cmyk ? qRgb(p[3] * p[0] / 255, p[3] * p[1] / 255, p[3] * p[2] / 255) : qRgb(p[0], p[1], p[2]);
        }
    }
    jpeg_finish_decompress(info);
    return true;
}

// The part of the JPEG as libjpeg decodes the whole at its own size, as stored; null
// when libjpeg refuses it.
inline QImage WholeDecodePart(const QByteArray& bytes, QRect part)
{
    jpeg_decompress_struct info{};
    cardtest::JpegWriteError error{};
    QImage image(part.size(), QImage::Format_RGB32);
    std::vector<unsigned char> row;
    const bool read = ReadPartC(&info, &error, &bytes, part, &image, &row);
    jpeg_destroy_decompress(&info);
    return read ? image : QImage();
}

} // namespace cardtest
