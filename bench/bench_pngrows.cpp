// The PNG row reader under the one picture decoder, each picture decoded to a
// thumbnail of 200 x 150 (DecodePictureBytes, as every caller reaches it):
//   Declared     a 5600 x 5600 RGBA PNG of one colour (about 120 KB, 125 MB of rows)
//   Declared8    eight of them at once on the pool, as a card's pictures are decoded
//   Photo        a 12 M-pixel 8-bit RGB photo-like PNG (4000 x 3000, gradient and noise)
//   Hostile      the 437-byte PNG whose text chunk declares 0x25000025 bytes (refused)
//   QtScaled*    the same pictures through Qt's own scaled read, for comparison
//   LargePart    the 800 x 600 part at (1000, 2000) of a 16384 x 12288 8-bit RGB photo
//                (a gradient under sensor noise in every channel, Paeth-filtered, about
//                400 MB), as a card window's background part is decoded (aim 300 ms,
//                50 MB)
// peak_MB is how far the resident set rose above where it stood (VmHWM, reset first),
// heap_MB the most the decode held on the heap at once (every allocation counted),
// room_MB the decode budget's room it took.
// Run:
//   build/bin/bench_pngrows --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <memory>
#include <vector>
#include <zlib.h>

#include "cameraphoto.h"
#include "heapcount.h"
#include "platform/decodebudget.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "platform/pooltasks.h"
#include "residentmemory.h"
#include "samplecard.h"

namespace {

constexpr QSize kThumbnail(200, 150);

QByteArray DeclaredHuge(int seed)
{
    QImage image(5600, 5600, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(seed * 17 % 360, 140, 200, 180));
    return ImageToBytes(image, "PNG");
}

const QByteArray& Declared()
{
    static const QByteArray bytes = DeclaredHuge(1);
    return bytes;
}

// A camera photo: a gradient under fine noise.
const QByteArray& Photo()
{
    static const QByteArray bytes = samplecard::Photo(4000, 3000, "PNG");
    return bytes;
}

QByteArray Hostile()
{
    QFile file(QStringLiteral(CARD_TEST_FIXTURES "/hostile/png_text_after_idat_0x25000025.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- A photo of 200 M pixels as PNG, written in bands on every core (Qt's writer
// would take minutes): 8-bit RGB, each row Paeth-filtered, deflated by igzip's fastest
// level that fits its code to the data, each band its own IDAT chunk.

constexpr QSize kLargeSize(16384, 12288);
constexpr int kLargeBands = 32;

// The Paeth predictor, without a branch (noise makes every branch a guess).
inline int Paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

// Row y of the photo: diagonal gradients under noise of up to 12 levels in each
// channel on its own, as a camera sensor leaves it; each row its own noise.
void PhotoRow(int y, unsigned char* row)
{
    const int width = kLargeSize.width();
    Noise noise{(quint32(y) * 2654435761u) | 1u};
    for (int x = 0; x < width; ++x) {
        const int base[3] = {40 + (x + y) * 150 / (width + kLargeSize.height()), 60 + (y % 4096) * 120 / 4096,
                             200 - x * 140 / width};
        const quint32 n = noise.Next();
        for (int c = 0; c < 3; ++c)
            row[x * 3 + c] = uchar(std::clamp(base[c] + int((n >> (c * 8)) % 25) - 12, 0, 255));
    }
}

struct Band {
    QByteArray deflated; // raw deflate, ending on a byte, the last band with the final block
    uLong adler = 1;     // of the band's filtered rows
    qint64 length = 0;
};

Band DeflateBand(int first, int count, bool last)
{
    const size_t rowBytes = size_t(kLargeSize.width()) * 3;
    std::vector<unsigned char> above(rowBytes, 0), row(rowBytes), filtered(rowBytes + 1);
    if (first > 0)
        PhotoRow(first - 1, above.data()); // the row the first is filtered against
    Band band;
    band.length = qint64(rowBytes + 1) * count;
    band.deflated.resize(qsizetype(compressBound(uLong(band.length))) + 64);
    // Level 1: level 0's fixed code table makes noise larger than it was.
    auto stream = std::make_unique<isal_zstream>();
    isal_deflate_init(stream.get());
    std::vector<uint8_t> levelBuffer(ISAL_DEF_LVL1_DEFAULT);
    stream->level = 1;
    stream->level_buf = levelBuffer.data();
    stream->level_buf_size = uint32_t(levelBuffer.size());
    stream->next_out = reinterpret_cast<uint8_t*>(band.deflated.data());
    stream->avail_out = uint32_t(band.deflated.size());
    for (int y = first; y < first + count; ++y) {
        PhotoRow(y, row.data());
        filtered[0] = 4; // Paeth
        for (size_t i = 0; i < rowBytes; ++i) {
            const int left = i >= 3 ? row[i - 3] : 0, corner = i >= 3 ? above[i - 3] : 0;
            filtered[i + 1] = uchar(row[i] - Paeth(left, above[i], corner));
        }
        band.adler = adler32_z(band.adler, filtered.data(), filtered.size());
        stream->next_in = filtered.data();
        stream->avail_in = uint32_t(filtered.size());
        const bool ending = y + 1 == first + count;
        stream->end_of_stream = ending && last ? 1 : 0;
        stream->flush = ending && !last ? SYNC_FLUSH : NO_FLUSH;
        if (isal_deflate(stream.get()) != COMP_OK || stream->avail_in != 0)
            return {};
        row.swap(above);
    }
    band.deflated.resize(qsizetype(stream->total_out));
    return band;
}

void AppendChunk(QByteArray& png, const char* type, const QByteArray& body)
{
    char length[4];
    qToBigEndian(quint32(body.size()), length);
    png.append(length, 4);
    const qsizetype typed = png.size();
    png.append(type, 4);
    png.append(body);
    char crc[4];
    qToBigEndian(quint32(crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(png.constData() + typed),
                                         quint64(png.size() - typed))),
                 crc);
    png.append(crc, 4);
}

const QByteArray& LargePhoto()
{
    static const QByteArray bytes = [] {
        std::vector<Band> bands(kLargeBands);
        const int rows = kLargeSize.height() / kLargeBands;
        RunOnPool(kLargeBands, [&](int i) { bands[size_t(i)] = DeflateBand(i * rows, rows, i + 1 == kLargeBands); });
        QByteArray header(13, '\0');
        qToBigEndian(quint32(kLargeSize.width()), header.data());
        qToBigEndian(quint32(kLargeSize.height()), header.data() + 4);
        header[8] = 8; // bits
        header[9] = 2; // RGB
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        AppendChunk(png, "IHDR", header);
        uLong adler = 1;
        for (int i = 0; i < kLargeBands; ++i) {
            Band& band = bands[size_t(i)];
            if (band.deflated.isEmpty())
                return QByteArray();
            adler = adler32_combine(adler, band.adler, z_off_t(band.length));
            if (i == 0)
                band.deflated.prepend("\x78\x01", 2); // deflate, 32 KiB window, fastest level
            if (i + 1 == kLargeBands) {
                char check[4];
                qToBigEndian(quint32(adler), check);
                band.deflated.append(check, 4);
            }
            AppendChunk(png, "IDAT", band.deflated);
            band.deflated = QByteArray();
        }
        AppendChunk(png, "IEND", {});
        return png;
    }();
    return bytes;
}

// Times decode of bytes; expectNull for a picture that must be refused.
template <typename Decoding>
void Decode(benchmark::State& state, const QByteArray& bytes, bool expectNull, Decoding decode)
{
    double peak = 0, heap = 0, room = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double base = StatusMegabytes("VmRSS");
        const int64_t heapBase = heapcount::Live();
        ResetPeakMemory();
        heapcount::ResetPeak();
        TakePeakDecodeRoom();
        state.ResumeTiming();
        const QImage image = decode(bytes);
        if (image.isNull() != expectNull) {
            state.SkipWithError("the picture did not decode as expected");
            break;
        }
        peak = std::max(peak, StatusMegabytes("VmHWM") - base);
        heap = std::max(heap, double(heapcount::Peak() - heapBase) / (1024 * 1024));
        room = std::max(room, double(TakePeakDecodeRoom()) * 4 / (1024 * 1024));
    }
    state.counters["file_KB"] = double(bytes.size()) / 1024;
    state.counters["peak_MB"] = peak;
    state.counters["heap_MB"] = heap;
    state.counters["room_MB"] = room;
}

// Times the decode of bytes to the thumbnail.
void Decode(benchmark::State& state, const QByteArray& bytes, bool expectNull)
{
    Decode(state, bytes, expectNull,
           [](const QByteArray& b) { return DecodePictureBytes(b, kThumbnail, Qt::IgnoreAspectRatio); });
}

void DeclaredRows(benchmark::State& state)
{
    Decode(state, Declared(), false);
}

void PhotoRows(benchmark::State& state)
{
    Decode(state, Photo(), false);
}

void HostileRows(benchmark::State& state)
{
    const QByteArray bytes = Hostile();
    if (bytes.isEmpty()) {
        state.SkipWithError("the hostile fixture is missing");
        return;
    }
    Decode(state, bytes, true);
}

void LargePart(benchmark::State& state)
{
    const QByteArray& bytes = LargePhoto();
    if (bytes.isEmpty()) {
        state.SkipWithError("the photo was not written");
        return;
    }
    Decode(state, bytes, false, [](const QByteArray& b) { return DecodePicturePart(b, QRect(1000, 2000, 800, 600)); });
}

// Eight huge pictures at once on the pool, as an electronic card's pictures are.
void Declared8(benchmark::State& state)
{
    static const QList<QByteArray> pictures = [] {
        QList<QByteArray> list(8);
        RunOnPool(8, [&](int i) { list[i] = DeclaredHuge(i + 1); });
        return list;
    }();
    for (auto _ : state) {
        std::atomic<int> failed{0};
        RunOnPool(8, [&](int i) {
            if (DecodePictureBytes(pictures[i], kThumbnail, Qt::IgnoreAspectRatio).isNull())
                ++failed;
        });
        if (failed) {
            state.SkipWithError("a picture did not decode");
            break;
        }
    }
}

// Qt's own reader asked for the thumbnail (what the program did before).
void QtScaled(benchmark::State& state, const QByteArray& bytes)
{
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setScaledSize(kThumbnail);
        benchmark::DoNotOptimize(reader.read());
    }
}

void QtScaledDeclared(benchmark::State& state)
{
    QtScaled(state, Declared());
}

void QtScaledPhoto(benchmark::State& state)
{
    QtScaled(state, Photo());
}

} // namespace

BENCHMARK(DeclaredRows)->Unit(benchmark::kMillisecond);
BENCHMARK(Declared8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PhotoRows)->Unit(benchmark::kMillisecond);
BENCHMARK(HostileRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(LargePart)->Unit(benchmark::kMillisecond);
BENCHMARK(QtScaledDeclared)->Unit(benchmark::kMillisecond);
BENCHMARK(QtScaledPhoto)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QGuiApplication>(argc, argv);
}
