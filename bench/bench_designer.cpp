// The designer's repaint after one drag step: RedrawSelectedElement on the twenty-
// element sample card at zoom 100, painted onto the real designer canvas; and a phone
// photo inserted from the picture sources until the canvas shows it, with how long the
// window thread was busy at a stretch meanwhile. Run:
//   build/bin/bench_designer --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <map>

#include "cameraphoto.h"
#include "paper/designerwidgets.h"
#include "paper/designerwindow.h"
#include "paper/elementcommands.h"
#include "paper/insertion.h"
#include "platform/dialogs.h"
#include "platform/picturedecoder.h"
#include "residentmemory.h"
#include "samplecard.h"
#include "shell/state.h"

namespace {

// Moves element index back and forth by 5 card units and repaints it each time.
void DragStepRepaint(benchmark::State& state)
{
    samplecard::BuildCard();
    PaperDesignerWindow window;
    window.StartWithCurrentCard();
    gZoomPercent = 100;
    window.LayOutCanvasAndRulers();
    const int index = int(state.range(0));
    gSelectedElement = index;
    gLastSelectionRect = ElementAt(index).Rect;
    int step = 5;
    for (auto _ : state) {
        CardElement moved = ElementAt(index);
        moved.Rect.Left += step;
        step = -step;
        ElementAt(index) = moved;
        RedrawSelectedElement(ElementAt(index));
    }
}
// 12: the name text (300 x 40); 7: a 120 x 120 picture over the ellipse; 9: a
// rotated, half-transparent photo.
BENCHMARK(DragStepRepaint)->Arg(12)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

// A phone photo of about megapixels M pixels at 4:3 as JPEG: the camera photo's
// content scaled up, so it is made in a few seconds.
QByteArray PhonePhotoOf(int megapixels)
{
    if (megapixels <= 12)
        return CameraPhoto(1);
    const QImage content = ImageFromOwnBytes(CameraPhoto(1));
    const int width = megapixels <= 48 ? 8000 : 12000;
    return ImageToBytes(content.scaled(width, width * 3 / 4), "JPEG", 88);
}

// How an insert went: the window thread's longest busy stretch from the click until
// the canvas showed the photo, and the time from the click until it did (seconds).
struct InsertTimes {
    double busy = 0;
    double drawn = 0;
    bool shown = false;
};

// Whether the canvas shows a photo at the card's top-left corner: the photos here are
// nowhere white.
bool PhotoShown(const PaperDesignerWindow& window)
{
    const auto* canvas = window.findChild<const CanvasBoard*>(QStringLiteral("显示画板"));
    return ElementCount() == 1 && canvas && !canvas->Picture().isNull() &&
           canvas->Picture().pixelColor(40, 40) != QColor(Qt::white);
}

// Insert picture as a click on 超级按钮5 runs it, the picture sources answering with
// the photo installed in the responder, then the window thread's events until the
// canvas shows it. A probe ticking every millisecond on the window thread measures its
// busy stretches as the gaps between its ticks, as a window system's ping would; the
// click's own handler is one stretch.
InsertTimes TimedInsert(const PaperDesignerWindow& window)
{
    InsertTimes times;
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    qint64 last = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        times.busy = std::max(times.busy, double(now - last) / 1e9);
        last = now;
        if (PhotoShown(window)) {
            times.drawn = double(now) / 1e9;
            times.shown = true;
            loop.quit();
        } else if (now > 60'000'000'000LL) {
            loop.quit();
        }
    });
    clock.start();
    InsertPictureElement();
    last = clock.nsecsElapsed();
    times.busy = double(last) / 1e9;
    probe.start();
    loop.exec();
    return times;
}

// A fresh program state for a 9.0 x 5.5 cm card, made before the designer is.
struct FreshCard {
    FreshCard()
    {
        ResetProgramState();
        gCardSize = kCardSize90x55;
    }
};

// A shown designer on the empty card at zoom 100 whose picture sources answer with
// picked, as a user choosing that file.
struct EmptyDesigner : FreshCard {
    EmptyDesigner()
    {
        window.StartWithCurrentCard();
        gZoomPercent = 100;
        window.LayOutCanvasAndRulers();
        window.show();
        QCoreApplication::processEvents();
        ModalResponderHook().Install([this](QDialog& sources) {
            gDialogBytes = picked;
            sources.accept();
            return int(QDialog::Accepted);
        });
    }
    ~EmptyDesigner() { ModalResponderHook().Install({}); }
    EmptyDesigner(const EmptyDesigner&) = delete;
    EmptyDesigner& operator=(const EmptyDesigner&) = delete;

    PaperDesignerWindow window;
    QByteArray picked;
};

// Insert picture on an empty card at zoom 100: the picked bytes made an element, fitted,
// placed and drawn, until the canvas shows it. Reports the peak resident memory it added.
void InsertPhoto(benchmark::State& state)
{
    const QByteArray photo = PhonePhotoOf(int(state.range(0)));
    EmptyDesigner designer;
    double peak = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        designer.picked = Numbered(photo, ++n);
        const double before = StatusMegabytes("VmRSS");
        ResetPeakMemory();
        state.ResumeTiming();
        const InsertTimes times = TimedInsert(designer.window);
        QCoreApplication::processEvents();
        state.PauseTiming();
        peak = std::max(peak, StatusMegabytes("VmHWM") - before);
        if (!times.shown)
            state.SkipWithError("the photo was not inserted");
        DeleteSelectedElement();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["peak_extra_MiB"] = peak;
}
BENCHMARK(InsertPhoto)->Arg(12)->Arg(48)->Arg(108)->Unit(benchmark::kMillisecond);

// A phone photo of realistic detail, made once per run: 8000 x 6000 under strong
// sensor noise (about 22 MB at quality 90) or 12000 x 9000 under less (about 15 MB).
const QByteArray& RealisticPhoto(int megapixels)
{
    static std::map<int, QByteArray> made;
    QByteArray& photo = made[megapixels];
    if (photo.isEmpty())
        photo = megapixels <= 48 ? SensorPhoto({8000, 6000}, 30) : SensorPhoto({12000, 9000}, 7);
    return photo;
}

// Insert picture of a photo of realistic detail, timed from the click until the canvas
// shows it (the iteration's time), with the window thread's longest busy stretch
// meanwhile (busy_ms, the mean over the iterations, and busy_max_ms), and, for what
// the rest of that time is, the photo's decode alone at the box it was placed in
// (decode_ms, the least of three).
void InsertRealisticPhoto(benchmark::State& state)
{
    const QByteArray& photo = RealisticPhoto(int(state.range(0)));
    EmptyDesigner designer;
    double busy = 0, busiest = 0;
    QSize box;
    int n = 0;
    for (auto _ : state) {
        designer.picked = Numbered(photo, ++n); // other bytes each time: nothing kept is found
        const InsertTimes times = TimedInsert(designer.window);
        state.SetIterationTime(times.drawn);
        busy += times.busy;
        busiest = std::max(busiest, times.busy);
        if (!times.shown) {
            state.SkipWithError("the photo was not drawn");
            break;
        }
        box = QSize(ElementAt(1).Rect.Width, ElementAt(1).Rect.Height);
        DeleteSelectedElement();
        QCoreApplication::processEvents();
    }
    double decode = 0;
    for (int i = 0; i < 3 && box.isValid(); ++i) {
        QElapsedTimer clock;
        clock.start();
        const bool decoded = !DecodePictureBytes(photo, box, Qt::IgnoreAspectRatio).isNull();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        decode = decoded && (i == 0 || seconds < decode) ? seconds : decode;
    }
    state.counters["decode_ms"] = decode * 1e3;
    state.counters["busy_ms"] = benchmark::Counter(busy * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["busy_max_ms"] = busiest * 1e3;
    state.counters["photo_MB"] = double(photo.size()) / (1024.0 * 1024.0);
}
BENCHMARK(InsertRealisticPhoto)->Arg(48)->Arg(108)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}

