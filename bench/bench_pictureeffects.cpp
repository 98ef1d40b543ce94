// Each picture effect on a 1600 x 1200 JPEG photo: decode, the pixel pass and the PNG
// that the element keeps. On a 48 M pixel phone photo: the same work with the size of
// its PNG against Qt's own writer at zlib's level 1 (png_MB, qt_level1_MB), and a
// mirror (垂直镜像) and a grey effect (黑白效果) on the paper designer's card, from the
// command until its result is on the card and drawn (the iteration's time, target at
// most 1 s), with the window thread's longest busy stretch meanwhile (busy_ms). Run:
//   build/bin/bench_pictureeffects --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QRandomGenerator>

#include "busystretch.h"
#include "cameraphoto.h"
#include "cardsamples.h"
#include "document/elementlist.h"
#include "document/state.h"
#include "paper/designerwindow.h"
#include "paper/elementcommands.h"
#include "paper/pictureeffects.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "samplecard.h"

namespace {

// A photo-like picture: soft gradients, a few shapes and fine grain, so that neither
// the JPEG nor the PNG finds it unusually easy.
QByteArray PhotoJpeg()
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 1200);
    sky.setColorAt(0, QColor(90, 140, 210));
    sky.setColorAt(0.6, QColor(230, 220, 190));
    sky.setColorAt(1, QColor(70, 110, 60));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(7);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor::fromRgb(random.bounded(256), random.bounded(256), random.bounded(256), 120));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(random.bounded(1600), random.bounded(1200)), random.bounded(20, 200),
                      random.bounded(20, 200));
    }
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random.bounded(9)) - 4;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
    return ImageToBytes(image, "JPEG", 90);
}

void Effect(benchmark::State& state)
{
    static const QByteArray jpeg = PhotoJpeg();
    const auto effect = PictureEffect(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray png = ApplyPictureEffectToBytes(jpeg, effect);
        bytes = size_t(png.size());
        benchmark::DoNotOptimize(png.constData());
    }
    state.counters["png_kib"] = double(bytes) / 1024;
}
// 0 mirror top to bottom, 1 mirror left to right, 2 brighten, 3 darken, 4 grey.
BENCHMARK(Effect)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A phone photo of 48 M pixels under a sensor's noise (8000 x 6000, about 22 MB).
const QByteArray& PhonePhoto()
{
    static const QByteArray photo = SensorPhoto({8000, 6000}, 30);
    return photo;
}

// The effect's work on the pool alone: the photo decoded, the pass, the PNG written.
void EffectOn48MPhoto(benchmark::State& state)
{
    const auto effect = PictureEffect(state.range(0));
    PhonePhoto(); // made once, never timed
    QByteArray png;
    for (auto _ : state) {
        png = ApplyPictureEffectToBytes(PhonePhoto(), effect);
        if (png.isEmpty())
            state.SkipWithError("the effect made nothing");
    }
    state.counters["png_MB"] = double(png.size()) / (1024 * 1024);
    // Qt's writer at zlib's level 1, once, over the same pixels.
    const QByteArray qt = ImageToBytes(DecodePictureBytes(png), "PNG", 80);
    state.counters["qt_level1_MB"] = double(qt.size()) / (1024 * 1024);
}
BENCHMARK(EffectOn48MPhoto)->Arg(int(PictureEffect::FlipLeftRight))->Arg(int(PictureEffect::Grey))->Iterations(3)->Unit(benchmark::kMillisecond);

// The paper designer on a card holding the photo in a box of 400 x 300 at zoom 100,
// selected, its picture drawn.
struct PhotoCard {
    PhotoCard()
    {
        ResetProgramState();
        gCardSize = kCardSize90x55;
        gElements = {MakePictureElement({10, 10, 400, 300}, PhonePhoto())};
        window.StartWithCurrentCard();
        gZoomPercent = 100;
        window.LayOutCanvasAndRulers();
        window.show();
        WindowThreadBusy([] {}, [] { return !samplecard::PicturesPending(); });
        gSelectedElement = 1;
    }
    PaperDesignerWindow window;
};

// 垂直镜像 (1) or 黑白效果 (4) from the command until its result is on the card and drawn.
void EffectOnCard(benchmark::State& state)
{
    PhotoCard card;
    const bool mirror = state.range(0) == int(PictureEffect::FlipLeftRight);
    double busy = 0;
    for (auto _ : state) {
        // Each time on the photo itself (grey on grey would change nothing), drawn first.
        ElementAt(1).Data = PhonePhoto();
        RedrawSelectedElement(ElementAt(1));
        WindowThreadBusy([] {}, [] { return !samplecard::PicturesPending(); });
        // Landed once the element holds the effect's PNG, some 50 to 100 MB against the
        // photo's 22 (told by the size: comparing 22 MB every millisecond would keep
        // the window thread busy).
        const BusyStretch times = WindowThreadBusy(mirror ? FlipPictureLeftRight : ConvertPictureToGrey, [] {
            return ElementAt(1).Data.size() != PhonePhoto().size() && !samplecard::PicturesPending();
        });
        state.SetIterationTime(times.elapsed);
        busy = std::max(busy, times.longest);
        if (!times.done)
            state.SkipWithError("the effect did not land");
    }
    state.counters["busy_ms"] = busy * 1e3;
}
BENCHMARK(EffectOnCard)
    ->Arg(int(PictureEffect::FlipLeftRight))
    ->Arg(int(PictureEffect::Grey))
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
