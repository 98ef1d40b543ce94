#include "platform/jpegrows.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/mman.h>
#include <vector>

#include "platform/areaaverage.h"
#include "platform/decodebudget.h"
#include "platform/jpegreduced.h"
#include "platform/decodewanted.h"
#include "platform/files.h"
#include "platform/qtpicturereader.h"
#include "platform/sanitizer.h"

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
// libjpeg's modules (its entropy decoder, whose decoding of an MCU a decode weighs).
#include <jpegint.h>
}

// libjpeg takes its large blocks (a progressive picture's coefficients, hundreds of
// MB for a phone photo of 108 M pixels, and its rows) from these two functions, which
// the program defines in place of libjpeg's own (each executable exports them, see
// platform/CMakeLists.txt). A block of 2 MB or more is mapped on its own and asked
// for in huge pages: libjpeg zeroes the coefficients before its first scan, and in
// pages of 4 KB every one of them faults on first touch, which took most of a large
// progressive decode (1.9 of 2.9 s for 108 M pixels at 900 x 675; 0.7 s in huge
// pages, where the kernel gives them). Smaller blocks, and every block in a build
// with the address sanitizer (which checks what malloc gives), come from malloc as
// libjpeg's own take them. libjpeg frees a block with the size it asked for.

namespace {

bool MappedJpegBlock(size_t size)
{
#ifdef CARD_ADDRESS_SANITIZER
    Q_UNUSED(size);
    return false;
#else
    return size >= (size_t(2) << 20);
#endif
}

} // namespace

void* TakeLargeBlock(size_t size, bool zeroed)
{
    if (!MappedJpegBlock(size))
        return zeroed ? std::calloc(1, size) : std::malloc(size);
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    ::madvise(block, size, MADV_HUGEPAGE);
    return block; // mapped pages come zeroed
}

void GiveLargeBlock(void* block, size_t size)
{
    if (!block)
        return;
    if (!MappedJpegBlock(size)) {
        std::free(block);
        return;
    }
    ::munmap(block, size);
}

extern "C" void* jpeg_get_large(j_common_ptr, size_t size)
{
    return TakeLargeBlock(size, false);
}

extern "C" void jpeg_free_large(j_common_ptr, void* block, size_t size)
{
    GiveLargeBlock(block, size);
}

namespace {

// A valid progressive picture has about ten scans; a file of thousands of tiny scans
// would have libjpeg go over its whole buffer of coefficients for each one.
constexpr int kMostScans = 500;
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

// ---- libjpeg, C style: every function that sets a jump point holds nothing with a
// destructor, and no C++ frame lies between it and the longjmp out of libjpeg's
// error handler.

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void Fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

// The work of a decode so far. A Huffman-coded picture's is counted in blocks visited
// by libjpeg's progress monitor, which libjpeg calls before it decodes each row of
// blocks of a scan (each iMCU row) and before it hands over each row of the picture:
// the blocks of every scan, each visited once, are counted as the scan goes on. An
// arithmetic-coded picture's is counted in what its blocks cost to decode
// (kArithmeticVisitWork): the monitor puts CountedDecode in the place of libjpeg's
// decoding of each MCU, which weighs every block it decodes. A decode that would
// pass what it is allowed is stopped through the error handler, as is one of more
// than kMostScans scans; an arithmetic-coded one past the end of its data decodes
// nothing more once it costs more than the flat continuation of a real picture.
struct Work {
    jpeg_progress_mgr mgr; // first, so that libjpeg's pointer to it is one to the whole
    JpegCost cost; // as the walk over the structure derived it
    qint64 allowed;
    qint64 done;
    int scan; // the scan and the row of blocks in it counted up to
    JDIMENSION row;
    qint64 blocksInRow; // of that scan
    qint64 visits; // blocks visited, decoded or not (for tests and benchmarks)
    qint64 coefficients; // decoded of arithmetic-coded blocks, up to each one's last (the same)
    // An arithmetic-coded decode: libjpeg's decoding of an MCU in the scan it was
    // taken for, the MCUs of that scan so far, the work and the blocks decoded since
    // its data ended, whether the decode decodes nothing more, and the blocks an MCU
    // skipped by libjpeg is decoded into.
    boolean (*decode)(j_decompress_ptr, JBLOCKROW*);
    int decodeScan;
    qint64 mcus;
    qint64 pastDataWork;
    qint64 pastDataVisits;
    bool ended;
    JBLOCK scratch[D_MAX_BLOCKS_IN_MCU];
    JBLOCKROW scratchRows[D_MAX_BLOCKS_IN_MCU];
};

Work* WorkOf(j_decompress_ptr info)
{
    return reinterpret_cast<Work*>(info->progress);
}

// The work of decoding a block in a scan of the band from ss to se (zigzag order,
// within the block's 64 coefficients): a visit, and a coefficient of the band for each
// up to the last the block holds.
qint64 BlockWork(const JBLOCK& block, int ss, int se)
{
    ss = std::clamp(ss, 0, DCTSIZE2 - 1);
    se = std::clamp(se, ss, DCTSIZE2 - 1);
    for (int k = se; k >= ss; --k)
        if (block[jpeg_natural_order[k]] != 0)
            return kArithmeticVisitWork + (k - ss + 1);
    return kArithmeticVisitWork;
}

// libjpeg's decoding of an MCU of an arithmetic-coded scan, weighed. Its data has
// ended when libjpeg has met the marker that follows it (it then decodes zero bits)
// before the MCU, but for the MCU that starts a restart interval, whose restart marker
// libjpeg reads as it decodes it. Once the decode has ended, MCUs are left as they are.
boolean CountedDecode(j_decompress_ptr info, JBLOCKROW* blocks)
{
    Work* work = WorkOf(info);
    if (info->input_scan_number != work->decodeScan) {
        work->decodeScan = info->input_scan_number;
        work->mcus = 0;
        work->pastDataWork = work->pastDataVisits = 0;
    }
    const bool restart = info->restart_interval > 0 && work->mcus > 0 && work->mcus % info->restart_interval == 0;
    ++work->mcus;
    work->visits += info->blocks_in_MCU;
    if (work->ended)
        return TRUE;
    if (restart)
        work->pastDataWork = work->pastDataVisits = 0;
    const bool pastData = info->unread_marker != 0 && !restart;
    JBLOCKROW* into = blocks;
    if (!into) {
        std::memset(work->scratch, 0, sizeof(JBLOCK) * size_t(info->blocks_in_MCU));
        into = work->scratchRows;
    }
    if (!work->decode(info, into))
        return FALSE;
    // A sequential scan codes every coefficient, whatever band its header names
    // (libjpeg only warns of one other than the whole).
    qint64 cost = 0;
    for (int b = 0; b < info->blocks_in_MCU; ++b)
        cost += BlockWork(*into[b], info->progressive_mode ? info->Ss : 0,
                          info->progressive_mode ? info->Se : DCTSIZE2 - 1);
    work->done += cost;
    work->coefficients += cost - kArithmeticVisitWork * info->blocks_in_MCU;
    if (pastData) {
        work->pastDataWork += cost;
        work->pastDataVisits += info->blocks_in_MCU;
        if (work->pastDataWork > kArithmeticPastDataWorkPerVisit * work->pastDataVisits + kArithmeticPastDataWorkWhatever)
            work->ended = true;
    }
    if (work->done > work->allowed) {
        if (!pastData)
            Fail(reinterpret_cast<j_common_ptr>(info));
        work->ended = true;
    }
    return TRUE;
}

// Puts CountedDecode in the place of the decoding libjpeg set up for the scan it is
// in (it sets its own as each scan starts).
void CountArithmeticDecode(j_decompress_ptr info)
{
    Work* work = WorkOf(info);
    if (!info->entropy || info->entropy->decode_mcu == CountedDecode)
        return;
    work->decode = info->entropy->decode_mcu;
    info->entropy->decode_mcu = CountedDecode;
}

// The blocks of a row of blocks (an iMCU row) of the scan libjpeg is in: of each of
// its MCUs when it holds several components, else that component's blocks across,
// as many rows of them as its vertical sampling factor.
qint64 BlocksInRow(j_decompress_ptr info)
{
    if (info->comps_in_scan == 1) {
        const jpeg_component_info* component = info->cur_comp_info[0];
        return qint64(component->width_in_blocks) * component->v_samp_factor;
    }
    return qint64(info->MCUs_per_row) * info->blocks_in_MCU;
}

void CountWork(j_common_ptr common)
{
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* work = WorkOf(info);
    // A decode no one waits for any more ends here, between rows of blocks.
    if (info->input_scan_number > kMostScans || !DecodeStillWanted())
        Fail(common);
    if (info->arith_code) {
        CountArithmeticDecode(info);
        return;
    }
    if (info->input_scan_number != work->scan) {
        // libjpeg moves to the next scan only once it has decoded the whole one before.
        if (work->scan > 0) {
            const qint64 rest = qint64(info->total_iMCU_rows - std::min(work->row, info->total_iMCU_rows)) *
                                work->blocksInRow;
            work->done += rest;
            work->visits += rest;
        }
        work->scan = info->input_scan_number;
        work->row = 0;
        work->blocksInRow = BlocksInRow(info);
    }
    if (info->input_iMCU_row > work->row) {
        work->done += qint64(info->input_iMCU_row - work->row) * work->blocksInRow;
        work->visits += qint64(info->input_iMCU_row - work->row) * work->blocksInRow;
        work->row = info->input_iMCU_row;
    }
    if (work->done > work->allowed)
        Fail(common);
}

// Reads the header of the bytes. False when libjpeg refuses them.
bool ReadHeader(j_decompress_ptr info, JpegError* error, Work* work, const unsigned char* data, unsigned long size)
{
    info->err = jpeg_std_error(&error->mgr);
    error->mgr.error_exit = Fail;
    error->mgr.emit_message = IgnoreMessage;
    error->mgr.output_message = IgnoreOutput;
    if (setjmp(error->jump))
        return false;
    jpeg_create_decompress(info);
    work->mgr.progress_monitor = CountWork;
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
    Work work;
    bool header = false;
    bool used = false;
    // A Huffman-coded progressive picture whose scans are all there: its scans
    // decoded by our own decoder into a store of what the size decoded reads,
    // handed to libjpeg as one sequential scan (platform/jpegreduced.h).
    std::unique_ptr<ReducedJpeg> reduced;
};

JpegRows::JpegRows(const QByteArray& bytes, const JpegCost& cost) : state_(std::make_unique<State>())
{
    std::memset(&state_->info, 0, sizeof(state_->info));
    state_->work = Work{};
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

namespace {

// The most work a decode did since TakeJpegWorkDone was last called.
std::atomic<qint64> mostVisits{0};
std::atomic<qint64> mostCoefficients{0};

void KeepMost(std::atomic<qint64>& most, qint64 value)
{
    qint64 seen = most.load();
    while (value > seen && !most.compare_exchange_weak(seen, value)) {
    }
}

} // namespace

JpegWorkDone TakeJpegWorkDone()
{
    return {mostVisits.exchange(0), mostCoefficients.exchange(0)};
}

JpegRows::~JpegRows()
{
    if (state_->reduced)
        state_->work.visits += state_->reduced->Visits();
    KeepMost(mostVisits, state_->work.visits);
    KeepMost(mostCoefficients, state_->work.coefficients);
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
    Work& work = state.work;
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
