// A card's file written and read beside the window: the window thread's longest busy
// stretch (busy_max_ms, the gaps of a probe ticking every millisecond on it, as a
// window system's ping would see them) from the command until its message shows or
// the open returns, for
//   - an electronic card of four 48 M-pixel photos (8000 x 6000 JPEG of about 20 MB
//     each) in picture boxes: saved (保存为项目) and exported (输出电子名片);
//   - a paper card of the same four photos: saved, opened and saved as a picture.
// The iteration time is the whole command, until its message. Run:
//   build/bin/bench_cardfiles --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "busystretch.h"
#include "cameraphoto.h"
#include "document/elementbuilders.h"
#include "document/paperproject.h"
#include "document/state.h"
#include "ecard/designer/designerwindow.h"
#include "ecard/runtime/ecardproject.h"
#include "ecard/runtime/publishexport.h"
#include "paper/designercommands.h"
#include "photodesigner.h"
#include "platform/dialogs.h"
#include "platform/pooltasks.h"
#include "platform/programstate.h"
#include "samplecard.h"
#include "scopedhook.h"
#include "shell/projectfiles.h"

namespace {

constexpr int kPhotos = 4;

// The four photos, made once per run on every core.
const QList<QByteArray>& Photos()
{
    static const QList<QByteArray> photos = [] {
        QList<QByteArray> made(kPhotos);
        RunOnPool(kPhotos, [&](int i) { made[i] = PhonePhoto(i + 1); });
        return made;
    }();
    return photos;
}

double PhotoMegabytes()
{
    double bytes = 0;
    for (const QByteArray& photo : Photos())
        bytes += double(photo.size());
    return bytes / (1024.0 * 1024.0);
}

// Answers every question of a command: name for a typed name, file for a file
// chosen, folder for a folder, 是 to every question; notes the messages shown.
struct Answers {
    QString name = QStringLiteral("photos");
    QString folder;
    QString file;
    QStringList messages;
    AskAnswer operator()(const AskRequest& request)
    {
        switch (request.kind) {
            case AskKind::Message: messages << request.text; return {true, QString()};
            case AskKind::Text: return {true, name};
            case AskKind::SaveFile: return {true, file};
            default: return {true, folder};
        }
    }
};

// Runs command from the window thread's event loop, so that a probe ticking there
// sees every stretch of it, until it returned; the longest stretch and the whole
// time are added to the state's counters, the whole time is the iteration's.
void MeasureCommand(benchmark::State& state, const std::function<void()>& command, double& busiest)
{
    bool returned = false;
    const BusyStretch stretch = WindowThreadBusy(
        [&] {
            QTimer::singleShot(0, [&] {
                command();
                returned = true;
            });
        },
        [&] { return returned; });
    state.SetIterationTime(stretch.elapsed);
    busiest = std::max(busiest, stretch.longest);
}

// ---- the electronic card ---------------------------------------------------------

// A blank designer holding the four photos in picture boxes, its pictures landed.
std::unique_ptr<ECardDesignerWindow> DesignerOfFourPhotos()
{
    std::unique_ptr<ECardDesignerWindow> designer = DesignerOfPhotos(Photos(), 2, QSize(170, 115));
    samplecard::WaitForPlacedPictures();
    return designer;
}

enum class ECardCommand { Save, Export };

void ECardFile(benchmark::State& state, ECardCommand which)
{
    const double photoMegabytes = PhotoMegabytes();
    std::unique_ptr<ECardDesignerWindow> designer = DesignerOfFourPhotos();
    QTemporaryDir folder;
    Answers answers;
    answers.folder = folder.path();
    const ScopedHook<AskResponder> answered(AskResponderHook(), std::ref(answers));
    const QString path = QDir(folder.path()).filePath(QStringLiteral("photos.vte"));
    double busiest = 0;
    for (auto _ : state) {
        answers.messages.clear();
        // Nothing to replace: the export asks no question of its own.
        QFile::remove(path);
        QFile::remove(QDir(folder.path()).filePath(QStringLiteral("photos.vtjg")));
        MeasureCommand(
            state, [which] { which == ECardCommand::Save ? SaveECardProject() : ExportECard(); }, busiest);
        const bool written = answers.messages.size() == 1 && QFileInfo(path).size() > 0 &&
                             (which == ECardCommand::Save || !answers.messages[0].contains(QStringLiteral("失败")));
        if (!written)
            return state.SkipWithError("the card was not written");
    }
    state.counters["busy_max_ms"] = busiest * 1e3;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["photos_MB"] = photoMegabytes;
    designer.reset();
    ResetProgramState();
}
BENCHMARK_CAPTURE(ECardFile, save, ECardCommand::Save)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ECardFile, export, ECardCommand::Export)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- the paper card --------------------------------------------------------------

// A 9.0 x 5.5 cm card of the four photos in boxes of 200 x 150, as placed.
ElementVector PaperCardOfFourPhotos()
{
    ElementVector card;
    for (int i = 0; i < kPhotos; ++i) {
        CardElement photo;
        BuildPictureElement(photo, Photos()[i], QString(), QSize(200, 150));
        photo.Rect = {20 + (i % 4) * 215, 20, 200, 150};
        card.push_back(photo);
    }
    return card;
}

enum class PaperCommand { Save, Open, SaveAsPicture };

void PaperFile(benchmark::State& state, PaperCommand which)
{
    const double photoMegabytes = PhotoMegabytes();
    ResetProgramState();
    const ElementVector card = PaperCardOfFourPhotos();
    QTemporaryDir folder;
    Answers answers;
    answers.folder = folder.path();
    answers.file = QDir(folder.path()).filePath(QStringLiteral("photos.png"));
    const ScopedHook<AskResponder> answered(AskResponderHook(), std::ref(answers));
    const QString path = QDir(folder.path()).filePath(QStringLiteral("photos.vtb"));
    gElements = card;
    gCardSize = kCardSize90x55;
    if (which == PaperCommand::Open) {
        SavePaperProject();
        if (QFileInfo(path).size() <= 0)
            return state.SkipWithError("the card was not saved");
    }
    double busiest = 0;
    for (auto _ : state) {
        answers.messages.clear();
        gElements = card;
        bool done = false;
        MeasureCommand(
            state,
            [which, &path, &done] {
                if (which == PaperCommand::Save)
                    SavePaperProject();
                else if (which == PaperCommand::Open)
                    done = LoadPaperProject(path);
                else
                    SaveCardPicture(nullptr);
            },
            busiest);
        const bool worked = which == PaperCommand::Open ? done && gElements.size() == card.size()
                                                        : answers.messages.size() == 1;
        if (!worked)
            return state.SkipWithError("the command did not do its work");
    }
    state.counters["busy_max_ms"] = busiest * 1e3;
    state.counters["file_MB"] =
        double(QFileInfo(which == PaperCommand::SaveAsPicture ? answers.file : path).size()) / (1024.0 * 1024.0);
    state.counters["photos_MB"] = photoMegabytes;
    ResetProgramState();
}
BENCHMARK_CAPTURE(PaperFile, save, PaperCommand::Save)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaperFile, open, PaperCommand::Open)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaperFile, save_as_picture, PaperCommand::SaveAsPicture)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
