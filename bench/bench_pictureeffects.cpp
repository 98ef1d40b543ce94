// Each picture effect on a 1600 x 1200 JPEG photo: decode, the pixel pass and the PNG
// that the element keeps. Run:
//   build/bin/bench_pictureeffects --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>

#include "paper/pictureeffects.h"
#include "platform/imagebytes.h"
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

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QGuiApplication>(argc, argv);
}
