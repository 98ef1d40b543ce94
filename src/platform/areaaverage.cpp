#include "platform/areaaverage.h"

#include <algorithm>
#include <cstring>

// Lengths are counted in units where a source pixel is as wide as the destination (w
// units) and a destination pixel as wide as the source (W): a source pixel then lies
// wholly in one destination pixel or straddles two.
AreaAverage::ColumnMap::ColumnMap(quint32 count, quint32 x0, quint32 dx, quint64 W, quint64 w)
    : columns(size_t(w), Column{0, 0, 0, 0})
{
    std::vector<bool> started(size_t(w), false);
    for (quint32 i = 0; i < count; ++i) {
        const quint64 lo = quint64(x0 + quint64(i) * dx) * w;
        const size_t j = size_t(lo / W);
        Column& column = columns[j];
        if (lo + w <= (j + 1) * W) {
            if (!started[j]) {
                column.begin = i;
                started[j] = true;
            }
            column.end = i + 1;
        } else {
            column.straddler = i;
            column.share = (j + 1) * W - lo;
        }
    }
}

namespace {

// Adds a run of pixels (R G B, or R G B A with the colours premultiplied) into s,
// in blocks whose 32-bit sums cannot overflow.
template <int kChannels>
void AddPixels(quint64* s, const uchar* p, size_t count)
{
    constexpr size_t kBlock = 65536; // 255 * 255 * 65536 < 2^32
    while (count > 0) {
        const size_t n = std::min(count, kBlock);
        quint32 r = 0, g = 0, b = 0, a = 0;
        for (size_t i = 0; i < n; ++i, p += kChannels) {
            if constexpr (kChannels == 4) {
                const quint32 alpha = p[3];
                r += p[0] * alpha;
                g += p[1] * alpha;
                b += p[2] * alpha;
                a += alpha;
            } else {
                r += p[0];
                g += p[1];
                b += p[2];
            }
        }
        s[0] += r;
        s[1] += g;
        s[2] += b;
        s[3] += a;
        count -= n;
    }
}

// One row of a picture as R G B (A) bytes, converted alone: a picture one row high is
// never split over a thread pool.
const uchar* RowBytes(const QImage& picture, int y, bool alpha, QImage* held)
{
    QImage row(picture.constScanLine(y), picture.width(), 1, picture.bytesPerLine(), picture.format());
    if (picture.colorCount() > 0)
        row.setColorTable(picture.colorTable());
    *held = row.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    return held->constScanLine(0);
}

// Where a destination pixel's centre falls among the source pixels, in 1/256 of a
// pixel, for a bilinear scale up of n source pixels to m (m >= n).
std::vector<int> BilinearPositions(int n, int m)
{
    std::vector<int> at(static_cast<size_t>(m), 0);
    for (int i = 0; i < m; ++i) {
        const qint64 p = ((2 * qint64(i) + 1) * n * 256) / (2 * qint64(m)) - 128;
        at[size_t(i)] = int(std::clamp<qint64>(p, 0, qint64(n - 1) * 256));
    }
    return at;
}

// A 32-bit picture (premultiplied or opaque) scaled up bilinearly to at, no
// dimension of which is smaller than the picture's.
QImage BilinearUp(const QImage& picture, QSize at)
{
    QImage out(at, picture.format());
    if (out.isNull())
        return {};
    const std::vector<int> xs = BilinearPositions(picture.width(), at.width());
    const std::vector<int> ys = BilinearPositions(picture.height(), at.height());
    const int lastColumn = picture.width() - 1, lastRow = picture.height() - 1;
    for (int y = 0; y < at.height(); ++y) {
        const int sy = ys[size_t(y)] >> 8, fy = ys[size_t(y)] & 0xFF;
        const auto* top = reinterpret_cast<const QRgb*>(picture.constScanLine(sy));
        const auto* bottom = reinterpret_cast<const QRgb*>(picture.constScanLine(std::min(sy + 1, lastRow)));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < at.width(); ++x) {
            const int sx = xs[size_t(x)] >> 8, fx = xs[size_t(x)] & 0xFF;
            const int nx = std::min(sx + 1, lastColumn);
            const QRgb p[4] = {top[sx], top[nx], bottom[sx], bottom[nx]};
            const int w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
            quint32 c[4] = {0, 0, 0, 0};
            for (int i = 0; i < 4; ++i) {
                c[0] += quint32(qAlpha(p[i]) * w[i]);
                c[1] += quint32(qRed(p[i]) * w[i]);
                c[2] += quint32(qGreen(p[i]) * w[i]);
                c[3] += quint32(qBlue(p[i]) * w[i]);
            }
            line[x] = qRgba(int((c[1] + 32768) >> 16), int((c[2] + 32768) >> 16), int((c[3] + 32768) >> 16),
                            int((c[0] + 32768) >> 16));
        }
    }
    return out;
}

// Pictures of fewer pixels than this are scaled by Qt's smooth scaler on the calling
// thread: it hands a picture to its thread pool in pieces only from 2 * 65536 pixels.
constexpr qint64 kQtScalesAlone = 2 * 65536;

} // namespace

AreaAverage::AreaAverage(QSize own, QSize at, bool alpha, bool anyOrder)
    : W_(quint64(own.width())), H_(quint64(own.height())), w_(quint64(at.width())), h_(quint64(at.height())),
      alpha_(alpha), image_(at, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32),
      rowSums_(size_t(w_) + 1),
      // Rows in order keep two destination rows open at a time; rows in any order (an
      // interlaced picture's passes go down the picture seven times) keep every one.
      window_(anyOrder ? size_t(h_) : 2), open_(window_ * size_t(w_))
{
}

qint64 AreaAverage::Room(QSize at, bool anyOrder)
{
    const qint64 w = at.width(), h = at.height();
    // The result; the open sums and the row's (32 bytes a pixel); up to seven column
    // maps (24 bytes a column).
    return w * h + (anyOrder ? h : 2) * w * 8 + (w + 1) * 8 + 7 * 6 * w;
}

const AreaAverage::ColumnMap& AreaAverage::MapFor(quint32 count, quint32 x0, quint32 dx)
{
    for (const Mapped& m : maps_)
        if (m.count == count && m.x0 == x0 && m.dx == dx)
            return m.map;
    maps_.push_back(Mapped{count, x0, dx, ColumnMap(count, x0, dx, W_, w_)});
    return maps_.back().map;
}

template <int kChannels>
void AreaAverage::SumRow(const uchar* row, const ColumnMap& map)
{
    std::fill(rowSums_.begin(), rowSums_.end(), Sums{{0, 0, 0, 0}});
    for (size_t j = 0; j < size_t(w_); ++j) {
        const ColumnMap::Column& column = map.columns[j];
        quint64 s[4] = {0, 0, 0, 0};
        AddPixels<kChannels>(s, row + size_t(column.begin) * kChannels, column.end - column.begin);
        for (int c = 0; c < 4; ++c)
            rowSums_[j].c[c] += s[c] * w_;
        if (column.share > 0) {
            quint64 p[4] = {0, 0, 0, 0};
            AddPixels<kChannels>(p, row + size_t(column.straddler) * kChannels, 1);
            for (int c = 0; c < 4; ++c) {
                rowSums_[j].c[c] += p[c] * column.share;
                rowSums_[j + 1].c[c] += p[c] * (w_ - column.share);
            }
        }
    }
}

void AreaAverage::AddRow(const uchar* row, quint32 count, quint32 x0, quint32 dx, quint32 y)
{
    const ColumnMap& map = MapFor(count, x0, dx);
    if (alpha_)
        SumRow<4>(row, map);
    else
        SumRow<3>(row, map);
    const quint64 lo = quint64(y) * h_;
    const quint64 k = lo / H_;
    const quint64 share = std::min(h_, (k + 1) * H_ - lo);
    while (window_ == 2 && k > first_)
        Close();
    AddInto(k, share);
    if (share < h_)
        AddInto(k + 1, h_ - share);
}

void AreaAverage::AddInto(quint64 k, quint64 share)
{
    Sums* open = &open_[size_t(k % window_) * size_t(w_)];
    for (size_t j = 0; j < size_t(w_); ++j)
        for (int c = 0; c < 4; ++c)
            open[j].c[c] += rowSums_[j].c[c] * share;
}

namespace {

// Division of many numbers below 2^56 by one divisor d (1 to 2^48) as a multiplication
// and a shift, exact (Granlund and Montgomery): with l the bits of d and k = 56 + l,
// m = ceil(2^k / d) is below 2^57, and n * m / 2^k truncated is n / d truncated. A
// sum of the area average stays below 2^56 for every picture of fewer than 2^40
// pixels, and a divisor below 2^48.
class Divisor {
public:
    explicit Divisor(quint64 d)
    {
        while (shift_ < 104 && (quint64(1) << (shift_ - 56)) < d)
            ++shift_;
        multiplier_ = quint64(((unsigned __int128)1 << shift_) / d + 1);
        if (((unsigned __int128)1 << shift_) % d == 0)
            --multiplier_;
    }
    quint64 Of(quint64 n) const { return quint64(((unsigned __int128)n * multiplier_) >> shift_); }

private:
    int shift_ = 56;
    quint64 multiplier_ = 0;
};

} // namespace

// Writes the first open destination row and clears its sums.
void AreaAverage::Close()
{
    Sums* open = &open_[size_t(first_ % window_) * size_t(w_)];
    const quint64 area = W_ * H_;
    // Colours premultiplied carry 255 times the weight of alpha.
    const quint64 colours = alpha_ ? area * 255 : area;
    const Divisor byArea(area), byColours(colours);
    auto* out = reinterpret_cast<QRgb*>(image_.scanLine(int(first_)));
    for (size_t j = 0; j < size_t(w_); ++j) {
        int v[4];
        for (int c = 0; c < 4; ++c) {
            const bool alphaSum = c == 3;
            const quint64 sum = open[j].c[c] + (alphaSum ? area : colours) / 2;
            v[c] = int(alphaSum ? byArea.Of(sum) : byColours.Of(sum));
            open[j].c[c] = 0;
        }
        out[j] = qRgba(v[0], v[1], v[2], alpha_ ? v[3] : 0xFF);
    }
    ++first_;
}

QImage AreaAverage::Finish()
{
    while (first_ < h_)
        Close();
    return image_;
}

namespace {

// A picture in another format, converted a row at a time.
QImage ConvertedByRows(const QImage& picture, QImage::Format format)
{
    if (picture.format() == format || picture.isNull())
        return picture;
    QImage out(picture.size(), format);
    if (out.isNull())
        return {};
    const size_t bytes = size_t(picture.width()) * 4; // every format asked for is of 32 bits
    for (int y = 0; y < picture.height(); ++y) {
        QImage row(picture.constScanLine(y), picture.width(), 1, picture.bytesPerLine(), picture.format());
        if (picture.colorCount() > 0)
            row.setColorTable(picture.colorTable());
        const QImage converted = row.convertToFormat(format);
        std::memcpy(out.scanLine(y), converted.constScanLine(0), bytes);
    }
    return out;
}

QImage ToScalingFormat(const QImage& picture, bool alpha)
{
    return ConvertedByRows(picture, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

} // namespace

QImage ScaleOnThisThread(const QImage& picture, QSize at)
{
    if (picture.isNull() || at.isEmpty())
        return {};
    const bool alpha = picture.hasAlphaChannel();
    const QSize down = at.boundedTo(picture.size());
    if (down != at && qint64(picture.width()) * picture.height() < kQtScalesAlone) {
        const QImage whole = ToScalingFormat(picture, alpha);
        return whole.isNull() ? QImage() : whole.scaled(at, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QImage scaled;
    if (down == picture.size()) {
        scaled = ToScalingFormat(picture, alpha);
    } else {
        AreaAverage average(picture.size(), down, alpha, false);
        if (!average.Valid())
            return {};
        QImage held;
        for (int y = 0; y < picture.height(); ++y)
            average.AddRow(RowBytes(picture, y, alpha, &held), quint32(picture.width()), 0, 1, quint32(y));
        scaled = average.Finish();
    }
    if (scaled.isNull() || scaled.size() == at)
        return scaled;
    return BilinearUp(scaled, at);
}

qint64 ScaleOnThisThreadRoom(QSize own, QSize at)
{
    const QSize down = at.boundedTo(own);
    const qint64 row = own.width() + 1;
    if (down == at)
        return AreaAverage::Room(at, false) + row;
    // The picture averaged down where it is larger, then scaled up where smaller.
    return AreaAverage::Room(down, false) + row + qint64(at.width()) * at.height() + qint64(own.width()) * own.height();
}

QImage To32BitOnThisThread(const QImage& picture)
{
    switch (picture.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied: return picture;
        default: return ConvertedByRows(picture, QImage::Format_ARGB32);
    }
}

QImage UprightOnThisThread(QImage picture, bool mirror, bool flip, bool quarter)
{
    if (picture.isNull() || (!mirror && !flip && !quarter))
        return picture;
    const int w = picture.width(), h = picture.height();
    // Turned a quarter clockwise, the pixel at (x, y) of what was mirrored and flipped
    // goes to (h - 1 - y, x).
    QImage out(quarter ? QSize(h, w) : QSize(w, h), picture.format());
    if (out.isNull())
        return {};
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(flip ? h - 1 - y : y));
        if (quarter) {
            const int column = h - 1 - y;
            for (int x = 0; x < w; ++x)
                reinterpret_cast<QRgb*>(out.scanLine(x))[column] = in[mirror ? w - 1 - x : x];
        } else {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = in[mirror ? w - 1 - x : x];
        }
    }
    return out;
}
