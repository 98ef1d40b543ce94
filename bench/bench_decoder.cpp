// The one picture decoder under load: eight run-length BMPs of 5600 x 5600 (a few
// hundred KB each) decoded at once on the pool into boxes of 200 x 150, as a card
// of such pictures is first drawn; phone photos (baseline JPEGs of 12, 48 and 108 M
// pixels) decoded for a small box, a 900 x 675 box and a canvas-sized one (2.4 times
// 900 x 675), a progressive night photo of 48 M pixels for 900 x 675, and a
// progressive one of 200 M pixels for 900 x 675, also beside a stream of small
// decodes on the pool; and the hostile BMP, GIF, TIFF and arithmetic-coded JPEG
// fixtures and a drawing of 50 MB, which the decoder refuses; files declaring
// gigapixels, refused from their headers (BM_GigapixelsRefused), and files crafted
// just within the ceiling on what a picture may declare beside the largest phone
// photo, each at a thumbnail's box, at 900 x 675 and as parts at the top and bottom,
// their processor time compared (BM_WithinTheCeiling, cpu_ms); and the costliest
// drawings the drawing child takes within its bounds; and progressive photos of 200 M
// pixels (4:4:4 and 4:2:2) and of 108 M pixels (CMYK) at 900 x 675, each beside
// libjpeg's own decode of it at 1/8.
// Run:
//   build/bin/bench_decoder --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// The pool and photo runs report peak_MB, how far the process's peak resident memory
// rose over what it held before, and room_Mpx, the most room of the decode budget
// taken at once.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <algorithm>
#include <ctime>
#include <atomic>
#include <functional>
#include <malloc.h>
#include <map>
#include <sys/resource.h>
#include <tuple>
#include <vector>

#include "../tests/document/picturekinds.h"
#include "../tests/platform/craftedjpegs.h"
#include "../tests/platform/craftedpictures.h"
#include "../tests/platform/gzipped.h"
#include "../tests/platform/smoothphotos.h"
#include "benchmain.h"
#include "heapcount.h"
#include "platform/decodebudget.h"
#include "platform/emfhelper/emflimits.h"
#include "platform/picturedecoder.h"
#include "platform/jpegrows.h"
#include "platform/pooltasks.h"
#include "residentmemory.h"

namespace {

constexpr int kPictures = 8;
const QSize kBox(200, 150);

// Eight run-length BMPs of 5600 x 5600, each with other pixels (bands that move with
// the index), about 250 KB each. Made once per run.
const std::vector<QByteArray>& RunLengthPictures()
{
    static const std::vector<QByteArray> pictures = [] {
        std::vector<QByteArray> made;
        for (int i = 0; i < kPictures; ++i) {
            QImage indexed(5600, 5600, QImage::Format_Indexed8);
            QList<QRgb> table;
            for (int c = 0; c < 256; ++c)
                table << qRgb(c, (c * 7 + i * 30) % 256, 255 - c);
            indexed.setColorTable(table);
            for (int y = 0; y < indexed.height(); ++y) {
                uchar* line = indexed.scanLine(y);
                for (int x = 0; x < indexed.width(); ++x)
                    line[x] = uchar(((x + i * 100) / 250 + y / 350) % 256);
            }
            made.push_back(cardtest::RunLengthBmp(indexed, 8));
        }
        return made;
    }();
    return pictures;
}

// Runs decode (which returns how many pictures did not decode) once an iteration and
// reports peak_MB, how far the process's peak resident memory rose over what it held
// before, not_decoded, and room_Mpx, the most pixels (of four bytes) the decodes held
// room for at once.
template <typename Decode>
void MeasuredRuns(benchmark::State& state, const Decode& decode)
{
    double peak = 0;
    qint64 failed = 0;
    TakePeakDecodeRoom();
    for (auto _ : state) {
        // Freed memory the allocator still holds would hide what the decode takes.
        ::malloc_trim(0);
        const double before = StatusMegabytes("VmRSS");
        ResetPeakMemory();
        failed += decode();
        peak = std::max(peak, StatusMegabytes("VmHWM") - before);
    }
    state.counters["peak_MB"] = peak;
    state.counters["not_decoded"] = double(failed);
    state.counters["room_Mpx"] = double(TakePeakDecodeRoom()) / (1024 * 1024);
}

void BM_EightRunLengthBmpsOnThePool(benchmark::State& state)
{
    const std::vector<QByteArray>& pictures = RunLengthPictures();
    MeasuredRuns(state, [&] {
        std::atomic<int> decoded{0};
        RunOnPool(kPictures, [&](int index) {
            if (DecodePictureBytes(pictures[size_t(index)], kBox, Qt::IgnoreAspectRatio).size() == kBox)
                ++decoded;
        });
        return kPictures - decoded.load();
    });
    state.counters["file_KB"] = double(pictures.front().size()) / 1024.0;
}
BENCHMARK(BM_EightRunLengthBmpsOnThePool)->Unit(benchmark::kMillisecond)->UseRealTime();

// A JPEG of that size (progressive or baseline) of smooth content, made once per
// run.
const QByteArray& Photo(QSize size, bool progressive)
{
    static std::map<std::tuple<int, int, bool>, QByteArray> photos;
    QByteArray& bytes = photos[{size.width(), size.height(), progressive}];
    if (bytes.isEmpty())
        bytes = cardtest::SmoothJpeg(size, progressive);
    return bytes;
}

// A photo of w x h pixels (progressive when p is 1) decoded for a box of box_w x
// box_h (in proportion).
void BM_PhotoAtABox(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const QSize box(int(state.range(2)), int(state.range(3)));
    const QByteArray& bytes = Photo(size, state.range(4) != 0);
    MeasuredRuns(state, [&] { return DecodePictureBytes(bytes, box, Qt::KeepAspectRatio).isNull() ? 1 : 0; });
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}

void PhotoSizesAndBoxes(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"w", "h", "box_w", "box_h", "p"});
    for (const QSize size : {QSize(4000, 3000), QSize(8000, 6000), QSize(12000, 9000)})
        for (const QSize box : {QSize(200, 150), QSize(900, 675), QSize(2160, 1620)})
            bench->Args({size.width(), size.height(), box.width(), box.height(), 0});
    // The largest photo a phone takes, progressive: libjpeg holds its coefficients.
    bench->Args({16384, 12288, 900, 675, 1});
}
BENCHMARK(BM_PhotoAtABox)->Apply(PhotoSizesAndBoxes)->Unit(benchmark::kMillisecond)->UseRealTime();

// A night photo of 48 M pixels (8000 x 6000), progressive, 4:2:0, quality 60, as an
// image editor exports it: dark content spends few bytes on each block (about three
// blocks a byte), libjpeg keeps the coefficients of every one. Decoded for a
// 900 x 675 box.
void BM_ProgressiveNightPhotoAtTheBox(benchmark::State& state)
{
    static const QByteArray bytes = [] {
        const QSize size(8000, 6000);
        cardtest::JpegCoding coding;
        coding.progressive = true;
        coding.quality = 60;
        return cardtest::ContentJpeg(cardtest::DarkContent(size), size, coding);
    }();
    MeasuredRuns(state, [&] { return DecodePictureBytes(bytes, QSize(900, 675), Qt::KeepAspectRatio).isNull() ? 1 : 0; });
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    if (state.counters["not_decoded"] > 0)
        state.SkipWithError("the night photo did not decode");
}
BENCHMARK(BM_ProgressiveNightPhotoAtTheBox)->Unit(benchmark::kMillisecond)->UseRealTime();

// The largest progressive photo decoded for a 900 x 675 box (it takes most of the
// decode budget: libjpeg's coefficients), first alone, then while four pool tasks
// keep decoding the run-length BMPs into their boxes, one after another, until it
// has ended. Reports alone_s and beside_s, the large decode's time each way, and
// small_decodes, how many small ones ran beside it: the budget takes its waiters in
// turn, so the large one waits only for the room held as it came.
void BM_LargeDecodeBesideAStreamOfSmallOnes(benchmark::State& state)
{
    const QByteArray& large = Photo(QSize(16384, 12288), true);
    const std::vector<QByteArray>& small = RunLengthPictures();
    const QSize box(900, 675);
    double alone = 0;
    double beside = 0;
    std::atomic<int> smallDecodes{0};
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const bool aloneDecoded = !DecodePictureBytes(large, box, Qt::KeepAspectRatio).isNull();
        alone = double(clock.nsecsElapsed()) / 1e9;
        std::atomic<bool> done{false};
        PoolTasks stream([&] {
            for (int i = 0; !done; ++i) {
                DecodePictureBytes(small[size_t(i) % small.size()], kBox, Qt::IgnoreAspectRatio);
                ++smallDecodes;
            }
        });
        for (int i = 0; i < 4; ++i)
            stream.Start();
        // The stream holds room before the large decode comes.
        while (DecodeRoomInUse() == 0)
            QThread::yieldCurrentThread();
        clock.restart();
        const bool besideDecoded = !DecodePictureBytes(large, box, Qt::KeepAspectRatio).isNull();
        beside = double(clock.nsecsElapsed()) / 1e9;
        done = true;
        stream.Close();
        if (!aloneDecoded || !besideDecoded)
            state.SkipWithError("the large photo did not decode");
    }
    state.counters["alone_s"] = alone;
    state.counters["beside_s"] = beside;
    state.counters["small_decodes"] = double(smallDecodes.load());
}
BENCHMARK(BM_LargeDecodeBesideAStreamOfSmallOnes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// libjpeg's own decode of a JPEG at 1/8 of its size, as its command-line decoder
// decodes it (accurate DCT, smooth upsampling), every row read and dropped. C style
// around libjpeg's jump out of its errors.
bool LibjpegEighthC(jpeg_decompress_struct* info, cardtest::JpegWriteError* error, const QByteArray* bytes,
                    std::vector<unsigned char>* row)
{
    info->err = jpeg_std_error(&error->mgr);
    error->mgr.error_exit = cardtest::JpegWriteFailed;
    if (setjmp(error->jump))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes->constData()), static_cast<unsigned long>(bytes->size()));
    jpeg_read_header(info, TRUE);
    info->scale_num = 1;
    info->scale_denom = 8;
    info->dct_method = JDCT_ISLOW;
    jpeg_start_decompress(info);
    row->resize(size_t(info->output_width) * size_t(info->output_components));
    while (info->output_scanline < info->output_height) {
        JSAMPROW rows[1] = {row->data()};
        jpeg_read_scanlines(info, rows, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The large progressive photos, written by libjpeg at run time (quality 92,
// sensor-like detail), each made once: 200 M pixels (16320 x 12240) of 4:4:4 and of
// 4:2:2, and 108 M pixels (12000 x 9000) of CMYK with Adobe's marker.
enum class LargeProgressive { Of444, Of422, Cmyk };

const QByteArray& LargeProgressivePhoto(LargeProgressive kind)
{
    static std::map<LargeProgressive, QByteArray> made;
    QByteArray& bytes = made[kind];
    if (bytes.isEmpty()) {
        QSize size(16320, 12240);
        cardtest::JpegCoding coding;
        coding.progressive = true;
        coding.quality = 92;
        coding.hSample = kind == LargeProgressive::Of422 ? 2 : 1;
        coding.vSample = 1;
        if (kind == LargeProgressive::Cmyk) {
            size = QSize(12000, 9000);
            coding.components = 4;
        }
        bytes = cardtest::ContentJpeg(cardtest::SensorContent(size, 6), size, coding);
    }
    return bytes;
}

// A large progressive photo decoded by the decoder for a card's box of 900 x 675 (way
// 0), and by libjpeg's own decode at 1/8 of its size (way 1), which holds every
// coefficient of the picture. Reports peak_MB (how far the process's resident memory
// rose) and cpu_s (processor time of the whole process, every thread).
void BM_LargeProgressiveBesideLibjpeg(benchmark::State& state, LargeProgressive kind)
{
    const QByteArray& bytes = LargeProgressivePhoto(kind);
    const bool ours = state.range(0) == 0;
    double cpu = 0;
    MeasuredRuns(state, [&] {
        const double started = ProcessCpuSeconds();
        bool decoded = false;
        if (ours) {
            decoded = !DecodePictureBytes(bytes, QSize(900, 675), Qt::KeepAspectRatio).isNull();
        } else {
            jpeg_decompress_struct info{};
            cardtest::JpegWriteError error{};
            std::vector<unsigned char> row;
            decoded = LibjpegEighthC(&info, &error, &bytes, &row);
            jpeg_destroy_decompress(&info);
        }
        cpu = std::max(cpu, ProcessCpuSeconds() - started);
        return decoded ? 0 : 1;
    });
    state.counters["cpu_s"] = cpu;
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    if (state.counters["not_decoded"] > 0)
        state.SkipWithError("the photo did not decode");
}
// Each photo decoded once by each way.
void OursAndLibjpegOnce(benchmark::internal::Benchmark* b)
{
    b->ArgName("libjpeg_eighth")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}
BENCHMARK_CAPTURE(BM_LargeProgressiveBesideLibjpeg, 444_200MP, LargeProgressive::Of444)->Apply(OursAndLibjpegOnce);
BENCHMARK_CAPTURE(BM_LargeProgressiveBesideLibjpeg, 422_200MP, LargeProgressive::Of422)->Apply(OursAndLibjpegOnce);
BENCHMARK_CAPTURE(BM_LargeProgressiveBesideLibjpeg, cmyk_108MP, LargeProgressive::Cmyk)->Apply(OursAndLibjpegOnce);

QByteArray Hostile(const char* name)
{
    QFile file(QStringLiteral(CARD_TEST_FIXTURES "/hostile/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A hostile picture refused at the box size; "decoded" counts those that were not.
void BM_HostilePictureRefused(benchmark::State& state, const char* name)
{
    const QByteArray bytes = Hostile(name);
    qint64 decoded = 0;
    for (auto _ : state)
        decoded += DecodePictureBytes(bytes, kBox, Qt::IgnoreAspectRatio).isNull() ? 0 : 1;
    state.counters["decoded"] = double(decoded);
}
BENCHMARK_CAPTURE(BM_HostilePictureRefused, bmp, "bmp_rows_missing_5000x5000.bmp")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HostilePictureRefused, gif, "gif_frame_past_data_5000x5000.gif")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HostilePictureRefused, tiff, "tiff_lzw_strip_5000x5000.tif")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HostilePictureRefused, jpeg_arithmetic, "jpeg_arithmetic_65500x65500.jpg")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HostilePictureRefused, jpeg_arithmetic_progressive, "jpeg_arithmetic_progressive_16384x12288.jpg")
    ->Unit(benchmark::kMicrosecond);

// The costliest of the crafted JPEGs (tests/platform/craftedjpegs.h): an arithmetic-
// coded grey picture of 64 x 64 declaring 16000 x 16000, its scan cut after 100 bytes,
// whose decoder goes on decoding zero bits past its data until the work it may cost
// is done, drawn at a thumbnail's box and at a large one. "drawn" counts the decodes
// that gave a picture.
void BM_CraftedJpegEndsWithinItsCost(benchmark::State& state)
{
    QByteArray bytes;
    for (const cardtest::CraftedJpeg& c : cardtest::CraftedJpegs(false))
        if (QLatin1String(c.what) == QLatin1String("arithmetic grey, 16000 x 16000, cut"))
            bytes = c.bytes;
    const QSize box(int(state.range(0)), int(state.range(1)));
    qint64 drawn = 0;
    for (auto _ : state)
        drawn += DecodePictureBytes(bytes, box, Qt::KeepAspectRatio).isNull() ? 0 : 1;
    state.counters["drawn"] = double(drawn);
}
BENCHMARK(BM_CraftedJpegEndsWithinItsCost)->Args({100, 100})->Args({900, 675})->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The ceiling on what a picture may declare.

// How a picture is asked for: at a thumbnail's box, at 900 x 675, or as a part of
// 800 x 600 at its top or at its bottom.
enum class Way { Thumbnail, Box, Top, Bottom };

QImage DecodedThatWay(const QByteArray& bytes, QSize declared, Way way)
{
    switch (way) {
        case Way::Thumbnail: return DecodePictureBytes(bytes, QSize(100, 100), Qt::KeepAspectRatio);
        case Way::Box: return DecodePictureBytes(bytes, QSize(900, 675), Qt::KeepAspectRatio);
        case Way::Top: return DecodePicturePart(bytes, QRect(0, 0, 800, 600));
        case Way::Bottom: return DecodePicturePart(bytes, QRect(0, std::max(0, declared.height() - 600), 800, 600));
    }
    return {};
}

// The processor time of this thread, in seconds.
double ThreadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Decodes bytes declaring that size one way an iteration, reporting cpu_ms (the
// processor time of the last decode), room_Mpx (the most room of the decode budget it
// took), peak_MB (how far the process's peak resident memory rose), drawn, and the
// work of a JPEG (visits, coefficients, in millions).
void DecodeOneWay(benchmark::State& state, const QByteArray& bytes, QSize declared, Way way)
{
    double cpu = 0;
    qint64 drawn = 0;
    JpegWorkDone work;
    TakeJpegWorkDone();
    MeasuredRuns(state, [&] {
        const double before = ThreadSeconds();
        const bool decoded = !DecodedThatWay(bytes, declared, way).isNull();
        cpu = ThreadSeconds() - before;
        work = TakeJpegWorkDone();
        drawn += decoded ? 1 : 0;
        return decoded ? 0 : 1;
    });
    state.counters["cpu_ms"] = cpu * 1000;
    state.counters["drawn"] = double(drawn);
    state.counters["visits_M"] = double(work.visits) / 1e6;
    state.counters["coefficients_M"] = double(work.coefficients) / 1e6;
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}

// The files of gigapixels, whole (a PNG's every zero row there, 8 MB of random
// entropy bytes): each refused from its header at once.
struct Gigapixels {
    const char* what;
    QSize declared;
    std::function<QByteArray()> make;
};
const std::vector<Gigapixels> kGigapixels{
    {"png_palette_1bit_65535x65535", {65535, 65535},
     [] { return cardtest::ZeroRowsPng({65535, 65535}, 1, 3, true); }},
    {"png_grey_100x16777216", {100, 16777216}, [] { return cardtest::ZeroRowsPng({100, 16777216}, 8, 0, true); }},
    {"png_rgba_40000x50000", {40000, 50000}, [] { return cardtest::ZeroRowsPng({40000, 50000}, 8, 6, true); }},
    {"jpeg_arithmetic_grey_65500x65500", {65500, 65500},
     [] { return cardtest::RandomDataJpeg({65500, 65500}, true, false, 1, 1, 8 << 20); }},
    {"jpeg_arithmetic_420_restarts_50000x50000", {50000, 50000},
     [] { return cardtest::RandomDataJpeg({50000, 50000}, true, false, 3, 2, 8 << 20, 4); }},
};

void BM_GigapixelsRefused(benchmark::State& state)
{
    const Gigapixels& file = kGigapixels[size_t(state.range(0))];
    static std::map<int, QByteArray> made;
    QByteArray& bytes = made[int(state.range(0))];
    if (bytes.isEmpty())
        bytes = file.make();
    state.SetLabel(file.what);
    DecodeOneWay(state, bytes, file.declared, Way(state.range(1)));
    if (state.counters["drawn"] > 0)
        state.SkipWithError("a picture past the ceiling was drawn");
}
BENCHMARK(BM_GigapixelsRefused)
    ->ArgNames({"file", "way"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), benchmark::CreateDenseRange(0, 3, 1)})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The largest progressive phone photo and the files crafted just within the ceiling
// (tests/platform/craftedpictures.h, whole), each decoded one way: file 0 is the
// photo, the rest the crafted files in their order. The JPEGs are asked for every
// way; a PNG reads its rows the same way for any box: at 900 x 675 and as the part at
// its bottom.
const std::vector<cardtest::CraftedPicture>& WithinTheCeiling()
{
    static const std::vector<cardtest::CraftedPicture> files = [] {
        std::vector<cardtest::CraftedPicture> made{
            {"the largest phone photo, progressive", QSize(16384, 12288), Photo(QSize(16384, 12288), true)}};
        for (cardtest::CraftedPicture& c : cardtest::CraftedWithinTheCeiling(true))
            made.push_back(std::move(c));
        return made;
    }();
    return files;
}

void BM_WithinTheCeiling(benchmark::State& state)
{
    const cardtest::CraftedPicture& file = WithinTheCeiling()[size_t(state.range(0))];
    state.SetLabel(file.what);
    DecodeOneWay(state, file.bytes, file.declared, Way(state.range(1)));
}
void WithinTheCeilingWays(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"file", "way"});
    // The photo and the eight JPEGs, then the sixteen PNGs.
    for (int file = 0; file <= 8; ++file)
        for (int way = 0; way < 4; ++way)
            bench->Args({file, way});
    for (int file = 9; file <= 24; ++file)
        for (const Way way : {Way::Box, Way::Bottom})
            bench->Args({file, int(way)});
}
BENCHMARK(BM_WithinTheCeiling)->Apply(WithinTheCeilingWays)->Unit(benchmark::kMillisecond)->UseRealTime();

// A drawing of 50 MB (a million small rectangles): past what the drawing child takes,
// it is refused from its size alone, before any of its text is read. peak_MB is the
// most the refusal held on the heap at once (heapcount.h), above what was held before.
void BM_LargeSvgRefused(benchmark::State& state)
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">";
    const QByteArray rect = "<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\" fill=\"#123456\"/>\n";
    svg.reserve(50 << 20);
    while (svg.size() + rect.size() + 6 < (50 << 20))
        svg += rect;
    svg += "</svg>";
    qint64 decoded = 0;
    int64_t peak = 0;
    for (auto _ : state) {
        const int64_t before = heapcount::Live();
        heapcount::ResetPeak();
        decoded += DecodedPictureSize(svg, kBox, Qt::IgnoreAspectRatio).isValid() ? 1 : 0;
        decoded += DecodePictureBytes(svg, kBox, Qt::IgnoreAspectRatio).isNull() ? 0 : 1;
        peak = std::max(peak, heapcount::Peak() - before);
    }
    state.counters["decoded"] = double(decoded);
    state.counters["peak_MB"] = double(peak) / 1e6;
}
BENCHMARK(BM_LargeSvgRefused)->Unit(benchmark::kMicrosecond);

// What costs the drawing child the most within its bounds, of what was measured:
// per byte of a document, empty groups and small filled paths; per character of
// text, lines of Chinese text at 24 pixels; and an svgz inflating to the child's
// text limit. Each has a view of 1000 x 1000 and is drawn at its own size, its root
// saying 1000 x 1000 or 4000 x 4000.
enum class Costly { Groups, Paths, Text, Svgz };

// A drawing of side x side of the pieces piece makes in its view, until it makes none
// or the next would pass bytes.
QByteArray Filled(int side, const std::function<QByteArray()>& piece, qint64 bytes)
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + QByteArray::number(side) + "\" height=\"" +
                     QByteArray::number(side) + "\" viewBox=\"0 0 1000 1000\">";
    const QByteArray end = "</svg>";
    for (;;) {
        const QByteArray next = piece();
        if (next.isEmpty() || svg.size() + next.size() + end.size() > bytes)
            return svg + end;
        svg += next;
    }
}

QByteArray CostlyDrawing(Costly kind, int side)
{
    // Places spread over the drawing, the same every run.
    quint32 seed = 1;
    const auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(below));
    };
    const auto group = [] { return QByteArray("<g/>"); };
    switch (kind) {
        case Costly::Groups: return Filled(side, group, kEmfInputLimit);
        case Costly::Paths:
            return Filled(
                side,
                [&] {
                    return QByteArray("<path d=\"M") + QByteArray::number(next(1000)) + ' ' +
                           QByteArray::number(next(1000)) + " l" + QByteArray::number(next(40) - 20) + ' ' +
                           QByteArray::number(next(40) - 20) + " l" + QByteArray::number(next(40) - 20) + ' ' +
                           QByteArray::number(next(40) - 20) + " z\" fill=\"#" +
                           QByteArray::number(0x100000 + next(0xefffff), 16) + "\"/>\n";
                },
                kEmfInputLimit);
        case Costly::Text: {
            // Each line counts its element and its 30 characters against the bound.
            const QByteArray line = QStringLiteral("名片设计公司电话地址北京上海广州深圳经理手机邮箱网址传真").toUtf8();
            qint64 count = 0;
            return Filled(
                side,
                [&] {
                    count += 31;
                    if (count > kSvgTextCharacters)
                        return QByteArray();
                    return "<text x=\"0\" y=\"" + QByteArray::number(next(1000)) + "\" font-size=\"24\">" + line +
                           "</text>\n";
                },
                kEmfInputLimit);
        }
        case Costly::Svgz:
            // Room left for the declaration the child writes the document out with.
            return cardtest::Gzipped(Filled(side, group, kSvgTextLimit - 64));
    }
    return {};
}

// A costly drawing of side x side, one draw an iteration. child_cpu_s is the
// processor time the drawing child used (all its threads, as its limit counts it) for
// the last draw, drawn whether it drew; the child may use kEmfCpuSeconds.
void BM_CostliestDrawingWithinTheBounds(benchmark::State& state, Costly kind)
{
    const QSize size(int(state.range(0)), int(state.range(0)));
    const QByteArray bytes = CostlyDrawing(kind, size.width());
    const auto childSeconds = [] {
        rusage used{};
        ::getrusage(RUSAGE_CHILDREN, &used);
        return double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
               double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    };
    double cpu = 0;
    qint64 drawn = 0;
    for (auto _ : state) {
        const double before = childSeconds();
        drawn += DecodePictureBytes(bytes).size() == size ? 1 : 0;
        cpu = childSeconds() - before;
    }
    state.counters["child_cpu_s"] = cpu;
    state.counters["drawn"] = double(drawn);
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}
// Each drawn at its own size and at 4000 x 4000.
void CostlySides(benchmark::internal::Benchmark* bench)
{
    bench->ArgName("side")->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK_CAPTURE(BM_CostliestDrawingWithinTheBounds, empty_groups, Costly::Groups)->Apply(CostlySides);
BENCHMARK_CAPTURE(BM_CostliestDrawingWithinTheBounds, small_paths, Costly::Paths)->Apply(CostlySides);
BENCHMARK_CAPTURE(BM_CostliestDrawingWithinTheBounds, chinese_text, Costly::Text)->Apply(CostlySides);
BENCHMARK_CAPTURE(BM_CostliestDrawingWithinTheBounds, svgz_groups, Costly::Svgz)->Apply(CostlySides);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QGuiApplication>(argc, argv);
}
