// The publish directory: saving and loading a directory file of 10,000 entries, and
// one refresh of the window on a folder of 1,000 items (aim: each under 100 ms). Run:
//   build/bin/bench_publish --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "ecard/runtime/publishdir.h"
#include "ecard/runtime/publishdirwindow.h"
#include "ecard/runtime/state.h"
#include "platform/files.h"
#include "platform/programstate.h"
#include "samplecard.h"

namespace {

PublishEntryList ManyEntries(int count, const QString& diskFolder)
{
    PublishEntryList entries;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("文件%1.txt").arg(i);
        entries.append(
            {QStringLiteral("资料\\") + name + QLatin1Char('\\'), 1, diskFolder + QLatin1Char('/') + name, 0});
    }
    return entries;
}

void SaveTenThousand(benchmark::State& state)
{
    ResetProgramState();
    QTemporaryDir dir;
    gPublishEntries = ManyEntries(10000, dir.path());
    const QString path = dir.filePath(QStringLiteral("big.vtjg"));
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveDirectorySchema(path));
}
BENCHMARK(SaveTenThousand)->Unit(benchmark::kMillisecond);

void LoadTenThousand(benchmark::State& state)
{
    ResetProgramState();
    QTemporaryDir dir;
    gPublishEntries = ManyEntries(10000, dir.path());
    const QString path = dir.filePath(QStringLiteral("big.vtjg"));
    SaveDirectorySchema(path);
    PublishEntryList entries;
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadDirectorySchema(path, entries));
}
BENCHMARK(LoadTenThousand)->Unit(benchmark::kMillisecond);

void RefreshThousandItemFolder(benchmark::State& state)
{
    ResetProgramState();
    QTemporaryDir dir;
    // Real files, so each item asks for its icon as the user would see it.
    for (int i = 0; i < 1000; ++i) {
        QFile file(dir.filePath(QStringLiteral("文件%1.txt").arg(i)));
        file.open(QIODevice::WriteOnly);
    }
    QFile::remove(WorkingSchemaPath());
    VirtualPublishDirectoryWindow window;
    window.show();
    gPublishEntries = ManyEntries(1000, dir.path());
    gPublishDirLocation = QStringLiteral("资料\\");
    for (auto _ : state)
        window.RefreshDirectoryView();
}
BENCHMARK(RefreshThousandItemFolder)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
