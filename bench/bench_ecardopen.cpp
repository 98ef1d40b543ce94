// Opening an electronic card of twenty picture components (150 x 110) the way a user
// does: the new-project dialog's open of a .vte, through to the designer window
// painted; and starting the test run of the opened card. Three cards, written with the
// program's own writer from pictures made here:
//   Photos       20 camera photos, JPEG 4000 x 3000 of about 1.5 MB (aim 350 ms, and
//                at most twice the file's size in extra memory)
//   Screenshots  20 screenshots, PNG 1920 x 1080 of about 2 MB (aim 500 ms)
//   Declared     20 components and the window background, each a small PNG declaring
//                5600 x 5600 pixels (aim 1 s and 100 MB); DeclaredOutline adds the
//                outline picture, declaring as much
//   TwoPages     10 camera photos on two pages of five (StartTestRun aim 300 ms)
//   PhonePhotos  4 phone photos, JPEG 8000 x 6000 (48 M pixels) of about 20 MB
// ReadFile is the part of the open that reads the file alone.
// shown_ms is the time from the user's open (the file picked in the new-project
// dialog) until the designer is shown and its first paint done; its pictures land
// after it (aim 300 ms for Declared).
// OpenBusy: the window thread's longest busy stretch (busy_max_ms, the gaps of a probe
// ticking every millisecond on it, as a window system's ping would see them) from the
// user's open until the designer is shown, painted and every picture of the card has
// landed (aim 150 ms for PhonePhotos); the iteration time is that whole time.
// Extra memory is the resident set (RSS, /proc/self/status): peak_MB is the highest
// it rose above where it stood before the open (VmHWM, reset before each open by
// /proc/self/clear_refs), held_MB what it stayed above once the card was painted, and
// paint_MB how far it rose while the designer was first painted (the pictures
// decoded) above where it stood when the designer was shown; paint_ms is the time of
// that first paint.
// Run:
//   build/bin/bench_ecardopen --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <malloc.h>
#include <memory>

#include "busystretch.h"
#include "document/drawnpictures.h"
#include "photocards.h"
#include "ecard/card/shownpicture.h"
#include "ecard/designer/designerwindow.h"
#include "ecard/designer/state.h"
#include "ecard/runtime/ecardfile.h"
#include "ecard/runtime/runtime.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/pooltasks.h"
#include "platform/programstate.h"
#include "residentmemory.h"
#include "samplecard.h"
#include "shell/namedentries.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

constexpr int kPictures = 20;
constexpr QSize kShown(150, 110);

enum class Card { Photos, Screenshots, Declared, DeclaredOutline, TwoPages, PhonePhotos };

// The components of a card: five on each of the two pages, or twenty on one.
int PictureCount(Card card)
{
    switch (card) {
        case Card::TwoPages: return 10;
        case Card::PhonePhotos: return 4;
        default: return kPictures;
    }
}

// A screenshot: window panels, rows of text and a photo in the middle, as PNG.
QByteArray Screenshot(int seed)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(236, 238, 242));
    {
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, 1920, 40), QColor(40, 60, 90));
        painter.fillRect(QRect(0, 40, 300, 1040), QColor(250, 250, 252));
        painter.setPen(QColor(30, 30, 30));
        for (int row = 0; row < 40; ++row)
            painter.drawText(QPoint(16, 70 + row * 25), QStringLiteral("项目 %1 — window %2").arg(row).arg(seed));
        for (int row = 0; row < 12; ++row)
            painter.drawText(QPoint(330, 880 + row * 16), QStringLiteral("Lorem ipsum dolor sit amet %1").arg(row * seed));
    }
    const QRect photo(330, 60, 1560, 800);
    Noise noise{quint32(seed * 40503u + 7)};
    for (int y = photo.top(); y <= photo.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = photo.left(); x <= photo.right(); ++x)
            line[x] = qRgb((x + seed * 9) % 256, (y * 3) % 256, 128) ^ ((noise.Next() & 7u) * 0x010101u);
    }
    return ImageToBytes(image, "PNG");
}

// A small PNG of one colour declaring 5600 x 5600 pixels (125 MB decoded whole); each
// seed its own colour, so that no two pictures of a card are the same.
QByteArray DeclaredHuge(int seed)
{
    QImage image(5600, 5600, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 17 % 360, 140, 200));
    return ImageToBytes(image, "PNG");
}

// The pictures of a card, made on every core.
QList<QByteArray> Pictures(Card card)
{
    QList<QByteArray> pictures(PictureCount(card));
    RunOnPool(int(pictures.size()), [&](int i) {
        switch (card) {
            case Card::Photos:
            case Card::TwoPages: pictures[i] = CameraPhoto(i + 1); break;
            case Card::Screenshots: pictures[i] = Screenshot(i + 1); break;
            case Card::PhonePhotos: pictures[i] = PhonePhoto(i + 1); break;
            default: pictures[i] = DeclaredHuge(i + 1); break;
        }
    });
    return pictures;
}

// The card as the program writes it: its picture boxes in rows of five, in a window
// of 800 x 560; on two pages, the first five on page 1 and the others on page 2.
QByteArray CardFile(Card card)
{
    ECardWindowSettings window;
    window.width = 800;
    window.height = 560;
    if (card == Card::Declared || card == Card::DeclaredOutline)
        window.backgroundPicture = DeclaredHuge(0);
    if (card == Card::DeclaredOutline) {
        window.shapePicture = DeclaredHuge(kPictures + 1);
        window.shapeEnabled = true;
        window.transparentColour = 0xFF00FF;
    }
    const bool twoPages = card == Card::TwoPages;
    if (twoPages)
        window.pageCount = 2;
    ECardSnapshot snapshot;
    snapshot.window = MakeWindowRow(window);
    const QList<QByteArray> pictures = Pictures(card);
    for (int i = 0; i < int(pictures.size()); ++i) {
        const int row = twoPages ? 0 : i / 5;
        ECardRow box = PictureBoxRow(i + 1, QRect(QPoint(10 + (i % 5) * 155, 10 + row * 115), kShown), pictures[i]);
        if (twoPages)
            box.layer = 1 + i / 5;
        snapshot.components.append(box);
    }
    return BuildECardProjectFile(snapshot);
}

// The card's file, written once per run into a folder of its own.
QString CardPath(Card card)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("card%1.vte").arg(int(card)));
    if (!QFile::exists(path) && !WriteFileAtomically(path, CardFile(card)))
        return {};
    return path;
}

// The time of an open, and what the resident set did, when asked: the peak of the
// open until the designer is shown and the rise while it is painted (the pictures
// decoded), both above baseline.
struct OpenMemory {
    double baseline = 0, peakBeforePaint = 0, atShow = 0, paintRise = 0;
    double shownMilliseconds = 0, paintMilliseconds = 0;
    QElapsedTimer painting;
};

// What the new-project dialog's open does when the user picks path, then the designer
// shown and painted once, its pictures asked of the pool (in a program state reset
// before). Null when the card did not open.
std::unique_ptr<ECardDesignerWindow> ShowOpened(const QString& path, int components, OpenMemory* memory = nullptr)
{
    RegisterECardDesigner();
    RegisterECardRuntime();
    bool refused = false;
    QElapsedTimer opening;
    AskResponderHook().Install([&](const AskRequest&) {
        refused = true;
        return AskAnswer{};
    });
    ModalResponderHook().Install([&](QDialog& dialog) {
        gDialogText = path;
        opening.start();
        RunNamedEntry(kOpenECardProjectOperation);
        return dialog.result();
    });
    auto designer = std::make_unique<ECardDesignerWindow>();
    designer->InitDesignerWindow();
    ModalResponderHook().Install({});
    AskResponderHook().Install({});
    if (refused || gComponents.size() != components)
        return nullptr;
    if (memory) {
        memory->peakBeforePaint = StatusMegabytes("VmHWM") - memory->baseline;
        memory->atShow = StatusMegabytes("VmRSS") - memory->baseline;
        ResetPeakMemory();
        memory->painting.start();
    }
    // Shown, the window is exposed and painted as the events are handled.
    designer->show();
    QCoreApplication::processEvents();
    if (memory)
        memory->shownMilliseconds = double(opening.nsecsElapsed()) / 1e6;
    return designer;
}

// Whether every picture the card asked of the pool has landed.
bool PicturesLanded()
{
    return !PicturesBeingDrawn() && !PoolWorkLanding();
}

// ShowOpened, then the window thread's events until the card's pictures, made on the
// pool, have landed.
std::unique_ptr<ECardDesignerWindow> OpenDesigner(const QString& path, int components, OpenMemory* memory = nullptr)
{
    ResetProgramState();
    std::unique_ptr<ECardDesignerWindow> designer = ShowOpened(path, components, memory);
    if (!designer)
        return nullptr;
    while (!PicturesLanded())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (memory) {
        memory->paintMilliseconds = double(memory->painting.nsecsElapsed()) / 1e6;
        memory->paintRise = StatusMegabytes("VmHWM") - memory->baseline - memory->atShow;
    }
    return designer;
}

void ReportMemory(benchmark::State& state, const QString& path, double peak, double held)
{
    state.counters["file_MB"] = double(QFile(path).size()) / (1024 * 1024);
    state.counters["peak_MB"] = peak;
    state.counters["held_MB"] = held;
}

void Open(benchmark::State& state, Card card)
{
    const QString path = CardPath(card);
    double peak = 0, held = 0, paint = 0, pixels = 0, paintTime = 0, shownTime = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        OpenMemory memory;
        memory.baseline = StatusMegabytes("VmRSS");
        ResetPeakMemory();
        state.ResumeTiming();
        std::unique_ptr<ECardDesignerWindow> designer = OpenDesigner(path, PictureCount(card), &memory);
        state.PauseTiming();
        if (!designer) {
            state.SkipWithError("the card did not open");
            break;
        }
        peak = qMax(peak, qMax(memory.peakBeforePaint, memory.atShow + memory.paintRise));
        paint = qMax(paint, memory.paintRise);
        paintTime += memory.paintMilliseconds;
        shownTime += memory.shownMilliseconds;
        held = qMax(held, StatusMegabytes("VmRSS") - memory.baseline);
        pixels = double(CardPicturePixels(designer.get()));
        designer.reset();
        ResetProgramState();
        state.ResumeTiming();
    }
    ReportMemory(state, path, peak, held);
    state.counters["paint_MB"] = paint;
    state.counters["paint_ms"] = benchmark::Counter(paintTime, benchmark::Counter::kAvgIterations);
    state.counters["shown_ms"] = benchmark::Counter(shownTime, benchmark::Counter::kAvgIterations);
    state.counters["card_Mpixels"] = pixels / (1 << 20);
}

// The user's open run from the window thread's event loop, so that a probe ticking
// there sees every stretch of it, until the designer is shown and painted and each
// picture box holds its picture at the size it is shown.
void OpenBusy(benchmark::State& state, Card card)
{
    const QString path = CardPath(card);
    const int components = PictureCount(card);
    const qint64 shownPixels = qint64(components) * kShown.width() * kShown.height();
    double busiest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetProgramState();
        state.ResumeTiming();
        std::unique_ptr<ECardDesignerWindow> designer;
        bool opened = false;
        const BusyStretch stretch = WindowThreadBusy(
            [&] {
                QTimer::singleShot(0, [&] {
                    designer = ShowOpened(path, components);
                    opened = true;
                });
            },
            [&] {
                return opened && (!designer || (PicturesLanded() && CardPicturePixels(designer.get()) >= shownPixels));
            });
        state.SetIterationTime(stretch.elapsed);
        busiest = std::max(busiest, stretch.longest);
        state.PauseTiming();
        const bool landed = designer && stretch.done;
        designer.reset();
        ResetProgramState();
        state.ResumeTiming();
        if (!landed) {
            state.SkipWithError("the card did not open, or its pictures did not land");
            break;
        }
    }
    state.counters["busy_max_ms"] = busiest * 1e3;
    state.counters["file_MB"] = double(QFile(path).size()) / (1024 * 1024);
}

// The part of the open that reads the file (read, decipher, container and table) and
// nothing after it: what the open costs beyond it is putting the card on the designer
// and painting it.
void ReadFile(benchmark::State& state, Card card)
{
    const QString path = CardPath(card);
    for (auto _ : state) {
        bool readable = false;
        const std::optional<ECardSnapshot> snapshot = ReadECardProjectFile(ReadWholeFile(path, &readable));
        if (!snapshot || snapshot->components.size() != PictureCount(card)) {
            state.SkipWithError("the card did not read");
            break;
        }
    }
}

// The test run of the opened card started, its window painted, and closed; held_MB
// is what the resident set rose by while the test run was shown.
void StartTestRun(benchmark::State& state, Card card)
{
    const QString path = CardPath(card);
    std::unique_ptr<ECardDesignerWindow> designer = OpenDesigner(path, PictureCount(card));
    if (!designer) {
        state.SkipWithError("the card did not open");
        return;
    }
    double before = 0, peak = 0, held = 0, pixels = 0;
    ModalResponderHook().Install([&](QDialog& frame) {
        frame.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        held = qMax(held, StatusMegabytes("VmRSS") - before);
        pixels = double(CardPicturePixels(&frame));
        state.ResumeTiming();
        return int(QDialog::Rejected);
    });
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        before = StatusMegabytes("VmRSS");
        ResetPeakMemory();
        state.ResumeTiming();
        designer->StartTestRun();
        state.PauseTiming();
        peak = qMax(peak, StatusMegabytes("VmHWM") - before);
        state.ResumeTiming();
    }
    ModalResponderHook().Install({});
    ReportMemory(state, path, peak, held);
    state.counters["card_Mpixels"] = pixels / (1 << 20);
    designer.reset();
    ResetProgramState();
}

BENCHMARK_CAPTURE(Open, Photos, Card::Photos)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Open, Screenshots, Card::Screenshots)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Open, Declared, Card::Declared)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Open, DeclaredOutline, Card::DeclaredOutline)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenBusy, PhonePhotos, Card::PhonePhotos)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenBusy, Declared, Card::Declared)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadFile, Photos, Card::Photos)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadFile, Screenshots, Card::Screenshots)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartTestRun, Photos, Card::Photos)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartTestRun, Screenshots, Card::Screenshots)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartTestRun, Declared, Card::Declared)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartTestRun, TwoPages, Card::TwoPages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
