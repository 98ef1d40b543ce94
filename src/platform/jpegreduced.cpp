#include "platform/jpegreduced.h"

#include <algorithm>
#include <vector>

#include "platform/jpegprogressive.h"

extern "C" {
// The entropy decoder's decoding of an MCU, which the store's blocks take the place of.
#include <jpegint.h>
}

struct ReducedJpeg::Frame : ProgressiveCoefficients {
    // The plan, and the frame handed to libjpeg.
    int wantFrom = 0, wantTo = 0, bandRows = 1;
    bool failed = false;
    bool started = false; // its header handed over
    qint64 mcu = 0; // the MCUs of its scan given so far
    qint64 mcuRow = 0, mcuColumn = 0; // where the next one lies (in blocks for one component)
    std::vector<uchar> out;

    struct Source {
        jpeg_source_mgr mgr;
        Frame* frame;
    } source{};

    Frame(const QByteArray& b, qint64 allowed) : ProgressiveCoefficients(b, allowed) {}

    // ---- The frame libjpeg reads: the picture's own header as a sequential frame of
    // one interleaved scan. Its scan holds no data: its MCUs are given by TakeMcu.

    void PutMarker(int marker, const std::vector<uchar>& body)
    {
        out.push_back(0xFF);
        out.push_back(uchar(marker));
        out.push_back(uchar((body.size() + 2) >> 8));
        out.push_back(uchar((body.size() + 2) & 0xFF));
        out.insert(out.end(), body.begin(), body.end());
    }

    void Header()
    {
        out.push_back(0xFF);
        out.push_back(0xD8);
        for (const QByteArray& segment : colourMarkers)
            out.insert(out.end(), segment.begin(), segment.end());
        for (size_t i = 0; i < components.size(); ++i) {
            const Component& c = components[i];
            const bool wide = std::any_of(c.quant.begin(), c.quant.end(), [](quint16 q) { return q > 255; });
            std::vector<uchar> body{uchar((wide ? 0x10 : 0) | int(i))};
            for (const quint16 q : c.quant) {
                if (wide)
                    body.push_back(uchar(q >> 8));
                body.push_back(uchar(q & 0xFF));
            }
            PutMarker(0xDB, body);
        }
        std::vector<uchar> frame{8, uchar(height >> 8), uchar(height), uchar(width >> 8), uchar(width),
                                 uchar(components.size())};
        for (size_t i = 0; i < components.size(); ++i) {
            frame.push_back(uchar(components[i].id));
            frame.push_back(uchar((components[i].h << 4) | components[i].v));
            frame.push_back(uchar(i));
        }
        PutMarker(0xC0, frame);
        std::vector<uchar> scan{uchar(components.size())};
        for (const Component& c : components) {
            scan.push_back(uchar(c.id));
            scan.push_back(0x00);
        }
        scan.push_back(0);
        scan.push_back(63);
        scan.push_back(0);
        PutMarker(0xDA, scan);
    }

    // The header, then the end of the picture (as often as libjpeg asks).
    void Make()
    {
        out.clear();
        if (!started) {
            Header();
            started = true;
            return;
        }
        out.push_back(0xFF);
        out.push_back(0xD9);
    }

    // ---- The MCUs of the scan, in libjpeg's order.

    // A block given the coefficients kept of it (zeros where none are).
    static void Give(const Component& c, const qint16* kept, JBLOCKROW block)
    {
        const int* natural = c.keptNatural.data();
        const int count = c.kept;
        if (!kept) {
            for (int i = 0; i < count; ++i)
                (*block)[natural[i]] = 0;
            return;
        }
        for (int i = 0; i < count; ++i)
            (*block)[natural[i]] = kept[i];
    }

    // The next MCU into blocks (none when libjpeg skips it). Where its row of MCUs is
    // wanted and passes the band the store holds, every scan is decoded again for the
    // band from there; once the last MCU is given, the store is no longer needed.
    void Next(JBLOCKROW* blocks)
    {
        const bool single = components.size() == 1;
        const qint64 across = single ? components[0].widthInBlocks : mcusPerRow;
        const qint64 row = mcuRow, column = mcuColumn;
        const qint64 m = single ? row / components[0].v : row;
        ++mcu;
        if (++mcuColumn == across) {
            mcuColumn = 0;
            ++mcuRow;
        }
        if (m >= mcuRows)
            return;
        const bool wanted = m >= wantFrom && m < wantTo;
        if (wanted && !failed && (m < bandFrom || m >= bandTo)) {
            if (!Pass(int(m), std::min(int(m) + bandRows, wantTo)))
                failed = true;
        }
        const bool have = wanted && !failed;
        if (blocks) {
            if (single) {
                Component& c = components[0];
                Give(c, have ? Kept(c, row, column) : nullptr, blocks[0]);
            } else {
                int b = 0;
                for (Component& c : components)
                    for (int y = 0; y < c.v; ++y)
                        for (int x = 0; x < c.h; ++x)
                            Give(c, have ? Kept(c, m * c.v + y, column * c.h + x) : nullptr, blocks[b++]);
            }
        }
        if (mcu == across * (single ? components[0].heightInBlocks : mcuRows))
            Release();
    }

    static Frame* Of(j_decompress_ptr info) { return reinterpret_cast<Source*>(info->src)->frame; }

    // In the place of libjpeg's decoding of an MCU.
    static boolean TakeMcu(j_decompress_ptr info, JBLOCKROW* blocks)
    {
        Of(info)->Next(blocks);
        return TRUE;
    }

    static void InitSource(j_decompress_ptr) {}
    static void TermSource(j_decompress_ptr) {}

    static boolean FillInput(j_decompress_ptr info)
    {
        Frame* frame = Of(info);
        frame->Make();
        info->src->next_input_byte = frame->out.data();
        info->src->bytes_in_buffer = frame->out.size();
        return TRUE;
    }

    static void SkipInput(j_decompress_ptr info, long count)
    {
        while (count > 0) {
            if (info->src->bytes_in_buffer == 0)
                FillInput(info);
            const size_t step = std::min(size_t(count), info->src->bytes_in_buffer);
            info->src->next_input_byte += step;
            info->src->bytes_in_buffer -= step;
            count -= long(step);
        }
    }
};

ReducedJpeg::ReducedJpeg(const QByteArray& bytes, qint64 allowedVisits)
    : frame_(std::make_unique<Frame>(bytes, allowedVisits))
{
    jpeg_source_mgr& mgr = frame_->source.mgr;
    frame_->source.frame = frame_.get();
    mgr.init_source = Frame::InitSource;
    mgr.fill_input_buffer = Frame::FillInput;
    mgr.skip_input_data = Frame::SkipInput;
    mgr.resync_to_restart = jpeg_resync_to_restart;
    mgr.term_source = Frame::TermSource;
    mgr.next_input_byte = nullptr;
    mgr.bytes_in_buffer = 0;
}

ReducedJpeg::~ReducedJpeg() = default;

bool ReducedJpeg::Valid() const
{
    return frame_->valid;
}

bool ReducedJpeg::Incomplete() const
{
    return frame_->Incomplete();
}

int ReducedJpeg::Components() const
{
    return int(frame_->components.size());
}

int ReducedJpeg::McuRows() const
{
    return int(frame_->mcuRows);
}

void ReducedJpeg::KeepFor(int component, int dctSide)
{
    if (component >= 0 && component < Components())
        frame_->KeepFor(component, dctSide);
}

qint64 ReducedJpeg::StoreBytesPerRow() const
{
    return frame_->StoreBytesPerRow();
}

qint64 ReducedJpeg::NonzeroBytes() const
{
    return frame_->NonzeroBytes();
}

qint64 ReducedJpeg::StreamBytes()
{
    // The header of the frame: its colour markers (of up to 64 KB each) and tables.
    return 256 * 1024;
}

void ReducedJpeg::Plan(int from, int to, int bandRows)
{
    frame_->wantFrom = std::max(0, from);
    frame_->wantTo = std::min(int(frame_->mcuRows), to);
    frame_->bandRows = std::max(1, bandRows);
    frame_->bandFrom = frame_->bandTo = 0;
    frame_->started = false;
    frame_->mcu = frame_->mcuRow = frame_->mcuColumn = 0;
}

jpeg_source_mgr* ReducedJpeg::Source()
{
    return &frame_->source.mgr;
}

void ReducedJpeg::GiveMcus(j_decompress_ptr info)
{
    if (info->src == &frame_->source.mgr && info->entropy)
        info->entropy->decode_mcu = Frame::TakeMcu;
}

bool ReducedJpeg::Failed() const
{
    return frame_->failed;
}

qint64 ReducedJpeg::Visits() const
{
    return frame_->visits;
}
