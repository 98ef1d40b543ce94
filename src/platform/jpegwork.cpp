#include "platform/jpegwork.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/decodewanted.h"

namespace {

// A valid progressive picture has about ten scans; a file of thousands of tiny scans
// would have libjpeg go over its whole buffer of coefficients for each one.
constexpr int kMostScans = 500;

} // namespace

void FailJpeg(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

namespace {

JpegWork* WorkOf(j_decompress_ptr info)
{
    return reinterpret_cast<JpegWork*>(info->progress);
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
    JpegWork* work = WorkOf(info);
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
            FailJpeg(reinterpret_cast<j_common_ptr>(info));
        work->ended = true;
    }
    return TRUE;
}

} // namespace

void CountArithmeticDecode(j_decompress_ptr info)
{
    JpegWork* work = WorkOf(info);
    if (!info->entropy || info->entropy->decode_mcu == CountedDecode)
        return;
    work->decode = info->entropy->decode_mcu;
    info->entropy->decode_mcu = CountedDecode;
}

namespace {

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

} // namespace

void CountJpegWork(j_common_ptr common)
{
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* work = WorkOf(info);
    // A decode no one waits for any more ends here, between rows of blocks.
    if (info->input_scan_number > kMostScans || !DecodeStillWanted())
        FailJpeg(common);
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
        FailJpeg(common);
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

void KeepJpegWorkDone(const JpegWork& work)
{
    KeepMost(mostVisits, work.visits);
    KeepMost(mostCoefficients, work.coefficients);
}
