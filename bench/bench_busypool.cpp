// A window painted on the window thread while tasks of ours decode photos on every
// thread of the pool they may take (thumbnails of a folder of phone photos being
// made): the picture sources window, whose shaped background Qt draws in pieces
// on the pool. Timed: one whole drawing of the window. Run:
//   build/bin/bench_busypool --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <atomic>

#include "cameraphoto.h"
#include "platform/picturedecoder.h"
#include "platform/pooltasks.h"
#include "platform/programstate.h"
#include "samplecard.h"
#include "shell/smalldialogs.h"

namespace {

// Photos decoded at a large box on the pool until stopped, each by a task of its own
// as thumbnails are made, as many at once as the pool runs of ours.
class BusyPool {
public:
    BusyPool() : photo_(CameraPhoto(7, 92)), tasks_([this] { Decode(); })
    {
        for (int i = 0; i < PoolTasksAtOnce(); ++i)
            tasks_.Start();
    }
    ~BusyPool()
    {
        stop_ = true;
        tasks_.Close();
    }
    qint64 Decoded() const { return decoded_; }

private:
    void Decode()
    {
        QByteArray format;
        if (!DecodePictureBytes(photo_, QSize(2000, 1500), Qt::KeepAspectRatio, &format).isNull())
            ++decoded_;
        if (!stop_)
            tasks_.Start(); // the next photo
    }
    const QByteArray photo_;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> decoded_{0};
    PoolTasks tasks_;
};

void BM_WindowPaintedBesideBusyPool(benchmark::State& state)
{
    ResetProgramState();
    PictureSourceDialog window;
    QImage shown(window.size(), QImage::Format_ARGB32_Premultiplied);
    window.render(&shown);
    const BusyPool busy;
    for (auto _ : state)
        window.render(&shown);
    state.counters["pool_decodes"] = double(busy.Decoded());
}
BENCHMARK(BM_WindowPaintedBesideBusyPool)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
