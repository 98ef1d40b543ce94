// The batch windows as a user meets them, over a card of three phone photos (4000 x
// 3000 JPEG in 300 x 225 boxes; one faded to 50, one turned 15 degrees), a text and a
// Code 39 barcode. Each reports the longest the window thread went without answering
// (busiest_ms: the longest gap between the turns of a 1 ms timer, the asking
// included):
//   ManualBatchOpen: from asking for the manual batch window until it answers
//     (answer_ms: shown, and its event loop turning) and until its thumbnails and
//     preview are drawn (drawn_ms).
//   DatabaseBatchOpen/0 (Employees, 9 rows) and /1 (Shippers, 3 rows): the same for
//     the database batch, from a table of tests/fixtures/nwind.mdb picked.
//   LayoutWindowOpen: the print layout window over a card of two 48 M-pixel photos
//     (8000 x 6000 JPEG of sensor-like noise, about 20 MB each, in 420 x 315 boxes)
//     whose decodes no picture kept from before serves: until it answers and until
//     its first page is drawn.
//   PrintBatchToPdf: 45 cards of the batch (five copies each, 23 pages) printed to a
//     PDF through the layout window's "打印", from the print dialog's answer until
//     the file is written (print_ms), the longest busy stretch meanwhile (busiest_ms)
//     and from then until a second later (after_ms), "打印" clicked once the first
//     page is drawn; layout_open_ms is the layout window's opening
//     after the batch's preview drew the card.
// Run:
//   build/bin/bench_batchwindows --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <utility>

#include "batch/dbbatchwindow.h"
#include "batch/manualbatchwindow.h"
#include "batch/printlayout.h"
#include "batch/printlayoutwindow.h"
#include "batch/state.h"
#include "cameraphoto.h"
#include "code39picture.h"
#include "document/picture.h"
#include "document/printlist.h"
#include "document/state.h"
#include "platform/dialogs.h"
#include "platform/pooltasks.h"
#include "samplecard.h"
#include "scopedhook.h"
#include "shell/state.h"

namespace {

// Times the window thread's turns: from Start (the moment something is asked for)
// until done() holds, the longest gap between two turns of a 1 ms timer, and when
// the first turn came.
class TurnWatch {
public:
    void Start() { clock_.start(); }
    // Runs the event loop until done() or a minute has passed; false on the latter.
    bool RunUntil(const std::function<bool()>& done)
    {
        QEventLoop loop;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        bool finished = false;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            Turn();
            if (done()) {
                finished = true;
                loop.quit();
            } else if (clock_.elapsed() > 60000) {
                loop.quit();
            }
        });
        ticker.start(1);
        loop.exec();
        Turn();
        return finished;
    }
    double FirstTurnMs() const { return first_; }
    double BusiestMs() const { return busiest_; }
    // The longest gap so far, the count starting again from here.
    double TakeBusiestMs() { return std::exchange(busiest_, 0.0); }
    double ElapsedMs() const { return double(clock_.nsecsElapsed()) / 1e6; }

private:
    void Turn()
    {
        const double now = ElapsedMs();
        if (first_ < 0)
            first_ = now;
        busiest_ = std::max(busiest_, now - last_);
        last_ = now;
    }
    QElapsedTimer clock_;
    double last_ = 0;
    double first_ = -1;
    double busiest_ = 0;
};

const QByteArray& Photo(int seed)
{
    static std::map<int, QByteArray> photos;
    auto found = photos.find(seed);
    if (found == photos.end())
        found = photos.emplace(seed, CameraPhoto(seed)).first;
    return found->second;
}

void BuildThreePhotoCard()
{
    ResetProgramState();
    gCardSize = kCardSize90x55;
    CardElement code;
    BuildPictureElement(code, Code39Picture(), kCode39Data);
    code.Rect = {560, 420, 320, 100};
    gElements = {samplecard::PictureElement(Photo(1), {20, 20, 300, 225}, 100, 0),
                 samplecard::PictureElement(Photo(2), {330, 20, 300, 225}, 50, 0),
                 samplecard::PictureElement(Photo(3), {640, 60, 240, 180}, 100, 15),
                 samplecard::Text({20, 300, 400, 40}, QStringLiteral("张三丰 经理"), TextAlignment::Left, 14,
                                  QStringLiteral("粗体")),
                 code};
}

void Report(benchmark::State& state, const TurnWatch& watch, const char* doneName, double doneMs)
{
    state.counters["answer_ms"] = watch.FirstTurnMs();
    state.counters["busiest_ms"] = watch.BusiestMs();
    state.counters[doneName] = doneMs;
}

// Times one batch window from the moment it is asked for until its pictures are
// drawn (the turns of the event loop between, as TurnWatch reports them). make gives
// the window, or nothing when it could not open; false then.
template <typename Make, typename Drawn> bool TimeOpening(benchmark::State& state, Make make, Drawn drawn)
{
    TurnWatch watch;
    watch.Start();
    auto window = make();
    if (!window)
        return false;
    window->show();
    if (!watch.RunUntil([&] { return drawn(*window); }))
        state.SkipWithError("the window's pictures were not drawn within a minute");
    Report(state, watch, "drawn_ms", watch.ElapsedMs());
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
    return true;
}

void ManualBatchOpen(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BuildThreePhotoCard();
        state.ResumeTiming();
        TimeOpening(
            state, [] { return std::make_unique<ManualBatchWindow>(); },
            [](const ManualBatchWindow& window) { return !window.Drawing(); });
    }
}
BENCHMARK(ManualBatchOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void DatabaseBatchOpen(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nwind.mdb"));
    QFile::copy(QStringLiteral(CARD_TEST_FIXTURES "/nwind.mdb"), path);
    const QString table = state.range(0) == 0 ? QStringLiteral("Employees") : QStringLiteral("Shippers");
    for (auto _ : state) {
        state.PauseTiming();
        BuildThreePhotoCard();
        gDialogText = path;
        gTableName = table;
        state.ResumeTiming();
        const bool opened = TimeOpening(
            state,
            [] {
                auto window = std::make_unique<DatabaseBatchWindow>();
                return window->IsReady() ? std::move(window) : nullptr;
            },
            [](DatabaseBatchWindow& window) { return window.IsReady() && !window.Drawing(); });
        if (!opened) {
            std::fprintf(stderr, "bench_batchwindows: %s of nwind.mdb did not open\n", qPrintable(table));
            state.SkipWithError("the table did not open");
            break;
        }
    }
}
BENCHMARK(DatabaseBatchOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void LayoutWindowOpen(benchmark::State& state)
{
    static const std::vector<QByteArray> photos = [] {
        std::vector<QByteArray> made(2);
        RunOnPool(2, [&](int i) { made[size_t(i)] = CameraPhoto(i + 1, 90, QSize(8000, 6000), true); });
        return made;
    }();
    for (auto _ : state) {
        state.PauseTiming();
        ResetProgramState();
        gCardSize = kCardSize90x55;
        gElements = {samplecard::PictureElement(photos[0], {20, 20, 420, 315}, 100, 0),
                     samplecard::PictureElement(photos[1], {460, 20, 420, 315}, 100, 0)};
        gPrintList = {CurrentCardEntry()};
        state.ResumeTiming();
        TimeOpening(
            state, [] { return std::make_unique<PrintLayoutWindow>(); },
            [](const PrintLayoutWindow& window) { return !window.Drawing(); });
    }
    state.counters["photo_MB"] = double(photos[0].size()) / (1024.0 * 1024.0);
}
BENCHMARK(LayoutWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintBatchToPdf(benchmark::State& state)
{
    constexpr int kCards = 45;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    for (auto _ : state) {
        state.PauseTiming();
        BuildThreePhotoCard();
        for (int i = 0; i < kCards; ++i) {
            ElementAt(4).Content = QStringLiteral("张三丰 %1号").arg(i + 1);
            gPrintList.push_back(CurrentCardEntry());
        }
        QFile::remove(pdf);
        // The batch's preview drew the card before: its pictures are made at their boxes.
        RenderPrintCard(gPrintList.front());
        state.ResumeTiming();
        QElapsedTimer opening;
        opening.start();
        PrintLayoutWindow window;
        window.show();
        const double openMs = double(opening.nsecsElapsed()) / 1e6;
        TurnWatch watch;
        // The user prints the page seen: its drawing has landed.
        watch.RunUntil([&] { return !window.Drawing(); });
        watch = TurnWatch();
        bool printed = false;
        const ScopedHook<ModalResponder> answers(ModalResponderHook(), [&](QDialog& dialog) {
            if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
                print->printer()->setOutputFormat(QPrinter::PdfFormat);
                print->printer()->setOutputFileName(pdf);
                watch.Start(); // the print dialog answered
                return int(QDialog::Accepted);
            }
            printed = watch.RunUntil([&] { return !dialog.isVisible(); });
            return dialog.result();
        });
        window.findChild<QAbstractButton*>(QStringLiteral("超级按钮1"))->click();
        const double printMs = watch.ElapsedMs();
        if (!QFileInfo(pdf).size())
            state.SkipWithError("no PDF was written");
        const double busiest = printed ? watch.TakeBusiestMs() : printMs;
        // What the window thread does once the progress window has closed: the
        // printing let go, and the second after it.
        watch.RunUntil([&] { return watch.ElapsedMs() > printMs + 1000; });
        state.counters["layout_open_ms"] = openMs;
        state.counters["busiest_ms"] = busiest;
        state.counters["after_ms"] = watch.BusiestMs();
        state.counters["print_ms"] = printMs;
        state.counters["pdf_KB"] = double(QFileInfo(pdf).size()) / 1024.0;
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}
BENCHMARK(PrintBatchToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 45 cards painted into the PDF in one go on this thread (no window): what
// the printing costs without the event loop between its pages.
void PaintBatchToPdfAtOnce(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    for (auto _ : state) {
        state.PauseTiming();
        BuildThreePhotoCard();
        PrintList cards;
        for (int i = 0; i < 45; ++i) {
            ElementAt(4).Content = QStringLiteral("张三丰 %1号").arg(i + 1);
            cards.push_back(CurrentCardEntry());
        }
        state.ResumeTiming();
        QPdfWriter writer(pdf);
        if (!PaintLayoutPages(writer, LayoutJob{}, cards))
            state.SkipWithError("no PDF was written");
    }
}
BENCHMARK(PaintBatchToPdfAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
