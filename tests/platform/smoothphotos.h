#pragma once
// Photos of phone sizes (up to 200 M pixels) made at run time, row by row from small
// smooth content, so that neither the photo nor its file is ever large in memory.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <algorithm>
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

struct JpegWriteError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

inline void JpegWriteFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegWriteError*>(info->err)->jump, 1);
}

// libjpeg's writer, C style (nothing with a destructor across its jump point).
inline bool WriteJpegC(jpeg_compress_struct* info, JpegWriteError* error, const SmoothContent* content, QSize size,
                bool progressive, unsigned char** out, unsigned long* length, unsigned char* row)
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
    jpeg_set_quality(info, 75, TRUE);
    if (progressive)
        jpeg_simple_progression(info);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        content->Row(int(info->next_scanline), row);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(info, rows, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

// A JPEG (4:2:0, as phones write them) of the smooth content at that size.
inline QByteArray SmoothJpeg(QSize size, bool progressive)
{
    const SmoothContent content(size);
    std::vector<unsigned char> row(size_t(size.width()) * 3);
    jpeg_compress_struct info{};
    JpegWriteError error{};
    unsigned char* out = nullptr;
    unsigned long length = 0;
    const bool written = WriteJpegC(&info, &error, &content, size, progressive, &out, &length, row.data());
    jpeg_destroy_compress(&info);
    const QByteArray bytes = written ? QByteArray(reinterpret_cast<const char*>(out), qsizetype(length)) : QByteArray();
    std::free(out);
    return bytes;
}

} // namespace cardtest
