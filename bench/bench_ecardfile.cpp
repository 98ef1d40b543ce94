// Saving and reopening an electronic project file: 30 components, five of them
// pictures of 1 MB. Then a card of twenty camera-sized pictures (about 32 MB in all):
// deciphering it against a plain libsodium call on the same bytes, and the whole read
// from disk with the most bytes the read held at once, counted by heapcount.h and
// given as copies of the file (peak_copies; held_copies is what the snapshot keeps),
// and the fresh memory it touched per read (fresh_MB, from the minor page faults).
// DesignerSave is the designer's own save of a card of ten camera photos (4000 x
// 3000 JPEG, about 17 MB in all) in picture boxes, from the command until the file
// is written: the whole of it holds the window (beside SaveDesignedCard of
// bench_paperphotos, the paper designer's save of ten photos).
// Run:
//   build/bin/bench_ecardfile --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>
#include <sodium.h>

#include "cameraphoto.h"
#include "ecard/card/cardsurface.h"
#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designerwindow.h"
#include "ecard/designer/designsurface.h"
#include "ecard/designer/packedlist.h"
#include "ecard/designer/pagestrip.h"
#include "ecard/designer/state.h"
#include "ecard/runtime/ecardfile.h"
#include "ecard/runtime/ecardproject.h"
#include "ecard/runtime/runtime.h"
#include "heapcount.h"
#include "photodesigner.h"
#include "platform/bytefields.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/pooltasks.h"
#include "platform/programstate.h"
#include "platform/projectcipher.h"
#include "samplecard.h"
#include "scopedhook.h"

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

// Twenty picture components of 1.6 MB of noise each: what a card of camera photos
// holds (noise stands in for JPEG bytes; the reader never decodes them).
const QByteArray& PhotoCardFile()
{
    static const QByteArray file = [] {
        ECardSnapshot s;
        s.window = MakeWindowRow(ECardWindowSettings{});
        QRandomGenerator random(7);
        for (int i = 0; i < 20; ++i) {
            ECardRow row;
            row.category = QStringLiteral("1");
            row.name = QStringLiteral("照片%1").arg(i + 1);
            row.layer = 1;
            row.position = QStringLiteral("10;10;160;120");
            row.texts = QStringLiteral("photo.jpg");
            row.bytes.resize(1600 * 1024);
            random.fillRange(reinterpret_cast<quint32*>(row.bytes.data()), row.bytes.size() / 4);
            s.components.append(row);
        }
        return BuildECardProjectFile(s);
    }();
    return file;
}

// A private copy of the sealed file, made while the clock stands.
QByteArray FreshCopy(benchmark::State& state, const QByteArray& bytes)
{
    state.PauseTiming();
    QByteArray copy(bytes.constData(), bytes.size());
    state.ResumeTiming();
    return copy;
}

// The key as projectcipher.h states it, derived once outside the timing.
void ElectronicKey(unsigned char (&key)[crypto_aead_xchacha20poly1305_ietf_KEYBYTES])
{
    QByteArray input("card project key", 17);
    AppendUint32(input, uint32_t(kElectronicProjectAlgorithm));
    input.append(ProjectKey().toUtf8());
    crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char*>(input.constData()), size_t(input.size()),
                       nullptr, 0);
}

// Deciphers the photo card's file once a round with decipher (false when it is
// refused) and gives the rate.
template <class Decipher> void DecipherRounds(benchmark::State& state, Decipher decipher)
{
    const QByteArray& file = PhotoCardFile();
    for (auto _ : state)
        if (!decipher(file))
            return state.SkipWithError("the card did not decipher");
    state.counters["file_MB"] = double(file.size()) / 1e6;
    state.SetBytesProcessed(int64_t(state.iterations()) * file.size());
}

// The plain library call, in place on the file's bytes.
void DecipherLibrary(benchmark::State& state)
{
    if (sodium_init() < 0)
        return state.SkipWithError("libsodium did not start");
    unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    ElectronicKey(key);
    constexpr qsizetype kHeader = 5;
    constexpr qsizetype kStart = kHeader + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    DecipherRounds(state, [&](const QByteArray& file) {
        QByteArray work = FreshCopy(state, file);
        auto* bytes = reinterpret_cast<unsigned char*>(work.data());
        unsigned long long plain = 0;
        const int refused = crypto_aead_xchacha20poly1305_ietf_decrypt(bytes + kStart, &plain, nullptr, bytes + kStart,
                                                                       size_t(work.size() - kStart), bytes, kHeader,
                                                                       bytes + kHeader, key);
        benchmark::DoNotOptimize(plain);
        return refused == 0;
    });
}
BENCHMARK(DecipherLibrary)->Unit(benchmark::kMillisecond);

// The cipher module on the same bytes, the file's buffer handed over as the reader does.
void DecipherMoved(benchmark::State& state)
{
    DecipherRounds(state, [&](const QByteArray& file) {
        bool ok = false;
        benchmark::DoNotOptimize(DecipherProject(FreshCopy(state, file), kElectronicProjectAlgorithm, &ok));
        return ok;
    });
}
BENCHMARK(DecipherMoved)->Unit(benchmark::kMillisecond);

// The cipher module with the caller keeping its bytes: the plain text needs a buffer of its own.
void DecipherKept(benchmark::State& state)
{
    DecipherRounds(state, [](const QByteArray& file) {
        bool ok = false;
        benchmark::DoNotOptimize(DecipherProject(file, kElectronicProjectAlgorithm, &ok));
        return ok;
    });
}
BENCHMARK(DecipherKept)->Unit(benchmark::kMillisecond);

// The whole read as opening a card does it: the file on disk to the snapshot.
void ReadFromDisk(benchmark::State& state)
{
    const auto dir = FreshTempDir();
    const QString path = QDir(dir->path()).filePath(QStringLiteral("photos.vte"));
    if (!WriteFileAtomically(path, PhotoCardFile()))
        return state.SkipWithError("the card could not be written");
    heapcount::CopyMeter meter;
    for (auto _ : state)
        meter.Measure([&] {
            std::optional<ECardSnapshot> card = ReadECardProjectFile(ReadWholeFile(path));
            if (!card || card->components.size() != 20)
                state.SkipWithError("the card did not come back");
            return card;
        });
    meter.Report(state, PhotoCardFile().size());
}
BENCHMARK(ReadFromDisk)->Unit(benchmark::kMillisecond);

// A blank designer (创建空白项目 answered) holding ten picture boxes of camera photos
// in rows of five; the photos are made once per run on every core.
std::unique_ptr<ECardDesignerWindow> DesignerOfTenPhotos(qint64& photoBytes)
{
    static const QList<QByteArray> photos = [] {
        QList<QByteArray> made(10);
        RunOnPool(int(made.size()), [&](int i) { made[i] = CameraPhoto(i + 1, 90); });
        return made;
    }();
    photoBytes = 0;
    for (const QByteArray& photo : photos)
        photoBytes += photo.size();
    // Its photos decoded as it is shown and painted.
    return DesignerOfPhotos(photos, 5, QSize(150, 110));
}

void DesignerSave(benchmark::State& state)
{
    qint64 photoBytes = 0;
    std::unique_ptr<ECardDesignerWindow> designer = DesignerOfTenPhotos(photoBytes);
    QTemporaryDir folder;
    QStringList messages;
    const AskResponder answer = [&](const AskRequest& request) {
        if (request.kind == AskKind::Message)
            messages << request.text;
        if (request.kind == AskKind::Text)
            return AskAnswer{true, QStringLiteral("photos")};
        return AskAnswer{true, folder.path()}; // the folder; 是 to the overwrite question
    };
    const ScopedHook<AskResponder> answers(AskResponderHook(), answer);
    const QString path = QDir(folder.path()).filePath(QStringLiteral("photos.vte"));
    for (auto _ : state) {
        messages.clear();
        QElapsedTimer clock;
        clock.start();
        SaveECardProject();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (messages != QStringList{QStringLiteral("恭喜,保存成功")})
            return state.SkipWithError("the card was not saved");
    }
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["photos_MB"] = double(photoBytes) / (1024.0 * 1024.0);
    designer.reset();
    ResetProgramState();
}
BENCHMARK(DesignerSave)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
