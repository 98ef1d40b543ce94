// Rendering speed: a whole 9.0*5.5cm card of twenty elements (texts, pictures,
// shapes) and one 100 x 100 region of it, as the designer repaints them.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "samplecard.h"

namespace {

using samplecard::BuildCard;

void WholeCard(benchmark::State& state)
{
    BuildCard();
    const CardRect card = WholeCardRect();
    for (auto _ : state)
        benchmark::DoNotOptimize(gElementList.RenderCard(card));
}
BENCHMARK(WholeCard)->Unit(benchmark::kMillisecond);

void Region100(benchmark::State& state)
{
    BuildCard();
    // Over the name, the title, the ellipse's edge and the background picture.
    const CardRect region{180, 80, 100, 100};
    for (auto _ : state)
        benchmark::DoNotOptimize(gElementList.RenderRegion(region, 0));
}
BENCHMARK(Region100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QGuiApplication>(argc, argv);
}
