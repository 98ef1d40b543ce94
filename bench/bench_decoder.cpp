// The one picture decoder under load: eight run-length BMPs of 5600 x 5600 (a few
// hundred KB each) decoded at once on the pool into boxes of 200 x 150, as a card
// of such pictures is first drawn; and the hostile BMP, GIF and TIFF fixtures, which
// the decoder refuses. Run:
//   build/bin/bench_decoder --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// The pool run reports peak_MB, how far the process's peak resident memory rose
// over what it held before, and room_Mpx, the most room of the decode budget taken
// at once.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <atomic>
#include <vector>

#include "../tests/document/picturekinds.h"
#include "platform/decodebudget.h"
#include "platform/picturedecoder.h"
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

void BM_EightRunLengthBmpsOnThePool(benchmark::State& state)
{
    const std::vector<QByteArray>& pictures = RunLengthPictures();
    double peak = 0;
    qint64 failed = 0;
    TakePeakDecodeRoom();
    for (auto _ : state) {
        const double before = StatusMegabytes("VmRSS");
        ResetPeakMemory();
        std::atomic<int> decoded{0};
        RunOnPool(kPictures, [&](int index) {
            if (DecodePictureBytes(pictures[size_t(index)], kBox, Qt::IgnoreAspectRatio).size() == kBox)
                ++decoded;
        });
        peak = std::max(peak, StatusMegabytes("VmHWM") - before);
        failed += kPictures - decoded.load();
    }
    state.counters["peak_MB"] = peak;
    state.counters["file_KB"] = double(pictures.front().size()) / 1024.0;
    state.counters["not_decoded"] = double(failed);
    // The most pixels (of four bytes) the decodes held room for at once.
    state.counters["room_Mpx"] = double(TakePeakDecodeRoom()) / (1024 * 1024);
}
BENCHMARK(BM_EightRunLengthBmpsOnThePool)->Unit(benchmark::kMillisecond)->UseRealTime();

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
