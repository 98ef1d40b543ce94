// Saving and reopening an electronic project file: 30 components, five of them
// pictures of 1 MB.
#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include "ecard/designer/packedlist.h"
#include "ecard/runtime/ecardfile.h"

namespace {

ECardSnapshot Card()
{
    ECardSnapshot s;
    s.window = MakeWindowRow(ECardWindowSettings{});
    QRandomGenerator random(5);
    for (int i = 0; i < 30; ++i) {
        ECardRow row;
        row.category = i < 5 ? QStringLiteral("1") : QStringLiteral("2");
        row.name = QStringLiteral("组件:%1").arg(i + 1);
        row.layer = 1;
        row.position = QStringLiteral("10;10;100;40");
        row.actions = QStringLiteral("17;@8;11;$延时操作0.5");
        if (i < 5) {
            row.bytes.resize(1024 * 1024);
            random.fillRange(reinterpret_cast<quint32*>(row.bytes.data()), row.bytes.size() / 4);
        } else {
            row.texts = EncodeFieldList({QStringLiteral("宋体"), QStringLiteral("假"), QStringLiteral("假"),
                                         QStringLiteral("真"), QStringLiteral("假"), QStringLiteral("9"),
                                         QStringLiteral("张三"), QStringLiteral("255")});
        }
        s.components.append(row);
    }
    return s;
}

void SaveAndReopen(benchmark::State& state)
{
    const ECardSnapshot card = Card();
    for (auto _ : state) {
        const QByteArray file = BuildECardProjectFile(card);
        const std::optional<ECardSnapshot> back = ReadECardProjectFile(file);
        benchmark::DoNotOptimize(back->components.size());
    }
}
BENCHMARK(SaveAndReopen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
