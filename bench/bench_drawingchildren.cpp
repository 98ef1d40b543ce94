// Drawings beside a drawing child that never ends: a stand-in child that passes every
// drawing to the real drawing child, except one it never answers (a child that waits
// rather than computes, which only the clock or its asker's drop ends). That one is
// asked first, on a thread of its own; once its child runs, eight small SVG drawings
// are asked on the pool, each landing on the window thread. Timed: from asking them
// until all eight landed (the iteration's time); busy_max_ms is the window thread's
// longest busy stretch meanwhile; then the never-ending drawing is dropped by its asker
// (ended_ms: until its thread returned). Run:
//   build/bin/bench_drawingchildren
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <thread>

#include "busystretch.h"
#include "platform/decodewanted.h"
#include "platform/files.h"
#include "platform/picturedecoder.h"
#include "platform/pooltasks.h"
#include "platform/programstate.h"
#include "samplecard.h"

namespace {

constexpr int kDrawings = 8;

// A small drawing; each index its own colour, so nothing kept is reused.
QByteArray Drawing(int index)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\"><rect x=\"10\" y=\"10\" "
           "width=\"380\" height=\"280\" fill=\"#" +
           QByteArray::number(0x102030 + index * 0x0A0B0C, 16).rightJustified(6, '0') + "\"/></svg>";
}

// The drawing its stand-in child never answers.
QByteArray NeverEnding()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\"><!-- never --><rect "
           "width=\"5\" height=\"5\"/></svg>";
}

void DrawingsBesideANeverEndingChild(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString started = dir.filePath(QStringLiteral("started"));
    const QString script = dir.filePath(QStringLiteral("child.sh"));
    {
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("the stand-in child could not be written");
            return;
        }
        const QByteArray in = QFile::encodeName(dir.filePath(QStringLiteral("in.$$")));
        file.write("#!/bin/sh\ncat >" + in + "\nif grep -q never " + in + "; then touch " +
                   QFile::encodeName(started) + "; exec sleep 600; fi\nexec " +
                   QFile::encodeName(ProgramPath(QStringLiteral("emfdecode"))) + " \"$@\" <" + in + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EmfDecoderChildHook().Install({script, 0});
    EmfDecoderChildHook().Hold();
    double busiest = 0, ended = 0;
    bool drawn = true;
    int n = 0;
    for (auto _ : state) {
        QFile::remove(started);
        const DecodeWantedPtr wanted = MakeDecodeWanted();
        std::thread never([wanted] {
            const ScopedDecodeWanted asked(wanted);
            DecodePictureBytes(NeverEnding(), QSize(400, 300), Qt::IgnoreAspectRatio);
        });
        while (!QFile::exists(started))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        int landed = 0, good = 0;
        const BusyStretch stretch = WindowThreadBusy(
            [&] {
                for (int i = 0; i < kDrawings; ++i) {
                    auto image = std::make_shared<QImage>();
                    RunOnPoolThenLand(
                        [image, bytes = Drawing(++n)] {
                            *image = DecodePictureBytes(bytes, QSize(400, 300), Qt::IgnoreAspectRatio);
                        },
                        [image, &landed, &good] {
                            ++landed;
                            good += image->isNull() ? 0 : 1;
                        });
                }
            },
            [&] { return landed == kDrawings; });
        state.SetIterationTime(stretch.elapsed);
        busiest = std::max(busiest, stretch.longest);
        drawn = drawn && good == kDrawings;

        QElapsedTimer end;
        end.start();
        wanted->Drop();
        never.join();
        ended = std::max(ended, double(end.nsecsElapsed()) / 1e6);
    }
    EmfDecoderChildHook().Release();
    EmfDecoderChildHook().Install({});
    state.counters["busy_max_ms"] = busiest * 1e3;
    state.counters["ended_ms"] = ended;
    state.counters["drawn"] = drawn ? 1 : 0;
}
BENCHMARK(DrawingsBesideANeverEndingChild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QGuiApplication>(argc, argv);
}
