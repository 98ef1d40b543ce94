// Cards past the size project files once had to stay under (64 MB), and files that are
// no projects at all:
//   Save            an electronic card of 60 photo components, phone photos of about
//                   3 MB each (JPEG 4000 x 3000 under noise, photocards.h), saved from
//                   the designer as its save writes it
//   Open            that card opened the way a user does (the new-project dialog's
//                   open of the .vte), through to the designer shown and every picture
//                   drawn; aim: extra memory at most about twice the file's size
//   RefuseZeros     300 MB of zeros named .vtb (the paper open) and .vte (the
//                   electronic open), refused with the reader's message; aim: under
//                   50 ms and under 10 MB of extra memory
// Extra memory is the resident set (RSS, /proc/self/status): peak_MB is the highest it
// rose above where it stood before (VmHWM, reset by /proc/self/clear_refs), held_MB
// what it stayed above once the work was done, peak_per_file peak_MB over file_MB.
// Run:
//   build/bin/bench_bigcards --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <malloc.h>
#include <memory>

#include "photocards.h"
#include "ecard/card/shownpicture.h"
#include "ecard/designer/designerwindow.h"
#include "ecard/designer/state.h"
#include "ecard/runtime/ecardfile.h"
#include "ecard/runtime/ecardproject.h"
#include "ecard/runtime/runtime.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/pooltasks.h"
#include "platform/programstate.h"
#include "residentmemory.h"
#include "samplecard.h"
#include "shell/namedentries.h"
#include "shell/projectfiles.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

constexpr int kPhotos = 60;
constexpr int kColumns = 10;
constexpr QSize kBox(75, 56);

// The card: 60 picture boxes in rows of ten in a window of 800 x 560, written once
// per run with the program's own writer.
QString CardPath()
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photos.vte"));
    if (QFile::exists(path))
        return path;
    QList<QByteArray> photos(kPhotos);
    RunOnPool(kPhotos, [&](int i) { photos[i] = CameraPhoto(i + 1, 94); }); // about 3 MB each
    ECardWindowSettings window;
    window.width = 800;
    window.height = 560;
    ECardSnapshot snapshot;
    snapshot.window = MakeWindowRow(window);
    for (int i = 0; i < kPhotos; ++i)
        snapshot.components.append(
            PictureBoxRow(i + 1, QRect(QPoint(5 + (i % kColumns) * 79, 5 + (i / kColumns) * 80), kBox), photos[i]));
    const QByteArray file = BuildECardProjectFile(snapshot);
    return !file.isEmpty() && WriteFileAtomically(path, file) ? path : QString();
}

// The messages the program showed while the hook was installed.
QStringList gShown;
void CatchMessages()
{
    gShown.clear();
    AskResponderHook().Install([](const AskRequest& request) {
        gShown << request.text;
        return AskAnswer{};
    });
}

// The designer as the new-project dialog leaves it after opening path (a blank card
// when the open is refused), shown and painted.
std::unique_ptr<ECardDesignerWindow> OpenedDesigner(const QString& path)
{
    ResetProgramState();
    RegisterECardDesigner();
    RegisterECardRuntime();
    CatchMessages();
    ModalResponderHook().Install([&](QDialog& dialog) {
        gDialogText = path;
        RunNamedEntry(kOpenECardProjectOperation);
        if (dialog.result() != QDialog::Accepted)
            dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮4"))->click(); // 创建空白项目
        return dialog.result();
    });
    auto designer = std::make_unique<ECardDesignerWindow>();
    designer->InitDesignerWindow();
    ModalResponderHook().Install({});
    designer->show();
    QCoreApplication::processEvents();
    return designer;
}

// Where the resident set stands before a piece of work, and how far it rose.
struct Rise {
    double baseline = 0;
    void Start()
    {
        malloc_trim(0);
        baseline = StatusMegabytes("VmRSS");
        ResetPeakMemory();
    }
    double Peak() const { return StatusMegabytes("VmHWM") - baseline; }
    double Held() const { return StatusMegabytes("VmRSS") - baseline; }
};

void ReportFile(benchmark::State& state, const QString& path, double peak, double held)
{
    const double file = double(QFile(path).size()) / (1024 * 1024);
    state.counters["file_MB"] = file;
    state.counters["peak_MB"] = peak;
    state.counters["held_MB"] = held;
    state.counters["peak_per_file"] = file > 0 ? peak / file : 0;
}

void Save(benchmark::State& state)
{
    const QString card = CardPath();
    std::unique_ptr<ECardDesignerWindow> designer = OpenedDesigner(card);
    if (gComponents.size() != kPhotos) {
        state.SkipWithError("the card did not open");
        return;
    }
    const QString path = card + QStringLiteral(".saved.vte");
    double peak = 0, held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Rise rise;
        rise.Start();
        state.ResumeTiming();
        const SaveOutcome saved = WriteECardProject(path);
        state.PauseTiming();
        if (saved != SaveOutcome::Saved) {
            state.SkipWithError("the card was not saved");
            break;
        }
        peak = qMax(peak, rise.Peak());
        held = qMax(held, rise.Held());
        state.ResumeTiming();
    }
    ReportFile(state, path, peak, held);
    designer.reset();
    ResetProgramState();
}

void Open(benchmark::State& state)
{
    const QString path = CardPath();
    double peak = 0, held = 0, pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetProgramState();
        Rise rise;
        rise.Start();
        state.ResumeTiming();
        std::unique_ptr<ECardDesignerWindow> designer = OpenedDesigner(path);
        state.PauseTiming();
        if (gComponents.size() != kPhotos || !gShown.isEmpty()) {
            state.SkipWithError("the card did not open");
            break;
        }
        peak = qMax(peak, rise.Peak());
        held = qMax(held, rise.Held());
        pixels = double(CardPicturePixels(designer.get()));
        designer.reset();
        state.ResumeTiming();
    }
    ReportFile(state, path, peak, held);
    state.counters["drawn_Mpixels"] = pixels / (1 << 20);
    ResetProgramState();
}

// A sparse file of 300 MB of zeros: nothing is written, every byte reads as zero.
QString ZerosPath(const QString& extension)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zeros") + extension);
    QFile file(path);
    if (file.size() == (qint64(300) << 20) ||
        (file.open(QIODevice::WriteOnly) && file.resize(qint64(300) << 20)))
        return path;
    return {};
}

enum class Kind { Paper, Electronic };

void RefuseZeros(benchmark::State& state, Kind kind)
{
    const QString path = ZerosPath(kind == Kind::Paper ? QStringLiteral(".vtb") : QStringLiteral(".vte"));
    std::unique_ptr<ECardDesignerWindow> designer;
    if (kind == Kind::Electronic)
        designer = OpenedDesigner(QString()); // the blank card the file is opened into
    else
        ResetProgramState();
    CatchMessages();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gShown.clear();
        Rise rise;
        rise.Start();
        state.ResumeTiming();
        if (kind == Kind::Paper) {
            LoadPaperProject(path);
        } else {
            gDialogText = path;
            OpenECardProject();
        }
        state.PauseTiming();
        if (gShown != QStringList{kDamagedProjectMessage}) {
            state.SkipWithError("the file was not refused with the reader's message");
            break;
        }
        peak = qMax(peak, rise.Peak());
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(QFile(path).size()) / (1024 * 1024);
    state.counters["peak_MB"] = peak;
    designer.reset();
    ResetProgramState();
}

BENCHMARK(Save)->Unit(benchmark::kMillisecond);
BENCHMARK(Open)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefuseZeros, vtb, Kind::Paper)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefuseZeros, vte, Kind::Electronic)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
