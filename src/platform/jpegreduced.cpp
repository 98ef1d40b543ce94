#include "platform/jpegreduced.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/jpegprogressive.h"

namespace {

// ---- The sequential stream handed to libjpeg: fixed-length Huffman codes for every
// symbol an 8-bit picture's coefficients take (DC differences of up to 15 bits, AC
// values of up to 15 bits after runs of up to 15 zeros).

constexpr int kDcLength = 5; // 16 symbols
constexpr int kAcLength = 8; // 242 symbols

std::array<quint8, 242> AcSymbols()
{
    std::array<quint8, 242> symbols{};
    int i = 0;
    symbols[size_t(i++)] = 0x00; // end of block
    symbols[size_t(i++)] = 0xF0; // sixteen zeros
    for (int run = 0; run < 16; ++run)
        for (int size = 1; size < 16; ++size)
            symbols[size_t(i++)] = quint8((run << 4) | size);
    return symbols;
}

class BitWriter {
public:
    explicit BitWriter(std::vector<uchar>* out) : out_(out) {}
    void Put(unsigned bits, int count)
    {
        acc_ = (acc_ << count) | (bits & ((1u << count) - 1));
        n_ += count;
        while (n_ >= 8) {
            n_ -= 8;
            const uchar byte = uchar(acc_ >> n_);
            out_->push_back(byte);
            if (byte == 0xFF)
                out_->push_back(0);
        }
    }
    void Finish()
    {
        if (n_ > 0)
            Put(0x7F, 8 - n_);
    }
    void Into(std::vector<uchar>* out) { out_ = out; }

private:
    std::vector<uchar>* out_;
    quint64 acc_ = 0;
    int n_ = 0;
};

int Category(int value)
{
    const unsigned magnitude = unsigned(value < 0 ? -value : value);
    return magnitude == 0 ? 0 : 32 - __builtin_clz(magnitude);
}

void PutValue(BitWriter& out, int value, int category)
{
    out.Put(unsigned(value < 0 ? value - 1 : value), category);
}

} // namespace

struct ReducedJpeg::Frame : ProgressiveCoefficients {
    // The plan, and the stream made.
    int wantFrom = 0, wantTo = 0, bandRows = 1;
    bool failed = false;
    int stage = 0; // 0 header, 1 rows, 2 end, 3 past the end
    int nextRow = 0;
    std::vector<uchar> out;
    BitWriter writer{&out};
    std::array<quint8, 242> acSymbols = AcSymbols();
    std::array<quint8, 256> acCode{};
    // Of each component, the DC last written.
    std::vector<int> emitted;

    struct Source {
        jpeg_source_mgr mgr;
        Frame* frame;
    } source{};

    Frame(const QByteArray& b, qint64 allowed) : ProgressiveCoefficients(b, allowed), emitted(components.size())
    {
        for (size_t i = 0; i < acSymbols.size(); ++i)
            acCode[acSymbols[i]] = quint8(i);
    }

    // ---- The stream libjpeg reads.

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
        std::vector<uchar> dc{0x00};
        for (int length = 1; length <= 16; ++length)
            dc.push_back(length == kDcLength ? 16 : 0);
        for (int symbol = 0; symbol < 16; ++symbol)
            dc.push_back(uchar(symbol));
        PutMarker(0xC4, dc);
        std::vector<uchar> ac{0x10};
        for (int length = 1; length <= 16; ++length)
            ac.push_back(length == kAcLength ? uchar(acSymbols.size()) : 0);
        ac.insert(ac.end(), acSymbols.begin(), acSymbols.end());
        PutMarker(0xC4, ac);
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

    void EmitBlock(Component& c, const qint16* kept)
    {
        int& previous = emitted[size_t(&c - components.data())];
        const int dc = kept ? std::clamp(int(kept[0]), -16383, 16383) : 0;
        const int diff = dc - previous;
        previous = dc;
        const int dcSize = Category(diff);
        writer.Put(unsigned(dcSize), kDcLength);
        PutValue(writer, diff, dcSize);
        int run = 0;
        int last = 0; // the zigzag index of the last coefficient written
        if (kept)
            for (size_t i = 1; i < c.keptOrder.size(); ++i) {
                const int k = c.keptOrder[i];
                const int value = std::max(-32767, int(kept[c.slot[size_t(k)]]));
                if (value == 0)
                    continue;
                run = k - last - 1;
                while (run > 15) {
                    writer.Put(acCode[0xF0], kAcLength);
                    run -= 16;
                }
                const int size = Category(value);
                writer.Put(acCode[size_t((run << 4) | size)], kAcLength);
                PutValue(writer, value, size);
                last = k;
            }
        if (last < 63)
            writer.Put(acCode[0x00], kAcLength);
    }

    void EmitRow(int m)
    {
        const bool wanted = m >= wantFrom && m < wantTo;
        if (wanted && !failed && (m < bandFrom || m >= bandTo)) {
            if (!Pass(m, std::min(m + bandRows, wantTo)))
                failed = true;
        }
        const bool have = wanted && !failed;
        if (components.size() == 1) {
            Component& c = components[0];
            for (qint64 row = qint64(m) * c.v; row < std::min(qint64(m + 1) * c.v, c.heightInBlocks); ++row)
                for (qint64 column = 0; column < c.widthInBlocks; ++column)
                    EmitBlock(c, have ? Kept(c, row, column) : nullptr);
            return;
        }
        for (qint64 mcu = 0; mcu < mcusPerRow; ++mcu)
            for (Component& c : components)
                for (int y = 0; y < c.v; ++y)
                    for (int x = 0; x < c.h; ++x)
                        EmitBlock(c, have ? Kept(c, qint64(m) * c.v + y, mcu * c.h + x) : nullptr);
    }

    // More of the stream into out; false past its end.
    void Make()
    {
        out.clear();
        constexpr size_t kChunk = 64 * 1024;
        if (stage == 0) {
            Header();
            stage = 1;
            nextRow = 0;
            return;
        }
        while (stage == 1 && out.size() < kChunk) {
            if (nextRow >= mcuRows || failed) {
                writer.Finish();
                stage = 2;
                break;
            }
            EmitRow(nextRow++);
        }
        if (stage == 2) {
            out.push_back(0xFF);
            out.push_back(0xD9);
            stage = 3;
            // What the store held is no longer needed.
            Release();
            return;
        }
        if (stage == 3 && out.empty()) {
            out.push_back(0xFF);
            out.push_back(0xD9);
        }
    }

    static void InitSource(j_decompress_ptr) {}
    static void TermSource(j_decompress_ptr) {}

    static Frame* Of(j_decompress_ptr info) { return reinterpret_cast<Source*>(info->src)->frame; }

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
    // A chunk of the stream made at a time (and a row of MCUs past it), its
    // colour markers and tables.
    return 512 * 1024;
}

void ReducedJpeg::Plan(int from, int to, int bandRows)
{
    frame_->wantFrom = std::max(0, from);
    frame_->wantTo = std::min(int(frame_->mcuRows), to);
    frame_->bandRows = std::max(1, bandRows);
    frame_->bandFrom = frame_->bandTo = 0;
    frame_->stage = 0;
    std::fill(frame_->emitted.begin(), frame_->emitted.end(), 0);
}

jpeg_source_mgr* ReducedJpeg::Source()
{
    return &frame_->source.mgr;
}

bool ReducedJpeg::Failed() const
{
    return frame_->failed;
}

qint64 ReducedJpeg::Visits() const
{
    return frame_->visits;
}
