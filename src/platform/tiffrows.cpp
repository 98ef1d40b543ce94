#include "platform/tiffrows.h"

#include <tiffio.h>

#include <QImageReader>
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "platform/areaaverage.h"
#include "platform/qtpicturereader.h"

namespace {

qint64 PixelsOf(QSize size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

// The bytes libtiff reads, and where it reads them.
struct Source {
    QByteArray bytes;
    qint64 at = 0;
};

tmsize_t ReadSource(thandle_t handle, void* into, tmsize_t size)
{
    auto* source = static_cast<Source*>(handle);
    const qint64 left = std::max<qint64>(0, source->bytes.size() - source->at);
    const qint64 count = std::min<qint64>(left, std::max<tmsize_t>(0, size));
    if (count > 0)
        std::memcpy(into, source->bytes.constData() + source->at, size_t(count));
    source->at += count;
    return tmsize_t(count);
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t SeekSource(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<Source*>(handle);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = source->at;
    else if (whence == SEEK_END)
        base = source->bytes.size();
    if (offset > toff_t(std::numeric_limits<qint64>::max() / 2))
        return toff_t(-1);
    const qint64 to = base + qint64(offset);
    if (to < 0)
        return toff_t(-1);
    source->at = to;
    return toff_t(to);
}

int CloseSource(thandle_t)
{
    return 0;
}

toff_t SourceSize(thandle_t handle)
{
    return toff_t(static_cast<Source*>(handle)->bytes.size());
}

// The bytes as libtiff's mapped file: strips are read where they lie, never copied.
int MapSource(thandle_t handle, void** base, toff_t* size)
{
    auto* source = static_cast<Source*>(handle);
    *base = const_cast<char*>(source->bytes.constData());
    *size = toff_t(source->bytes.size());
    return 1;
}

void UnmapSource(thandle_t, void*, toff_t) {}

// libtiff's errors and warnings end in the decode's outcome; nothing is printed.
int Quiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// A pixel of libtiff's RGBA raster (R in the low byte, alpha premultiplied) as a
// pixel of a premultiplied (or opaque) QImage.
inline quint32 QtPixel(quint32 abgr)
{
    return (abgr & 0xFF00FF00u) | ((abgr & 0xFFu) << 16) | ((abgr >> 16) & 0xFFu);
}

} // namespace

struct TiffRows::State {
    Source source;
    TIFF* tiff = nullptr;
    TIFFRGBAImage image{};
    bool begun = false;
    QSize own;
    bool alpha = false;
    // The rows of one band (a strip's, or a row of tiles'), and the bytes libtiff
    // decodes a strip or tile into.
    qint64 bandRows = 0;
    qint64 bandBytes = 0;
    // The rows of libtiff's raster read at once: a band's, or, where a strip is a large
    // part of the picture (one compressed strip for all of it), as many as the strip's
    // own bytes (or a few MB) hold, libtiff decoding the strip again from its top for
    // each such piece (a strip read from its top can only be decoded so).
    qint64 readRows = 0;
    bool used = false;

    ~State()
    {
        if (begun)
            TIFFRGBAImageEnd(&image);
        if (tiff)
            TIFFClose(tiff);
    }

    qint64 BandRoom() const
    {
        constexpr qint64 kWhatever = 64 * 1024;
        return kWhatever + qint64(own.width()) * readRows + (bandBytes + 3) / 4;
    }

    // Reads the bands from row top to row bottom (within the picture), handing each row
    // of libtiff's raster (own width, RGBA, alpha premultiplied) to take.
    template <typename Take>
    bool ReadRows(int top, int bottom, Take take)
    {
        const qint64 width = own.width();
        std::vector<quint32> raster;
        const qint64 firstBand = top - top % bandRows;
        int y = int(firstBand + (top - firstBand) / readRows * readRows);
        while (y <= bottom) {
            const qint64 bandEnd = std::min<qint64>(own.height(), (y / bandRows + 1) * bandRows);
            const int rows = int(std::min<qint64>(readRows, bandEnd - y));
            raster.resize(size_t(width * rows));
            image.row_offset = y;
            image.col_offset = 0;
            if (!TIFFRGBAImageGet(&image, raster.data(), quint32(width), quint32(rows)))
                return false;
            for (int r = std::max(0, top - y); r < rows && y + r <= bottom; ++r)
                take(y + r, raster.data() + size_t(r) * size_t(width));
            y += rows;
        }
        return true;
    }
};

TiffRows::TiffRows(const QByteArray& bytes) : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.source.bytes = bytes;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return;
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    const qint64 limit = QImageReader::allocationLimit();
    if (limit > 0)
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(limit) * 1024 * 1024);
    s.tiff = TIFFClientOpenExt("picture", "r", &s.source, ReadSource, WriteNothing, SeekSource, CloseSource,
                               SourceSize, MapSource, UnmapSource, options);
    TIFFOpenOptionsFree(options);
    if (!s.tiff)
        return;
    char message[1024] = {};
    if (!TIFFRGBAImageOK(s.tiff, message) || !TIFFRGBAImageBegin(&s.image, s.tiff, 0, message))
        return;
    s.begun = true;
    if (s.image.width == 0 || s.image.height == 0 || s.image.width > quint32(INT_MAX) ||
        s.image.height > quint32(INT_MAX))
        return;
    // As stored: the rows in the file's order, whatever orientation it declares.
    s.image.req_orientation = s.image.orientation;
    s.own = QSize(int(s.image.width), int(s.image.height));
    s.alpha = s.image.alpha != 0;
    quint16 planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(s.tiff, TIFFTAG_PLANARCONFIG, &planar);
    const qint64 planes = planar == PLANARCONFIG_SEPARATE ? std::max<qint64>(1, s.image.samplesperpixel) : 1;
    if (TIFFIsTiled(s.tiff)) {
        quint32 tileHeight = 0;
        TIFFGetField(s.tiff, TIFFTAG_TILELENGTH, &tileHeight);
        s.bandRows = tileHeight;
        s.bandBytes = qint64(TIFFTileSize64(s.tiff)) * planes;
    } else {
        quint32 rowsPerStrip = 0;
        TIFFGetFieldDefaulted(s.tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        s.bandRows = std::min<qint64>(rowsPerStrip, s.own.height());
        s.bandBytes = qint64(TIFFStripSize64(s.tiff)) * planes;
    }
    if (s.bandRows <= 0 || s.bandBytes <= 0) {
        s.own = QSize();
        return;
    }
    s.readRows = s.bandRows;
    constexpr qint64 kRasterWhatever = 1024 * 1024;
    const qint64 raster = std::max(kRasterWhatever, s.bandBytes / 4);
    if (!TIFFIsTiled(s.tiff) && s.readRows * s.own.width() > raster) {
        // Whole rows of chroma samples: YCbCr is subsampled by up to 4 rows.
        s.readRows = std::max<qint64>(16, raster / s.own.width() / 16 * 16);
        s.readRows = std::min(s.readRows, s.bandRows);
    }
}

TiffRows::~TiffRows() = default;

bool TiffRows::Valid() const
{
    return state_->begun && state_->own.isValid();
}

QSize TiffRows::Own() const
{
    return Valid() ? state_->own : QSize();
}

qint64 TiffRows::Room(QSize at) const
{
    if (!Valid() || at.isEmpty())
        return 0;
    if (at == state_->own)
        return PartRoom(QRect(QPoint(0, 0), at));
    // The average's sums and result, and a row handed to it.
    return state_->BandRoom() + AreaAverage::Room(at, false) + state_->own.width();
}

qint64 TiffRows::PartRoom(QRect part) const
{
    part &= QRect(QPoint(0, 0), Own());
    if (part.isEmpty())
        return 0;
    return state_->BandRoom() + PixelsOf(part.size());
}

QImage TiffRows::Decode(QSize at)
{
    State& s = *state_;
    if (!Valid() || s.used || at.isEmpty() || at.width() > s.own.width() || at.height() > s.own.height())
        return {};
    if (at == s.own)
        return DecodePart(QRect(QPoint(0, 0), at));
    s.used = true;
    AreaAverage average(s.own, at, s.alpha, false);
    if (!average.Valid())
        return {};
    // The average takes R G B (A) with alpha not yet applied.
    std::vector<uchar> row(size_t(s.own.width()) * (s.alpha ? 4 : 3));
    const bool read = s.ReadRows(0, s.own.height() - 1, [&](int y, const quint32* raster) {
        uchar* out = row.data();
        for (int x = 0; x < s.own.width(); ++x) {
            const quint32 p = raster[x];
            const uint r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
            if (s.alpha) {
                const uint a = p >> 24;
                const auto straight = [a](uint c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
                *out++ = uchar(straight(r));
                *out++ = uchar(straight(g));
                *out++ = uchar(straight(b));
                *out++ = uchar(a);
            } else {
                *out++ = uchar(r);
                *out++ = uchar(g);
                *out++ = uchar(b);
            }
        }
        average.AddRow(row.data(), quint32(s.own.width()), 0, 1, quint32(y));
    });
    return read ? average.Finish() : QImage();
}

QImage TiffRows::DecodePart(QRect part)
{
    State& s = *state_;
    part &= QRect(QPoint(0, 0), Own());
    if (!Valid() || s.used || part.isEmpty() || !WithinAllocationLimit(PixelsOf(part.size()) * 4))
        return {};
    s.used = true;
    // Opaque, every pixel's alpha is 255: as ARGB32, the format an opaque palette or
    // 16-bit picture decoded at its own size comes in.
    QImage image(part.size(), s.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    const bool read = s.ReadRows(part.top(), part.bottom(), [&](int y, const quint32* raster) {
        auto* out = reinterpret_cast<quint32*>(image.scanLine(y - part.top()));
        for (int x = 0; x < part.width(); ++x)
            out[x] = QtPixel(raster[part.left() + x]) | (s.alpha ? 0u : 0xFF000000u);
    });
    return read ? image : QImage();
}
