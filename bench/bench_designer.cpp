// The designer's repaint after one drag step: RedrawSelectedElement on the twenty-
// element sample card at zoom 100, painted onto the real designer canvas. Run:
//   build/bin/bench_designer --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>

#include "paper/designerwindow.h"
#include "samplecard.h"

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

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
