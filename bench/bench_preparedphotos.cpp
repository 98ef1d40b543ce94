// A phone photo (4000 x 3000 JPEG of noise, about 1.4 MB) with opacity and rotation.
// Run:
//   build/bin/bench_preparedphotos --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// PreparePhoto: one prepared picture made on this thread: 0 opacity 60, 1 rotation
// 30, 2 both; for a box of 200 x 150 (second argument 0), 900 x 675 (1) or one
// without area (2: the picture's whole size, as cards saved before hold).
// LargePhoto: a 48 M-pixel (8000 x 6000) or 108 M-pixel (12000 x 9000) JPEG faded to
// 50 (second argument 0) or turned by 15 degrees (1), prepared for a box of 400 x 300;
// skipped when the photo does not decode.
// SixPhotoCard: a card of six such phone photos in boxes of 200 x 150, four plain,
// one faded to 50 and one turned by 15, written as a project file: the time is the
// writing; file_MB against photos_MB (over_MB: what the file holds beyond the photos).
// SliderDrag: the photo in the designer at zoom 100; 20 steps of the picture page's
// opacity (0) or rotation (1) slider, each a short drag of the handle let go 30 ms
// after the one before, as a hand does. step_ms: the longest a step kept the window
// thread busy (mean of steps in step_mean_ms); shown_ms: from the last step's release
// until the new picture is on the canvas; made: prepared pictures finished for the 20
// steps; last_ok: 1 when the saved prepared picture is that of the last value.
// NewLook: a photo of realistic detail (sensor noise; 8000 x 6000 of about 21 MB or
// 12000 x 9000 of about 15 MB, quality 90) in the box it is inserted in (900 x 675),
// selected; after no wait, half a second or a second (a hand reaching the panel's
// slider), the opacity or rotation slider is dragged and let go: the time is from the
// release until the new look is drawn (an error when the new prepared picture does
// not land).
// ahead_ms: from the selection until the photo's decode made ahead was ready (at most
// the wait).
// MoveResize: the faded photo moved (0) or resized (1) by typing a value into the left
// or width box, three keystrokes (three commits) an iteration; made counts the prepared
// pictures made for those edits (none is needed), same_bytes is 1 when the photo
// still holds the very prepared picture it had.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "../tests/platform/smoothphotos.h"
#include "document/paperproject.h"
#include "document/preparedpictures.h"
#include "paper/designerwindow.h"
#include "platform/imagebytes.h"
#include "samplecard.h"

namespace {

const QByteArray& PhonePhoto()
{
    static const QByteArray photo = samplecard::Photo(4000, 3000, "JPEG", 32);
    return photo;
}

void PreparePhoto(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const int opacity = kind == 1 ? 100 : 60;
    const int rotation = kind == 0 ? 0 : 30;
    const QSize boxes[] = {{200, 150}, {900, 675}, {0, 0}};
    const QSize box = boxes[state.range(1)];
    const QByteArray& photo = PhonePhoto(); // made before the timing
    qint64 bytes = 0;
    QSize size;
    for (auto _ : state) {
        const QByteArray prepared = PreparePictureBytes(photo, opacity, rotation, box);
        bytes = prepared.size();
        benchmark::DoNotOptimize(prepared.constData());
        state.PauseTiming();
        size = ImageHeaderSize(prepared);
        state.ResumeTiming();
    }
    state.counters["png_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["photo_MB"] = double(PhonePhoto().size()) / (1024.0 * 1024.0);
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}
BENCHMARK(PreparePhoto)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// A photo of w x h made from a small photo-like picture scaled up (quick to make),
// as JPEG; kept for the run.
const QByteArray& LargePhoto(int w, int h)
{
    static std::map<int, QByteArray> made;
    QByteArray& photo = made[w];
    if (photo.isEmpty()) {
        const QImage small = ImageFromOwnBytes(samplecard::Photo(w / 10, h / 10, "PNG", 32));
        photo = ImageToBytes(small.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation), "JPEG");
    }
    return photo;
}

void PrepareLargePhoto(benchmark::State& state)
{
    const bool turned = state.range(1) == 1;
    const QByteArray& photo = state.range(0) == 48 ? LargePhoto(8000, 6000) : LargePhoto(12000, 9000);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray prepared = PreparePictureBytes(photo, turned ? 100 : 50, turned ? 15 : 0, {400, 300});
        bytes = prepared.size();
        if (prepared.isEmpty()) {
            state.SkipWithError("the photo did not decode");
            return;
        }
    }
    state.counters["png_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["photo_MB"] = double(photo.size()) / (1024.0 * 1024.0);
}
BENCHMARK(PrepareLargePhoto)->ArgsProduct({{48, 108}, {0, 1}})->Unit(benchmark::kMillisecond);

void SixPhotoCard(benchmark::State& state)
{
    ResetProgramState();
    ElementVector card;
    qint64 photos = 0;
    for (int i = 0; i < 6; ++i) {
        CardElement e;
        const QByteArray photo = samplecard::NumberedPhoto(PhonePhoto(), i);
        BuildPictureElement(e, photo, QString(), QSize(200, 150));
        e.Rect = {20 + (i % 3) * 215, 20 + (i / 3) * 160, 200, 150};
        e.Opacity = i == 4 ? 50 : 100;
        e.Rotation = i == 5 ? 15 : 0;
        e.ProcessedPicture = PreparePicture(e);
        photos += photo.size();
        card.push_back(e);
    }
    qint64 file = 0;
    for (auto _ : state)
        file = BuildPaperProjectFile(card, kCardSize90x55, {}).size();
    const double megabyte = 1024.0 * 1024.0;
    state.counters["file_MB"] = double(file) / megabyte;
    state.counters["photos_MB"] = double(photos) / megabyte;
    state.counters["over_MB"] = double(file - photos) / megabyte;
}
BENCHMARK(SixPhotoCard)->Unit(benchmark::kMillisecond);

// The designer at zoom 100 on a card holding the photo (the phone photo unless
// given) in a box (400 x 300 at 100, 100 unless given), the photo selected and shown
// in the panel.
std::unique_ptr<PaperDesignerWindow> OpenOnPhoto(int opacity, const QByteArray& bytes = PhonePhoto(),
                                                 const CardRect& box = {100, 100, 400, 300})
{
    ResetProgramState();
    gCardSize = kCardSize90x55;
    CardElement photo;
    BuildPictureElement(photo, bytes, QString(), QSize(box.Width, box.Height));
    photo.Rect = box;
    photo.Opacity = opacity;
    photo.ProcessedPicture = PreparePicture(photo);
    gElements = {photo};
    auto window = std::make_unique<PaperDesignerWindow>();
    window->StartWithCurrentCard();
    window->show();
    gZoomPercent = 100;
    window->LayOutCanvasAndRulers();
    gElementList.SetSelectedElement(1, ElementAt(1));
    gLastSelectionRect = ElementAt(1).Rect;
    window->LoadSelectionIntoPanel();
    return window;
}

void SendMouse(QSlider* slider, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, slider->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &event);
}

// The middle of the slider's handle, where a hand takes it.
QPoint HandleMiddle(QSlider* slider)
{
    const int length = slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider);
    const int x = QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), slider->value(),
                                                  slider->width() - length);
    return {x + length / 2, slider->height() / 2};
}

// One step: the handle taken, moved by pixels and let go. Returns the time the
// release (the commit) kept this thread.
double DragStep(QSlider* slider, int pixels)
{
    const QPoint from = HandleMiddle(slider);
    SendMouse(slider, QEvent::MouseButtonPress, from);
    SendMouse(slider, QEvent::MouseMove, from + QPoint(pixels / 2, 0));
    SendMouse(slider, QEvent::MouseMove, from + QPoint(pixels, 0));
    QElapsedTimer clock;
    clock.start();
    SendMouse(slider, QEvent::MouseButtonRelease, from + QPoint(pixels, 0));
    return double(clock.nsecsElapsed()) / 1e6;
}

// The mean difference over every channel (alpha included, premultiplied) of two
// pictures of one size; 255 when their sizes differ.
double MeanDifference(const QByteArray& a, const QByteArray& b)
{
    const QImage x = ImageFromOwnBytes(a).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = ImageFromOwnBytes(b).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (x.size() != y.size() || x.isNull())
        return 255;
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 4; ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    return double(sum) / (4.0 * x.width() * x.height());
}

void SliderDrag(benchmark::State& state)
{
    const bool rotation = state.range(0) == 1;
    const std::unique_ptr<PaperDesignerWindow> window = OpenOnPhoto(100);
    auto* slider = window->findChild<QSlider*>(QString::fromUtf8(rotation ? "滑块条2" : "滑块条1"));
    const int step = rotation ? 3 : -3; // pixels: the rotation rises, the opacity falls
    double longest = 0, sum = 0, shown = 0, made = 0;
    int steps = 0, lastOk = 1;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Every drag starts from the plain photo.
            const QSignalBlocker block(slider);
            slider->setValue(rotation ? 0 : 100);
        }
        (rotation ? ElementAt(1).Rotation : ElementAt(1).Opacity) = slider->value();
        ElementAt(1).ProcessedPicture.clear();
        const int madeBefore = PreparedPicturesMade();
        state.ResumeTiming();
        for (int i = 0; i < 20; ++i) {
            const double ms = DragStep(slider, step);
            longest = std::max(longest, ms);
            sum += ms;
            ++steps;
            if (i < 19)
                QTest::qWait(30);
        }
        QElapsedTimer clock;
        clock.start();
        if (!QTest::qWaitFor([] { return !PreparedPicturesPending(); }, 60000))
            lastOk = 0;
        shown += double(clock.nsecsElapsed()) / 1e6;
        made += PreparedPicturesMade() - madeBefore;
        const CardElement& photo = ElementAt(1);
        const int value = rotation ? photo.Rotation : photo.Opacity;
        // The turned picture made on a pool thread starts from the picture decoded
        // for the slider's first step, scaled to what this turn needs, and Qt spreads
        // a large paint over the pool off it: the picture of the last value has that
        // value's canvas and nearly its pixels.
        const QByteArray fresh = PreparePicture(photo);
        if (value != slider->value() || ImageHeaderSize(photo.ProcessedPicture) != ImageHeaderSize(fresh) ||
            MeanDifference(photo.ProcessedPicture, fresh) > 2.0)
            lastOk = 0;
    }
    const double runs = double(state.iterations());
    state.counters["step_ms"] = longest;
    state.counters["step_mean_ms"] = steps ? sum / steps : 0;
    state.counters["shown_ms"] = shown / runs;
    state.counters["made"] = made / runs;
    state.counters["last_ok"] = lastOk;
}
BENCHMARK(SliderDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// A photo of realistic detail, made once per run: 8000 x 6000 under a sensor's heavy
// noise (about 21 MB) or 12000 x 9000 under light noise (about 15 MB), quality 90.
const QByteArray& DetailedPhoto(int megapixels)
{
    static std::map<int, QByteArray> made;
    QByteArray& photo = made[megapixels];
    if (photo.isEmpty())
        photo = megapixels == 48 ? cardtest::SensorJpeg({8000, 6000}, 32) : cardtest::SensorJpeg({12000, 9000}, 4);
    return photo;
}

void NewLook(benchmark::State& state)
{
    const bool turn = state.range(1) == 1;
    const int reach = int(state.range(2));
    const QByteArray& photo = DetailedPhoto(int(state.range(0)));
    bool ok = true;
    double ahead = 0;
    for (auto _ : state) {
        const std::unique_ptr<PaperDesignerWindow> window = OpenOnPhoto(100, photo, {0, 0, 900, 675});
        if (reach > 0) {
            QElapsedTimer selected;
            selected.start();
            const bool ready = QTest::qWaitFor([] { return !DecodingAhead(); }, reach);
            ahead = std::max(ahead, ready ? double(selected.elapsed()) : double(reach));
            QTest::qWait(int(std::max<qint64>(0, reach - selected.elapsed())));
        }
        auto* slider = window->findChild<QSlider*>(QString::fromUtf8(turn ? "滑块条2" : "滑块条1"));
        QElapsedTimer clock;
        clock.start();
        DragStep(slider, turn ? 12 : -12);
        ok = QTest::qWaitFor([] { return !PreparedPicturesPending(); }, 60000) && ok;
        QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        const CardElement& e = ElementAt(1);
        ok = ok && !e.ProcessedPicture.isEmpty() && (turn ? e.Rotation != 0 : e.Opacity != 100);
    }
    state.counters["photo_MB"] = double(photo.size()) / (1024.0 * 1024.0);
    if (reach > 0)
        state.counters["ahead_ms"] = ahead;
    if (!ok)
        state.SkipWithError("the new prepared picture did not land");
}
// The new look of a photo of realistic detail in the box it is inserted in (900 x 675)
// after a fade (second argument 0) or a turn (1), from the slider's release until it
// is drawn: 48 or 108 M pixels, released at once after the photo was selected (third
// argument 0), half a second or a second after, as a hand reaches the panel's slider.
BENCHMARK(NewLook)
    ->ArgsProduct({{48, 108}, {0, 1}, {0, 500, 1000}})
    ->ArgNames({"Mpx", "turn", "reach_ms"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void MoveResize(benchmark::State& state)
{
    const bool resize = state.range(0) == 1;
    const std::unique_ptr<PaperDesignerWindow> window = OpenOnPhoto(60);
    auto* box = window->findChild<QLineEdit*>(QString::fromUtf8(resize ? "编辑框2" : "编辑框3"));
    const int madeBefore = PreparedPicturesMade();
    const QByteArray prepared = ElementAt(1).ProcessedPicture;
    bool other = false;
    for (auto _ : state) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, resize ? (other ? QStringLiteral("400") : QStringLiteral("360"))
                                     : (other ? QStringLiteral("100") : QStringLiteral("140")));
        other = !other;
    }
    QCoreApplication::processEvents();
    state.counters["made"] = PreparedPicturesMade() - madeBefore;
    state.counters["same_bytes"] = ElementAt(1).ProcessedPicture.constData() == prepared.constData() ? 1 : 0;
}
// 0 moved (left box), 1 resized (width box).
BENCHMARK(MoveResize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
