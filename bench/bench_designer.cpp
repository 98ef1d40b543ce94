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
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "busystretch.h"
#include "cameraphoto.h"
#include "cardsamples.h"
#include "paper/designerwidgets.h"
#include "paper/designerwindow.h"
#include "paper/elementcommands.h"
#include "paper/insertion.h"
#include "paper/pictureeffects.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/picturedecoder.h"
#include "platform/pooltasks.h"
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
// canvas shows it.
InsertTimes TimedInsert(const PaperDesignerWindow& window)
{
    const BusyStretch times = WindowThreadBusy(InsertPictureElement, [&window] { return PhotoShown(window); });
    return {times.longest, times.elapsed, times.done};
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

// ---- the window thread while pictures are made ----------------------------------

// Reports a step's figures: busy_ms, the window thread's longest busy stretch over
// the iterations, and the iteration's time until what it made landed.
void Report(benchmark::State& state, const BusyStretch& times, const char* failure)
{
    state.SetIterationTime(times.elapsed);
    state.counters["busy_ms"] = std::max(state.counters["busy_ms"].value, times.longest * 1e3);
    if (!times.done)
        state.SkipWithError(failure);
}

// The 48 M pixel photo of realistic detail inserted on an empty card and selected,
// drawn.
struct PhotoDesigner : EmptyDesigner {
    PhotoDesigner()
    {
        picked = RealisticPhoto(48);
        TimedInsert(window);
        WindowThreadBusy([] {}, [] { return !samplecard::PicturesPending(); });
        gSelectedElement = ElementCount();
    }
};

// A picture effect on the selected 48 M pixel photo, from the menu's command until
// its result is on the card and drawn: 1 垂直镜像, 4 黑白效果.
void EffectOnPhoto(benchmark::State& state)
{
    PhotoDesigner designer;
    const auto effect = int(state.range(0));
    for (auto _ : state) {
        const QByteArray before = ElementAt(1).Data;
        const BusyStretch times = WindowThreadBusy(effect == 1 ? FlipPictureLeftRight : ConvertPictureToGrey, [&before] {
            return ElementAt(1).Data != before && !samplecard::PicturesPending();
        });
        Report(state, times, "the effect did not land");
    }
}
BENCHMARK(EffectOnPhoto)->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The selected picture's width typed key by key up to width (each key a commit, as
// the panel's width box makes it), until its sharp picture is drawn.
BusyStretch TypeWidth(int width)
{
    return WindowThreadBusy(
        [width] {
            const QString typed = QString::number(width);
            for (qsizetype keys = 1; keys <= typed.size(); ++keys) {
                CardElement element = ElementAt(gSelectedElement);
                element.Rect.Width = typed.left(keys).toInt();
                CommitSelectedElement(element);
                QCoreApplication::processEvents(); // the keys come as events of their own
            }
        },
        [] { return !samplecard::PicturesPending(); });
}

// The width of the 48 M pixel photo typed up to 1800 (once: the decode it makes is
// kept after).
void PhotoWidthTyped(benchmark::State& state)
{
    PhotoDesigner designer;
    for (auto _ : state)
        Report(state, TypeWidth(1800), "the photo was not drawn");
}
BENCHMARK(PhotoWidthTyped)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A drawing declared 4000 x 2400 of many small circles, as costly to draw as count
// of them make it.
QByteArray CircleDrawing(int count)
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"2400\" "
                     "viewBox=\"0 0 4000 2400\">";
    Noise noise{7};
    for (int i = 0; i < count; ++i)
        svg += "<circle cx=\"" + QByteArray::number(noise.Next() % 4000) + "\" cy=\"" +
               QByteArray::number(noise.Next() % 2400) + "\" r=\"" + QByteArray::number(5 + noise.Next() % 40) +
               "\" fill=\"#" + QByteArray::number(0x100000 + noise.Next() % 0xefffff, 16) + "\"/>";
    return svg + "</svg>";
}

// A drawing's width typed up to 2500 (placed at 900 x 540) while another drawing,
// costly to draw at its box of 4000 x 2400, is drawn on the pool: until both are drawn.
void DrawingWidthTypedBesideACostlyDrawing(benchmark::State& state)
{
    FreshCard fresh;
    CardElement drawing = MakePictureElement({0, 0, 900, 540}, CircleDrawing(200));
    drawing.FontName = QStringLiteral("4000;2400");
    gElements = {drawing};
    PaperDesignerWindow window;
    window.StartWithCurrentCard();
    window.show();
    WindowThreadBusy([] {}, [] { return !samplecard::PicturesPending(); });
    gSelectedElement = 1;
    const QByteArray costly = CircleDrawing(24000); // within the drawing child's 2 MB
    for (auto _ : state) {
        // The costly drawing comes onto the card and is drawn on the pool.
        gElements.push_back(MakePictureElement({0, 0, 4000, 2400}, costly));
        RedrawWholeCard();
        Report(state, TypeWidth(2500), "the drawings were not drawn");
        state.PauseTiming();
        gElements.resize(1);
        ElementAt(1) = drawing;
        RedrawWholeCard();
        WindowThreadBusy([] {}, [] { return !samplecard::PicturesPending(); });
        state.ResumeTiming();
    }
    // What the costly drawing costs alone.
    QElapsedTimer clock;
    clock.start();
    const bool drawn = !DecodePictureBytes(costly, QSize(4000, 2400), Qt::IgnoreAspectRatio).isNull();
    state.counters["costly_ms"] = drawn ? double(clock.nsecsElapsed()) / 1e6 : -1;
}
BENCHMARK(DrawingWidthTypedBesideACostlyDrawing)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A drawing's width typed while its drawing child never ends of itself (a stand-in
// waiting for 10 minutes, ended by its clock after 5 s): until that lands.
void DrawingWidthTypedBesideAChildThatNeverEnds(benchmark::State& state)
{
    FreshCard fresh;
    gElements = {MakePictureElement({0, 0, 450, 270}, CircleDrawing(20))};
    PaperDesignerWindow window;
    window.StartWithCurrentCard();
    window.show();
    WindowThreadBusy([] {}, [] { return !samplecard::PicturesPending(); });
    gSelectedElement = 1;
    const std::unique_ptr<QTemporaryDir> dir = FreshTempDir();
    const QString script = dir->filePath(QStringLiteral("child.sh"));
    WriteFileAtomically(script, "#!/bin/sh\nexec sleep 600\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EmfDecoderChildHook().Install({script, 5000});
    for (auto _ : state)
        Report(state, TypeWidth(800), "the drawing did not land");
    EmfDecoderChildHook().Install({});
}
BENCHMARK(DrawingWidthTypedBesideAChildThatNeverEnds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}

