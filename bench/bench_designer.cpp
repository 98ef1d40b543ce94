// The designer's repaint after one drag step: RedrawSelectedElement on the twenty-
// element sample card at zoom 100, painted onto the real designer canvas; and a phone
// photo inserted from the picture sources until the window is idle with it drawn. Run:
//   build/bin/bench_designer --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>

#include "cameraphoto.h"
#include "paper/designerwindow.h"
#include "paper/elementcommands.h"
#include "paper/insertion.h"
#include "platform/dialogs.h"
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

// Insert picture on an empty card at zoom 100: the picked bytes made an element, fitted,
// placed and drawn, until the window has nothing left to do. Reports the peak resident
// memory it added.
void InsertPhoto(benchmark::State& state)
{
    ResetProgramState();
    gCardSize = kCardSize90x55;
    const QByteArray photo = PhonePhotoOf(int(state.range(0)));
    PaperDesignerWindow window;
    window.StartWithCurrentCard();
    gZoomPercent = 100;
    window.LayOutCanvasAndRulers();
    window.show();
    QCoreApplication::processEvents();
    QByteArray picked;
    ModalResponderHook().Install([&picked](QDialog& sources) {
        gDialogBytes = picked;
        sources.accept();
        return int(QDialog::Accepted);
    });
    double peak = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        picked = Numbered(photo, ++n);
        const double before = StatusMegabytes("VmRSS");
        ResetPeakMemory();
        state.ResumeTiming();
        InsertPictureElement();
        QCoreApplication::processEvents();
        state.PauseTiming();
        peak = std::max(peak, StatusMegabytes("VmHWM") - before);
        if (ElementCount() != 1)
            state.SkipWithError("the photo was not inserted");
        DeleteSelectedElement();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    ModalResponderHook().Install({});
    state.counters["peak_extra_MiB"] = peak;
}
BENCHMARK(InsertPhoto)->Arg(12)->Arg(48)->Arg(108)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}

