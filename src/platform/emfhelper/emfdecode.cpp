// The drawing decoder, run as a child of the program. Without arguments the bytes of
// one EMF file come in on standard input and the picture goes out on standard output
// as a PNG. With "--svg WIDTH HEIGHT" the bytes of an SVG file come in and the drawing,
// stretched to that size, goes out as its raw pixels: WIDTH x HEIGHT premultiplied
// ARGB32 values (as QImage holds them), row after row. It exits with a non-zero
// status, writing nothing, when the bytes do not decode. The converter it drives is
// not safe on damaged files, which is why it runs here, under the limits the program
// sets, and never inside the program itself; an SVG is drawn here too, so that Qt's
// painter may hand its fills to this process's own thread pool, which nothing else
// waits on. Qt's SVG renderer is only ever given a document rewritten to its own bytes
// (svgownbytes.h): it opens no file, device or address a drawing names.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
#include <emf2svg.h>
}

#include "emflimits.h"
#include "svgownbytes.h"

namespace {

// Reads standard input whole; false when it holds more than the input cap.
bool ReadInput(QByteArray& bytes)
{
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (bytes.size() + got > kEmfInputLimit)
            return false;
        bytes.append(chunk, qsizetype(got));
    }
}

// A transparent premultiplied picture of that size whose pixels are mapped on their
// own and asked for in huge pages, so that painting a large drawing does not fault
// them in page by page: two rectangles drawn at 12000 x 12000 took 4.2-5.9 s of
// processor time with ordinary pages, 0.7-1.6 s in huge pages. They come zeroed,
// which is transparent. Null when they cannot be mapped.
QImage MappedPicture(QSize size)
{
    struct Mapping {
        void* block;
        size_t length;
    };
    const size_t length = size_t(size.width()) * size_t(size.height()) * 4;
    void* block = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return {};
    ::madvise(block, length, MADV_HUGEPAGE);
    return QImage(
        static_cast<uchar*>(block), size.width(), size.height(), qsizetype(size.width()) * 4,
        QImage::Format_ARGB32_Premultiplied,
        [](void* info) {
            const Mapping* mapping = static_cast<Mapping*>(info);
            ::munmap(mapping->block, mapping->length);
            delete mapping;
        },
        new Mapping{block, length});
}

// What the renderer draws stretched to size on a transparent picture, premultiplied;
// null when it did not read or the size is not one a picture can have.
QImage Drawn(QSvgRenderer& renderer, QSize size)
{
    if (!renderer.isValid() || size.isEmpty() || size.width() > kMaxDrawnSide || size.height() > kMaxDrawnSide)
        return {};
    QImage image = MappedPicture(size);
    if (image.isNull())
        return {};
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

QImage RenderEmf(QByteArray& bytes)
{
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("svg");
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    char* svg = nullptr;
    size_t svgLength = 0;
    const int ok = emf2svg(bytes.data(), size_t(bytes.size()), &svg, &svgLength, &options);
    QByteArray svgText;
    if (svg) {
        svgText = QByteArray(svg, qsizetype(svgLength));
        std::free(svg);
    }
    if (!ok || svgText.isEmpty())
        return {};
    QSvgRenderer renderer(SvgWithOwnBytesOnly(svgText));
    const QSize size = renderer.defaultSize();
    if (size.width() > kMaxEmfSide || size.height() > kMaxEmfSide)
        return {};
    return Drawn(renderer, size).convertToFormat(QImage::Format_ARGB32);
}

// The SVG drawn stretched to size from its own bytes alone; null when it does not
// read or the size is not one a picture can have.
QImage DrawSvg(const QByteArray& bytes, QSize size)
{
    QSvgRenderer renderer(SvgWithOwnBytesOnly(bytes));
    return Drawn(renderer, size);
}

bool WriteAll(const char* data, qint64 length)
{
    qint64 written = 0;
    while (written < length) {
        const ssize_t put = ::write(STDOUT_FILENO, data + written, size_t(length - written));
        if (put <= 0)
            return false;
        written += put;
    }
    return true;
}

bool WriteAll(const QByteArray& bytes)
{
    return WriteAll(bytes.constData(), bytes.size());
}

// The rows of a 32-bit picture, without the padding a row may have.
bool WritePixels(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        if (!WriteAll(reinterpret_cast<const char*>(image.constScanLine(y)), qint64(image.width()) * 4))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing text needs the font machinery of a GUI application, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Qt's painter and picture conversions split large work into pieces for the
    // global thread pool and wait for them. Run in parallel, the pieces cost far more
    // processor time than in turn, and how much more depends on how many cores the
    // machine has free: 2.5-6.4 s for a drawing of gradients at 4000 x 4000 that takes
    // 1.6-1.9 s on one pool thread, no slower on the clock. The child is limited by its
    // processor time, so the pieces run in turn on one thread.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QByteArray bytes;
    if (!ReadInput(bytes))
        return 2;
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--svg")) {
        const QImage drawn = DrawSvg(bytes, QSize(arguments.at(2).toInt(), arguments.at(3).toInt()));
        if (drawn.isNull())
            return 1;
        return WritePixels(drawn) ? 0 : 1;
    }
    const QImage image = RenderEmf(bytes);
    if (image.isNull())
        return 1;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return 1;
    return WriteAll(png) ? 0 : 1;
}
