#pragma once
// Platform's own: the one scaler of the picture decoder (DecodePictureBytes). A true
// area average with integer sums, fed row by row, on the calling thread alone: the
// decoder holds room of its budget while it scales, so it never hands the work to a
// thread pool and waits for it. Nothing outside platform includes this.
#include <QImage>
#include <QSize>
#include <QtGlobal>
#include <vector>

// Sums every pixel of a picture of size own into the pixels of at (no larger than own
// in either direction) it covers, each weighted by the part of it that it covers,
// colours premultiplied by their alpha (when the picture has any), then divides by
// the whole weight. Rows come as R G B, or R G B A when alpha, 8 bits a channel, in
// any order when anyOrder (then sums are kept for every destination pixel), else top
// to bottom (two destination rows of sums open at a time).
class AreaAverage {
public:
    AreaAverage(QSize own, QSize at, bool alpha, bool anyOrder);
    AreaAverage(const AreaAverage&) = delete;
    AreaAverage& operator=(const AreaAverage&) = delete;

    // Whether its result could be made.
    bool Valid() const { return !image_.isNull(); }
    // Adds count pixels of row y, the first at column x0, each dx columns from the
    // one before (the passes of an interlaced picture).
    void AddRow(const uchar* row, quint32 count, quint32 x0, quint32 dx, quint32 y);
    // The same, for readers that hand rows to a function.
    static void Take(void* self, const uchar* row, quint32 count, quint32 x0, quint32 dx, quint32 y)
    {
        static_cast<AreaAverage*>(self)->AddRow(row, count, x0, dx, y);
    }
    // The average: Format_ARGB32_Premultiplied with alpha, else Format_RGB32.
    QImage Finish();

    // The memory one holds (its result included) in pixels of four bytes.
    static qint64 Room(QSize at, bool anyOrder);

private:
    struct Sums {
        quint64 c[4];
    };
    // How the pixels of one row (or of one interlaced pass's rows) fall on the
    // destination columns.
    struct ColumnMap {
        struct Column {
            quint32 begin, end; // the pixels (their index in the row) wholly within it
            quint32 straddler; // the pixel across its right edge, when share > 0
            quint64 share; // that pixel's length within this column
        };
        std::vector<Column> columns;
        ColumnMap(quint32 count, quint32 x0, quint32 dx, quint64 W, quint64 w);
    };
    struct Mapped {
        quint32 count, x0, dx;
        ColumnMap map;
    };
    const ColumnMap& MapFor(quint32 count, quint32 x0, quint32 dx);
    template <int kChannels>
    void SumRow(const uchar* row, const ColumnMap& map);
    void AddInto(quint64 k, quint64 share);
    void Close();

    const quint64 W_, H_, w_, h_;
    const bool alpha_;
    QImage image_;
    std::vector<Sums> rowSums_; // one past the last column for a straddler's rest
    const size_t window_;
    std::vector<Sums> open_;
    quint64 first_ = 0; // the first destination row not yet written
    std::vector<Mapped> maps_;
};

// A picture scaled to at on the calling thread, whatever its format: an area average
// where at is no larger than the picture, a bilinear scale in a direction where it is
// larger (Qt's smooth scale of a picture too small for Qt to split its scaling).
// Format_ARGB32_Premultiplied when the picture has alpha, else Format_RGB32. Null when
// the result cannot be made. Holds a row of the picture and the scaler's sums besides.
QImage ScaleOnThisThread(const QImage& picture, QSize at);
// The memory ScaleOnThisThread holds besides the picture, in pixels of four bytes.
qint64 ScaleOnThisThreadRoom(QSize own, QSize at);

// The picture in one of the decoder's formats (RGB32, ARGB32 and premultiplied kept;
// every other one converted to ARGB32 a row at a time on the calling thread).
QImage To32BitOnThisThread(const QImage& picture);

// The picture turned upright as its orientation says (mirrored and flipped first,
// then turned a quarter clockwise, as Qt's readers turn it), on the calling thread.
// A 32-bit picture.
QImage UprightOnThisThread(QImage picture, bool mirror, bool flip, bool quarter);
