// The PNG row reader under the one picture decoder, each picture decoded to a
// thumbnail of 200 x 150 (DecodePictureBytes, as every caller reaches it):
//   Declared     a 5600 x 5600 RGBA PNG of one colour (about 120 KB, 125 MB of rows)
//   Declared8    eight of them at once on the pool, as a card's pictures are decoded
//   Photo        a 12 M-pixel 8-bit RGB photo-like PNG (4000 x 3000, gradient and noise)
//   Hostile      the 437-byte PNG whose text chunk declares 0x25000025 bytes (refused)
//   QtScaled*    the same pictures through Qt's own scaled read, for comparison
// peak_MB is how far the resident set rose above where it stood (VmHWM, reset first).
// Run:
//   build/bin/bench_pngrows --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <atomic>

#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "platform/pooltasks.h"
#include "residentmemory.h"
#include "samplecard.h"

namespace {

constexpr QSize kThumbnail(200, 150);

QByteArray DeclaredHuge(int seed)
{
    QImage image(5600, 5600, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(seed * 17 % 360, 140, 200, 180));
    return ImageToBytes(image, "PNG");
}

const QByteArray& Declared()
{
    static const QByteArray bytes = DeclaredHuge(1);
    return bytes;
}

// A camera photo: a gradient under fine noise.
const QByteArray& Photo()
{
    static const QByteArray bytes = samplecard::Photo(4000, 3000, "PNG");
    return bytes;
}

QByteArray Hostile()
{
    QFile file(QStringLiteral(CARD_TEST_FIXTURES "/hostile/png_text_after_idat_0x25000025.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Times the decode of bytes to the thumbnail; expectNull for a picture that must be refused.
void Decode(benchmark::State& state, const QByteArray& bytes, bool expectNull)
{
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double base = StatusMegabytes("VmRSS");
        ResetPeakMemory();
        state.ResumeTiming();
        const QImage image = DecodePictureBytes(bytes, kThumbnail, Qt::IgnoreAspectRatio);
        if (image.isNull() != expectNull) {
            state.SkipWithError("the picture did not decode as expected");
            break;
        }
        peak = std::max(peak, StatusMegabytes("VmHWM") - base);
    }
    state.counters["file_KB"] = double(bytes.size()) / 1024;
    state.counters["peak_MB"] = peak;
}

void DeclaredRows(benchmark::State& state)
{
    Decode(state, Declared(), false);
}

void PhotoRows(benchmark::State& state)
{
    Decode(state, Photo(), false);
}

void HostileRows(benchmark::State& state)
{
    const QByteArray bytes = Hostile();
    if (bytes.isEmpty()) {
        state.SkipWithError("the hostile fixture is missing");
        return;
    }
    Decode(state, bytes, true);
}

// Eight huge pictures at once on the pool, as an electronic card's pictures are.
void Declared8(benchmark::State& state)
{
    static const QList<QByteArray> pictures = [] {
        QList<QByteArray> list(8);
        RunOnPool(8, [&](int i) { list[i] = DeclaredHuge(i + 1); });
        return list;
    }();
    for (auto _ : state) {
        std::atomic<int> failed{0};
        RunOnPool(8, [&](int i) {
            if (DecodePictureBytes(pictures[i], kThumbnail, Qt::IgnoreAspectRatio).isNull())
                ++failed;
        });
        if (failed) {
            state.SkipWithError("a picture did not decode");
            break;
        }
    }
}

// Qt's own reader asked for the thumbnail (what the program did before).
void QtScaled(benchmark::State& state, const QByteArray& bytes)
{
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setScaledSize(kThumbnail);
        benchmark::DoNotOptimize(reader.read());
    }
}

void QtScaledDeclared(benchmark::State& state)
{
    QtScaled(state, Declared());
}

void QtScaledPhoto(benchmark::State& state)
{
    QtScaled(state, Photo());
}

} // namespace

BENCHMARK(DeclaredRows)->Unit(benchmark::kMillisecond);
BENCHMARK(Declared8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PhotoRows)->Unit(benchmark::kMillisecond);
BENCHMARK(HostileRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(QtScaledDeclared)->Unit(benchmark::kMillisecond);
BENCHMARK(QtScaledPhoto)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QGuiApplication>(argc, argv);
}
