// Saving and reopening a paper project: a 30-element card holding five pictures of
// about one megabyte each. Run by hand: bench_projectfile --benchmark_repetitions=5
// ReadFromDisk also gives the most bytes the read held at once, counted by
// heapcount.h, as copies of the file (peak_copies; held_copies is what the elements
// keep), and the fresh memory it touched per read (fresh_MB, from the minor page
// faults). RefuseSavePastTheLimit is the save of a card whose file would pass the
// project limit, refused.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QStandardPaths>
#include <algorithm>
#include <memory>
#include <random>
#include <utility>

#include "document/paperproject.h"
#include "document/state.h"
#include "heapcount.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/imagebytes.h"
#include "platform/programstate.h"
#include "platform/projectcipher.h"
#include "scopedhook.h"
#include "shell/projectfiles.h"
#include "sizedjpeg.h"

namespace {

// A picture of noise, so its PNG stays near one megabyte.
QByteArray NoisePicture(int seed)
{
    QImage image(600, 600, QImage::Format_ARGB32);
    std::mt19937 random{uint32_t(seed)};
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = QRgb(random()) | 0xFF000000u;
    }
    return ImageToBytes(image, "PNG");
}

// A picture element of bytes in a 200 x 150 box.
CardElement MakePhoto(const QByteArray& bytes)
{
    CardElement e;
    e.Kind = kKindPicture;
    e.Rect = {0, 0, 200, 150};
    e.Opacity = 100;
    e.Data = bytes;
    e.Content = QStringLiteral("jpg");
    e.FontName = QStringLiteral("64;48");
    return e;
}

ElementVector ThirtyElementCard()
{
    ElementVector card;
    for (int i = 0; i < 30; ++i) {
        CardElement e;
        e.Rect = {10 * i, 5 * i, 200, 120};
        e.Opacity = 100;
        if (i % 6 == 0) {
            e.Kind = kKindPicture;
            e.Data = NoisePicture(i);
            e.Content = QStringLiteral("png");
            e.FontName = QStringLiteral("600;600");
        } else if (i % 2 == 0) {
            e.Kind = kKindRectangle;
            e.Colour = 0x00336699 + i;
            e.Opacity = 200;
        } else {
            e.Kind = kKindText;
            e.Content = QStringLiteral("名片第%1行\r\nCard line %1").arg(i);
            e.FontName = QStringLiteral("宋体");
            e.FontStyle = QStringLiteral("正常");
            e.FontSize = 10;
        }
        card.push_back(e);
    }
    return card;
}

const ElementVector& Card()
{
    static const ElementVector card = ThirtyElementCard();
    return card;
}

void BuildFile(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildPaperProjectFile(Card(), kCardSize90x55, QByteArray(6000, 'j')));
}

void ReadFile(benchmark::State& state)
{
    const QByteArray file = BuildPaperProjectFile(Card(), kCardSize90x55, QByteArray(6000, 'j'));
    state.counters["file_MB"] = double(file.size()) / 1e6;
    for (auto _ : state) {
        ElementVector elements;
        QString size;
        benchmark::DoNotOptimize(ReadPaperProjectFile(file, elements, size));
    }
}

// The file on disk to the elements, as opening a card reads it.
void ReadFromDisk(benchmark::State& state)
{
    const auto dir = FreshTempDir();
    const QString path = QDir(dir->path()).filePath(QStringLiteral("card.vtb"));
    const QByteArray file = BuildPaperProjectFile(Card(), kCardSize90x55, QByteArray(6000, 'j'));
    if (!WriteFileAtomically(path, file))
        return state.SkipWithError("the card could not be written");
    heapcount::CopyMeter meter;
    for (auto _ : state)
        meter.Measure([&] {
            auto read = std::make_unique<std::pair<ElementVector, QString>>();
            if (!ReadPaperProjectFile(ReadWholeFile(path), read->first, read->second) || read->first.size() != 30)
                state.SkipWithError("the card did not come back");
            return read;
        });
    meter.Report(state, file.size());
}

// The user's whole save (preview included, written to disk) and the reopening.
void SaveAndReopen(benchmark::State& state)
{
    auto dir = FreshTempDir();
    const QString folder = dir->path();
    const QString path = QDir(folder).filePath(QStringLiteral("card.vtb"));
    const AskResponder answer = [&](const AskRequest& request) {
        if (request.kind == AskKind::Text)
            return AskAnswer{true, QStringLiteral("card")};
        return AskAnswer{true, folder}; // the folder; 是 to the overwrite question
    };
    for (auto _ : state) {
        ResetProgramState();
        // Held past the reset above, which takes installed answers away: without it
        // the save would wait on a real dialog.
        const ScopedHook<AskResponder> answers(AskResponderHook(), answer);
        gElements = Card();
        gCardSize = kCardSize90x55;
        SavePaperProject();
        gElements.clear();
        if (!LoadPaperProject(path) || ElementCount() != 30)
            state.SkipWithError("the card did not come back");
    }
}

// The user's save of a card whose file would pass the project limit (512 MiB) by
// range(0) bytes: the 30-element card and a photo of the size that brings it there
// (a small JPEG carrying zeros). The save says the file is too large and writes
// nothing. Reports the most the save held on the heap at once beyond what was held
// before it (peak_MB), the fresh memory it touched (fresh_MB) and the time of the
// first save (first_ms: later ones find the photo's drawing cached). One byte past the
// limit the card's own cells fit and its preview is drawn before the refusal; past it
// by more than the preview, the refusal comes before the preview.
void RefuseSavePastTheLimit(benchmark::State& state)
{
    auto dir = FreshTempDir();
    const QString folder = dir->path();
    QStringList messages;
    const AskResponder answer = [&](const AskRequest& request) {
        if (request.kind == AskKind::Message)
            messages << request.text;
        if (request.kind == AskKind::Text)
            return AskAnswer{true, QStringLiteral("card")};
        return AskAnswer{true, folder};
    };
    ResetProgramState();
    const ScopedHook<AskResponder> answers(AskResponderHook(), answer);
    gCardSize = kCardSize90x55;
    const auto cardWith = [](qsizetype n) {
        ElementVector card = Card();
        card.push_back(MakePhoto(JpegOfSize(n, Qt::red)));
        return card;
    };
    gElements = cardWith(4096);
    const qint64 withSmallPhoto =
        SealedProjectSize(*PaperProjectStoredSize(gElements, gCardSize, RenderProjectPreview().size()));
    gElements = cardWith(qsizetype(4096 + kProjectFileLimit - withSmallPhoto + state.range(0)));
    int64_t peak = 0;
    double firstSeconds = -1;
    const int64_t pagesBefore = heapcount::FreshPages();
    for (auto _ : state) {
        messages.clear();
        const int64_t before = heapcount::Live();
        heapcount::ResetPeak();
        QElapsedTimer clock;
        clock.start();
        SavePaperProject();
        if (firstSeconds < 0)
            firstSeconds = double(clock.nsecsElapsed()) / 1e9;
        peak = std::max(peak, heapcount::Peak() - before);
        if (messages != QStringList{kProjectTooLargeMessage} || !QDir(folder).isEmpty())
            state.SkipWithError("the save was not refused as too large");
    }
    state.counters["first_ms"] = firstSeconds * 1e3;
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["fresh_MB"] =
        double(heapcount::FreshPages() - pagesBefore) * 4096 / 1e6 / double(std::max<int64_t>(1, state.iterations()));
    gElements.clear();
}

} // namespace

BENCHMARK(BuildFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFromDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveAndReopen)->Unit(benchmark::kMillisecond);
BENCHMARK(RefuseSavePastTheLimit)->Arg(1)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true); // the project key setting of a test user
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("carddesigner-bench"));
    InstallFontSubstitutions();
    ResetProgramState();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
