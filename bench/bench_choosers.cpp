// The folder picture chooser over a folder of 20 phone photos (4000 x 3000 JPEG of
// generated noise, about 1.5 MB each) and one 5600 x 5600 PNG, in the paper designer
// (argument 0: every listed format, the PNG included) and the electronic designer
// (argument 1: bitmaps and JPEG only). Timed: from the window's making until every
// thumbnail of the page shows; shown_ms is how long the window took to be made,
// shown and painted. PickBeforeThumbnails, in the paper designer: from a press on the
// last photo's box, as the window is shown and its thumbnail is the last asked for,
// until the window closes with that photo. LibraryPickInECard, in the electronic
// designer: a picture of the library pressed once its thumbnail showed (argument 0: a
// 48 M-pixel PNG of a phone photo's grain, 1: a 192 M-pixel JPEG), timed until the
// window closes with the picture taken or says it is not; busy_max_ms is the window
// thread's longest busy stretch meanwhile, press_ms the press's own handler (the
// file read and its header walked), taken whether it was taken. Run:
//   build/bin/bench_choosers --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>

#include "busystretch.h"
#include "cameraphoto.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "platform/pooltasks.h"
#include "platform/programstate.h"
#include "samplecard.h"
#include "shell/picturesources.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

constexpr int kPhotos = 20;

// A large scan: rings over a gradient, as PNG.
QByteArray LargeScan()
{
    QImage image(5600, 5600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, QColor(250, 240, 220));
    gradient.setColorAt(1, QColor(60, 110, 170));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(120, 40, 40), 9));
    for (int r = 100; r < 2800; r += 60)
        painter.drawEllipse(QPoint(2800, 2800), r, r);
    painter.end();
    return ImageToBytes(image, "PNG");
}

// The folder, written once per run; empty when it could not be written.
QString PictureFolder(double* photoMegabytes)
{
    static QTemporaryDir folder;
    static double megabytes = 0;
    static const bool written = [] {
        std::vector<QByteArray> files(kPhotos + 1);
        RunOnPool(kPhotos + 1, [&](int i) { files[size_t(i)] = i < kPhotos ? CameraPhoto(i + 1) : LargeScan(); });
        bool ok = folder.isValid();
        for (int i = 0; i < kPhotos && ok; ++i) {
            megabytes += double(files[size_t(i)].size()) / kPhotos / (1024.0 * 1024.0);
            ok = WriteFileAtomically(folder.filePath(QStringLiteral("IMG_%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0'))),
                                     files[size_t(i)]);
        }
        return ok && WriteFileAtomically(folder.filePath(QStringLiteral("scan.png")), files[kPhotos]);
    }();
    *photoMegabytes = megabytes;
    return written ? folder.path() : QString();
}

// The folder for a benchmark, the photos' mean size counted; empty (the benchmark
// skipped) when it could not be written.
QString BenchmarkFolder(benchmark::State& state)
{
    double photoMegabytes = 0;
    const QString folder = PictureFolder(&photoMegabytes);
    if (folder.isEmpty())
        state.SkipWithError("the pictures could not be written");
    state.counters["photo_MB"] = photoMegabytes;
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
    return folder;
}

void ChooseFromFolder(benchmark::State& state)
{
    const QString folder = BenchmarkFolder(state);
    if (folder.isEmpty())
        return;
    const bool paper = state.range(0) == 0;
    const int expected = paper ? kPhotos + 1 : kPhotos;
    double shown = 0;
    for (auto _ : state) {
        ResetProgramState();
        QWidget designer;
        designer.setObjectName(paper ? kPaperDesignerWindow : kECardDesignerWindow);
        gPictureFolder = folder;
        QElapsedTimer clock;
        clock.start();
        FolderPictureBrowserWindow window;
        window.show();
        window.repaint();
        shown += double(clock.nsecsElapsed()) / 1e6;
        auto* busy = window.findChild<QFrame*>(QStringLiteral("外形框3"));
        while (busy && !busy->isHidden())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        int made = 0;
        for (const QPointer<QLabel>& box : gBrowserThumbs)
            made += box && !box->pixmap().isNull();
        if (made != expected) {
            state.SkipWithError("not every thumbnail was made");
            return;
        }
    }
    state.counters["shown_ms"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
    state.counters["scan_MB"] = double(QFileInfo(folder + QStringLiteral("/scan.png")).size()) / (1024.0 * 1024.0);
}
BENCHMARK(ChooseFromFolder)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PickBeforeThumbnails(benchmark::State& state)
{
    const QString folder = BenchmarkFolder(state);
    if (folder.isEmpty())
        return;
    for (auto _ : state) {
        ResetProgramState();
        QWidget designer;
        designer.setObjectName(kPaperDesignerWindow);
        gPictureFolder = folder;
        FolderPictureBrowserWindow window;
        window.show();
        const auto* last = qobject_cast<ThumbnailBox*>(gBrowserThumbs.value(kPhotos - 1).data());
        if (!last || !last->Expecting() ||
            !last->Tag().endsWith(QStringLiteral("IMG_%1.jpg").arg(kPhotos, 4, 10, QLatin1Char('0')))) {
            state.SkipWithError("the last photo's box is not waiting for its thumbnail");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(gBrowserThumbs[kPhotos - 1], &press);
        while (window.result() != QDialog::Accepted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (gDialogBytes.isEmpty()) {
            state.SkipWithError("nothing was picked");
            return;
        }
    }
}
BENCHMARK(PickBeforeThumbnails)->UseManualTime()->Unit(benchmark::kMillisecond);

// The library's pictures for LibraryPickInECard: a 48 M-pixel PNG (8000 x 6000, the
// grain of a phone photo, written at a low compression level) and a 192 M-pixel JPEG
// (16000 x 12000); written once per run. Empty when they could not be written.
QString LibraryPicture(int which)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(which == 0 ? QStringLiteral("photo48.png") : QStringLiteral("photo192.jpg"));
    if (!QFileInfo::exists(path)) {
        const QByteArray bytes = which == 0 ? ImageToBytes(DecodePictureBytes(SensorPhoto({8000, 6000}, 30)), "PNG", 80)
                                            : SensorPhoto({16000, 12000}, 7);
        if (bytes.isEmpty() || !WriteFileAtomically(path, bytes))
            return {};
    }
    return path;
}

void LibraryPickInECard(benchmark::State& state)
{
    const QString path = LibraryPicture(int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    double busiest = 0, pressed = 0;
    bool taken = true;
    for (auto _ : state) {
        ResetProgramState();
        bool said = false;
        ModalResponderHook().Install([&said](QDialog&) {
            said = true;
            return 0;
        });
        QWidget designer;
        designer.setObjectName(kECardDesignerWindow);
        PictureLibraryWindow window;
        window.show();
        auto* busy = window.findChild<QFrame*>(QStringLiteral("外形框3"));
        while (busy && !busy->isHidden())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // The first box made the box of the large picture, its thumbnail shown.
        auto* box = qobject_cast<ThumbnailBox*>(gLibraryThumbs.value(0).data());
        if (!box) {
            state.SkipWithError("the library has no box");
            return;
        }
        box->Expect(path);
        QImage thumbnail(98, 98, QImage::Format_RGB32);
        thumbnail.fill(Qt::gray);
        box->Show(thumbnail);
        gDialogBytes.clear();

        const BusyStretch stretch = WindowThreadBusy(
            [box, &pressed] {
                QElapsedTimer own;
                own.start();
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(box, &press);
                pressed = std::max(pressed, double(own.nsecsElapsed()) / 1e6);
            },
            [&] { return window.result() == QDialog::Accepted || said; });
        state.SetIterationTime(stretch.elapsed);
        busiest = std::max(busiest, stretch.longest);
        taken = taken && window.result() == QDialog::Accepted && !gDialogBytes.isEmpty();
        ModalResponderHook().Install({});
    }
    state.counters["busy_max_ms"] = busiest * 1e3;
    state.counters["press_ms"] = pressed;
    state.counters["taken"] = taken ? 1 : 0;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(LibraryPickInECard)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
