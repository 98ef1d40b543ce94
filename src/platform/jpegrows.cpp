#include "platform/jpegrows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/areaaverage.h"
#include "platform/decodebudget.h"
#include "platform/jpegreduced.h"
#include "platform/jpegwork.h"
#include "platform/decodewanted.h"
#include "platform/files.h"
#include "platform/qtpicturereader.h"

extern "C" {
#include <jerror.h>
}

namespace {

// How many times each side of the size shown the DCT size holds at least, so that the
// area average from it stays within the decoder's tolerance of the area average of the
// whole picture decoded: a mean of 0.75 and 12 steps of 255 apart at most, in each
// channel. A reduced DCT size is not an average of the whole picture's pixels: fine
// texture, thin lines and a sensor's noise come out otherwise. Measured on photos of
// sensor-like noise over hard edges, thin lines and fine texture (4000 x 3000 and
// 8000 x 6000 of heavy noise, 12000 x 9000 of light, quality 90) and on smooth ones,
// at boxes from 200 x 150 to 2160 x 1620: every DCT size holding 3.9 times the box or
// more stayed within it (the worst a mean of 0.51, and 11 apart), none of the noisy
// photos' holding 3.5 times or less did (the nearest 0.29 but 13 apart); the smooth
// photos are within it from 1.1 times.
constexpr int kCoverShare = 4;

void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

// Reads the header of the bytes. False when libjpeg refuses them.
bool ReadHeader(j_decompress_ptr info, JpegError* error, JpegWork* work, const unsigned char* data, unsigned long size)
{
    info->err = jpeg_std_error(&error->mgr);
    error->mgr.error_exit = FailJpeg;
    error->mgr.emit_message = IgnoreMessage;
    error->mgr.output_message = IgnoreOutput;
    if (setjmp(error->jump))
        return false;
    jpeg_create_decompress(info);
    work->mgr.progress_monitor = CountJpegWork;
    for (int b = 0; b < D_MAX_BLOCKS_IN_MCU; ++b)
        work->scratchRows[b] = &work->scratch[b];
    // Set for the picture's coding once its header is read (StartRows).
    work->allowed = 0;
    info->progress = &work->mgr;
    jpeg_mem_src(info, data, size);
    return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK;
}

// The side of each component's inverse DCT at scale eighths, as libjpeg chooses it
// (a component sampled at less than the largest factor may be decoded at a larger
// side than the others, in place of upsampling). False when libjpeg refuses.
bool DctSides(j_decompress_ptr info, JpegError* error, int eighths, int* sides)
{
    if (setjmp(error->jump))
        return false;
    info->scale_num = unsigned(eighths);
    info->scale_denom = 8;
    jpeg_calc_output_dimensions(info);
    for (int c = 0; c < info->num_components && c < 4; ++c)
        sides[c] = info->comp_info[c].DCT_scaled_size;
    return true;
}

// Reads the header again, from another source. False when libjpeg refuses it.
bool ReadHeaderFrom(j_decompress_ptr info, JpegError* error, jpeg_source_mgr* source)
{
    if (setjmp(error->jump))
        return false;
    jpeg_abort_decompress(info);
    info->src = source;
    return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK;
}

// Starts decoding at scale eighths into out, libjpeg holding at most memory bytes
// (its buffer of coefficients within it). False when libjpeg refuses.
bool Start(j_decompress_ptr info, JpegError* error, int eighths, J_COLOR_SPACE out, long memory)
{
    if (setjmp(error->jump))
        return false;
    info->scale_num = unsigned(eighths);
    info->scale_denom = 8;
    info->out_color_space = out;
    info->dct_method = JDCT_ISLOW;
    info->do_fancy_upsampling = TRUE;
    info->mem->max_memory_to_use = memory;
    return jpeg_start_decompress(info) != FALSE;
}

typedef void (*RowSink)(void* sink, const unsigned char* row, unsigned y);

// Every row in turn into row, handed to the sink, then the end of the picture. With
// into (rows libjpeg gives as they are kept, stride bytes apart), each row is decoded
// straight into its place there instead, the sink not called: a photo's rows are not
// copied once more.
bool ReadRows(j_decompress_ptr info, JpegError* error, unsigned char* row, RowSink take, void* sink,
              unsigned char* into = nullptr, size_t stride = 0)
{
    if (setjmp(error->jump))
        return false;
    while (info->output_scanline < info->output_height) {
        const unsigned y = info->output_scanline;
        JSAMPROW rows[1] = {into ? into + stride * y : row};
        if (jpeg_read_scanlines(info, rows, 1) != 1)
            return false;
        if (!into)
            take(sink, row, y);
    }
    jpeg_finish_decompress(info);
    return true;
}

// Crops the rows to the columns from x, count wide (libjpeg widens them to its
// blocks), skips the rows above top and hands the count rows from there to the sink
// (numbered from 0). The rest of the picture is left unread. left receives the
// column of the decoded rows at which x lies.
bool ReadPartRows(j_decompress_ptr info, JpegError* error, unsigned x, unsigned count, unsigned top,
                  unsigned rowCount, unsigned* left, unsigned char* row, RowSink take, void* sink)
{
    if (setjmp(error->jump))
        return false;
    JDIMENSION from = x, width = count;
    jpeg_crop_scanline(info, &from, &width);
    *left = x - from;
    if (top > 0 && jpeg_skip_scanlines(info, top) != top)
        return false;
    for (unsigned y = 0; y < rowCount; ++y) {
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(info, rows, 1) != 1)
            return false;
        take(sink, row, y);
    }
    return true;
}

// ---- Rows into the result.

// The colour spaces libjpeg gives.
enum class Rows { Bgrx, Rgb, Cmyk };

// CMYK as Adobe writes it (inverted), as Qt's reader takes it.
void CmykToRgb(const unsigned char* in, unsigned char* out, size_t count)
{
    for (size_t i = 0; i < count; ++i, in += 4, out += 3) {
        const int k = in[3];
        out[0] = uchar(k * in[0] / 255);
        out[1] = uchar(k * in[1] / 255);
        out[2] = uchar(k * in[2] / 255);
    }
}

struct Sink {
    Rows rows;
    size_t from; // the first byte of a row taken
    size_t width; // of a decoded row
    QImage* image; // written straight, at the DCT size
    AreaAverage* average; // or averaged to the size asked
    std::vector<unsigned char> rgb; // a CMYK row as R G B
};

void TakeRow(void* self, const unsigned char* row, unsigned y)
{
    auto* sink = static_cast<Sink*>(self);
    row += sink->from;
    const unsigned char* rgb = row;
    if (sink->rows == Rows::Cmyk) {
        CmykToRgb(row, sink->rgb.data(), sink->width);
        rgb = sink->rgb.data();
    }
    if (sink->average) {
        sink->average->AddRow(rgb, quint32(sink->width), 0, 1, y);
        return;
    }
    auto* line = reinterpret_cast<QRgb*>(sink->image->scanLine(int(y)));
    if (sink->rows == Rows::Bgrx) {
        std::memcpy(line, row, sink->width * 4);
        return;
    }
    for (size_t x = 0; x < sink->width; ++x, rgb += 3)
        line[x] = qRgb(rgb[0], rgb[1], rgb[2]);
}

qint64 RoundUp(qint64 value, qint64 step)
{
    return (value + step - 1) / step * step;
}

} // namespace

struct JpegRows::State {
    jpeg_decompress_struct info;
    JpegError error;
    JpegWork work;
    bool header = false;
    bool used = false;
    // A Huffman-coded progressive picture whose scans are all there: its scans
    // decoded by our own decoder into a store of what the size decoded reads,
    // handed to libjpeg as one sequential scan whose MCUs it gives
    // (platform/jpegreduced.h).
    std::unique_ptr<ReducedJpeg> reduced;
};

JpegRows::JpegRows(const QByteArray& bytes, const JpegCost& cost) : state_(std::make_unique<State>())
{
    std::memset(&state_->info, 0, sizeof(state_->info));
    state_->work = JpegWork{};
    state_->work.cost = cost;
    state_->header = !bytes.isEmpty() && ReadHeader(&state_->info, &state_->error, &state_->work,
                                                    reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                    static_cast<unsigned long>(bytes.size()));
    if (state_->header && state_->info.progressive_mode && !state_->info.arith_code) {
        state_->reduced = std::make_unique<ReducedJpeg>(bytes, cost.allowed);
        if (!state_->reduced->Valid() || state_->reduced->Components() != state_->info.num_components)
            state_->header = false;
        // One cut short before its last scans is smoothed by libjpeg where it lacks
        // coefficients: decoded by libjpeg itself, holding every coefficient.
        if (state_->reduced->Incomplete())
            state_->reduced.reset();
    }
}


JpegRows::~JpegRows()
{
    if (state_->reduced)
        state_->work.visits += state_->reduced->Visits();
    KeepJpegWorkDone(state_->work);
    if (state_->info.mem)
        jpeg_destroy_decompress(&state_->info);
}

bool JpegRows::Valid() const
{
    const jpeg_decompress_struct& info = state_->info;
    return state_->header && info.image_width > 0 && info.image_height > 0 &&
           (info.num_components == 1 || info.num_components == 3 || info.num_components == 4);
}

QSize JpegRows::Own() const
{
    return Valid() ? QSize(int(state_->info.image_width), int(state_->info.image_height)) : QSize();
}

namespace {

// libjpeg rounds a reduced side up.
int ReducedSide(int whole, int eighths)
{
    return int((qint64(whole) * eighths + 7) / 8);
}

// The fewest eighths (libjpeg's DCT scaling) whose size holds at as kCoverShare says.
int EighthsFor(QSize own, QSize at)
{
    for (int eighths = 1; eighths < 8; ++eighths)
        if (ReducedSide(own.width(), eighths) >= qint64(kCoverShare) * at.width() &&
            ReducedSide(own.height(), eighths) >= qint64(kCoverShare) * at.height())
            return eighths;
    return 8;
}

} // namespace

QSize JpegRows::DecodedAt(QSize at) const
{
    const QSize own = Own();
    if (!own.isValid() || !at.isValid())
        return {};
    const int eighths = EighthsFor(own, at);
    return QSize(ReducedSide(own.width(), eighths), ReducedSide(own.height(), eighths));
}

namespace {

// The blocks of every component, in whole MCUs (as libjpeg keeps their coefficients
// and decodes them).
qint64 Blocks(const jpeg_decompress_struct& info)
{
    qint64 blocks = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        blocks += RoundUp(component.width_in_blocks, component.h_samp_factor) *
                  RoundUp(component.height_in_blocks, component.v_samp_factor);
    }
    return blocks;
}

// What libjpeg holds decoding at the DCT size decoded, in bytes: its rows (a generous
// count of what its buffers hold, some forty rows of each component for a picture of
// 4:2:0) and, for a picture of many scans, its coefficients for the whole picture,
// two bytes each.
qint64 LibjpegRowBytes(const jpeg_decompress_struct& info, QSize decoded)
{
    return RoundUp(decoded.width() + 32, 16) * info.num_components * 64 + 256 * 1024;
}

qint64 LibjpegBytes(const jpeg_decompress_struct& info, QSize decoded)
{
    qint64 bytes = LibjpegRowBytes(info, decoded);
    if (info.progressive_mode || info.comps_in_scan < info.num_components)
        bytes += Blocks(info) * 64 * 2;
    return bytes;
}

// What a decode leaves of the budget besides the store of a reduced decode's band:
// a share for the turn upright of a result and what rounding leaves.
constexpr qint64 kReducedSpareBytes = qint64(64) << 20;

// A reduced decode (JpegRows::State::reduced) at scale eighths of the rows of MCUs
// [from, to): the coefficients each component keeps, the rows of MCUs its store
// holds at once (as many as the budget leaves beside the rest of the decode, other
// bytes), and what it holds in bytes: the store of that band, the nonzero bits and
// the stream. Invalid (bytes past every budget) when libjpeg refuses the scale.
struct ReducedPlan {
    int band = 0;
    qint64 bytes = 0;
};

ReducedPlan PlanReduced(JpegRows::State& state, int eighths, int from, int to, qint64 otherBytes)
{
    ReducedPlan plan;
    int sides[4] = {8, 8, 8, 8};
    if (!DctSides(&state.info, &state.error, eighths, sides)) {
        plan.bytes = std::numeric_limits<qint64>::max() / 8;
        return plan;
    }
    ReducedJpeg& reduced = *state.reduced;
    for (int c = 0; c < reduced.Components(); ++c)
        reduced.KeepFor(c, sides[c]);
    const qint64 perRow = std::max<qint64>(1, reduced.StoreBytesPerRow());
    const qint64 fixed = reduced.NonzeroBytes() + ReducedJpeg::StreamBytes();
    const qint64 allowance = kDecodeBudgetPixels * 4 - kReducedSpareBytes - otherBytes - fixed;
    plan.band = int(std::clamp<qint64>(allowance / perRow, 1, std::max(1, to - from)));
    plan.bytes = fixed + plan.band * perRow;
    return plan;
}

// What we hold besides, in pixels of four bytes: a row as libjpeg hands it over and
// as R G B (four and three bytes a pixel at most), and the result with its sums.
qint64 OurRoom(QSize decoded, QSize at)
{
    return 2 * qint64(decoded.width()) +
           (decoded == at ? qint64(at.width()) * at.height() : AreaAverage::Room(at, false));
}


// The colour space libjpeg gives the picture in, and how its rows are taken: straight
// into the result as B G R X when they are not averaged. False for components of no
// colour space we read.
bool Output(const jpeg_decompress_struct& info, bool straight, Rows* rows, J_COLOR_SPACE* out)
{
    *rows = Rows::Rgb;
    *out = JCS_RGB;
    switch (info.jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB: break;
        case JCS_CMYK:
        case JCS_YCCK:
            *rows = Rows::Cmyk;
            *out = JCS_CMYK;
            break;
        default:
            // Components of no known colour space, taken as they are: three as R G B.
            if (info.num_components != 3)
                return false;
            *out = JCS_UNKNOWN;
            break;
    }
    if (straight && *out == JCS_RGB) {
        *rows = Rows::Bgrx;
        *out = JCS_EXT_BGRX;
    }
    return true;
}

} // namespace

qint64 JpegRows::Room(QSize at) const
{
    const QSize decoded = DecodedAt(at);
    if (!decoded.isValid())
        return 0;
    if (state_->reduced) {
        const qint64 other = LibjpegRowBytes(state_->info, decoded) + 4 * OurRoom(decoded, at);
        const ReducedPlan plan =
            PlanReduced(*state_, EighthsFor(Own(), at), 0, state_->reduced->McuRows(), other);
        return (other + plan.bytes + 3) / 4;
    }
    return (LibjpegBytes(state_->info, decoded) + 3) / 4 + OurRoom(decoded, at);
}

namespace {

// Starts libjpeg at eighths, its rows of the size decoded, for a result of that size,
// in the colour space Output says. False when libjpeg refuses, would hold more than
// Room counts, its memory or the result pass Qt's readers' allocation limit, or the
// visits of its scans pass the work its cost allows. Only the decoding of its blocks
// is counted in that work, never the pixels it hands over: they are the box's (at
// most four times its sides, within the ceiling on what a picture may declare) or
// the part's, whatever the picture's coding, so that whether a picture decodes is
// the picture's, never the box's.
//
// A reduced decode decodes the blocks of the rows of MCUs [from, to) (the rest as
// zero blocks), its store's band as PlanReduced makes it beside otherBytes.
bool StartRows(JpegRows::State& state, int eighths, QSize decoded, QSize result, bool straight, Rows* rows,
               int from, int to, qint64 otherBytes)
{
    jpeg_decompress_struct& info = state.info;
    if (state.reduced) {
        const ReducedPlan plan = PlanReduced(state, eighths, from, to, otherBytes);
        if (plan.band <= 0 || !WithinAllocationLimit(plan.bytes))
            return false;
        state.reduced->Plan(from, to, plan.band);
        if (!ReadHeaderFrom(&info, &state.error, state.reduced->Source()))
            return false;
    }
    J_COLOR_SPACE out;
    if (!Output(info, straight, rows, &out))
        return false;
    JpegWork& work = state.work;
    const JpegCost& cost = work.cost;
    work.done = 0;
    work.allowed = cost.allowed;
    if (cost.scans > work.allowed)
        return false;
    // What libjpeg may hold: its share of the room, within what Qt's readers may
    // allocate.
    const qint64 memory = LibjpegBytes(info, decoded);
    if (!WithinAllocationLimit(memory) || !WithinAllocationLimit(qint64(result.width()) * result.height() * 4))
        return false;
    if (!Start(&info, &state.error, eighths, out, long(memory)))
        return false;
    if (state.reduced)
        state.reduced->GiveMcus(&info);
    // A picture of one scan is decoded by the rows read (or skipped) from here on.
    if (info.arith_code)
        CountArithmeticDecode(&info);
    return QSize(int(info.output_width), int(info.output_height)) == decoded &&
           info.output_components == (*rows == Rows::Rgb ? 3 : 4);
}

} // namespace

QImage JpegRows::Decode(QSize at)
{
    const QSize decoded = DecodedAt(at);
    if (state_->used || !decoded.isValid() || at.isEmpty() || at.width() > decoded.width() ||
        at.height() > decoded.height())
        return {};
    state_->used = true;
    jpeg_decompress_struct& info = state_->info;
    const bool straight = decoded == at;
    Rows rows;
    const int mcuRows = state_->reduced ? state_->reduced->McuRows() : 0;
    if (!StartRows(*state_, EighthsFor(Own(), at), decoded, at, straight, &rows, 0, mcuRows,
                   LibjpegRowBytes(info, decoded) + 4 * OurRoom(decoded, at)))
        return {};
    Sink sink{rows, 0, size_t(decoded.width()), nullptr, nullptr, {}};
    QImage image;
    std::unique_ptr<AreaAverage> average;
    if (straight) {
        image = LargePageImage(at, QImage::Format_RGB32, true);
        if (image.isNull())
            return {};
        sink.image = &image;
    } else {
        average = std::make_unique<AreaAverage>(decoded, at, false, false);
        if (!average->Valid())
            return {};
        sink.average = average.get();
    }
    if (rows == Rows::Cmyk)
        sink.rgb.resize(sink.width * 3);
    // B G R X rows at the picture's own size are its pixels as they are.
    const bool inPlace = straight && rows == Rows::Bgrx;
    std::vector<unsigned char> row(inPlace ? 0 : sink.width * size_t(info.output_components));
    if (!ReadRows(&info, &state_->error, row.data(), TakeRow, &sink, inPlace ? image.bits() : nullptr,
                  inPlace ? size_t(image.bytesPerLine()) : 0) ||
        (state_->reduced && state_->reduced->Failed()))
        return {};
    return straight ? image : average->Finish();
}

namespace {

// The rows of MCUs a part at the picture's own size decodes, [from, to): those that
// hold its rows, and beside them those libjpeg reads as context for the upsampling
// of colour and the rows it skips.
void PartMcuRows(const jpeg_decompress_struct& info, int mcuRows, QRect part, int* from, int* to)
{
    const int rowHeight = 8 * std::max(1, info.max_v_samp_factor);
    *from = std::max(0, part.top() / rowHeight - 2);
    *to = std::min(mcuRows, part.bottom() / rowHeight + 2);
}

// What we hold decoding a part besides libjpeg, in pixels of four bytes.
qint64 OurPartRoom(QSize own, QRect part)
{
    return 2 * qint64(own.width()) + qint64(part.width()) * part.height();
}

} // namespace

qint64 JpegRows::PartRoom(QRect part) const
{
    const QSize own = Own();
    if (!own.isValid() || part.isEmpty())
        return 0;
    if (state_->reduced) {
        int from = 0, to = 0;
        PartMcuRows(state_->info, state_->reduced->McuRows(), part, &from, &to);
        const qint64 other = LibjpegRowBytes(state_->info, own) + 4 * OurPartRoom(own, part);
        return (other + PlanReduced(*state_, 8, from, to, other).bytes + 3) / 4;
    }
    return (LibjpegBytes(state_->info, own) + 3) / 4 + OurPartRoom(own, part);
}

QImage JpegRows::DecodePart(QRect part)
{
    const QSize own = Own();
    if (state_->used || !own.isValid() || part.isEmpty() || !QRect(QPoint(0, 0), own).contains(part))
        return {};
    state_->used = true;
    jpeg_decompress_struct& info = state_->info;
    Rows rows;
    int from = 0, to = 0;
    if (state_->reduced)
        PartMcuRows(info, state_->reduced->McuRows(), part, &from, &to);
    if (!StartRows(*state_, 8, own, part.size(), true, &rows, from, to,
                   LibjpegRowBytes(info, own) + 4 * OurPartRoom(own, part)))
        return {};
    QImage image(part.size(), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    Sink sink{rows, 0, size_t(part.width()), &image, nullptr, {}};
    if (rows == Rows::Cmyk)
        sink.rgb.resize(sink.width * 3);
    // A column beside the part on each side where there is one.
    const int columnFrom = std::max(0, part.left() - 1);
    const int columnTo = std::min(own.width(), part.right() + 2);
    std::vector<unsigned char> row(size_t(own.width()) * size_t(info.output_components));
    unsigned left = 0;
    // The sink learns where the part starts in a row only once libjpeg has cropped it.
    struct Shifted {
        Sink* sink;
        const unsigned* left;
        unsigned beside;
        int components;
    } shifted{&sink, &left, unsigned(part.left() - columnFrom), info.output_components};
    const RowSink take = [](void* self, const unsigned char* row, unsigned y) {
        auto* s = static_cast<Shifted*>(self);
        s->sink->from = size_t(*s->left + s->beside) * size_t(s->components);
        TakeRow(s->sink, row, y);
    };
    if (!ReadPartRows(&info, &state_->error, unsigned(columnFrom), unsigned(columnTo - columnFrom),
                      unsigned(part.top()), unsigned(part.height()), &left, row.data(), take, &shifted) ||
        (state_->reduced && state_->reduced->Failed()))
        return {};
    return image;
}
