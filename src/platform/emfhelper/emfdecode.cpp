// The EMF picture decoder, run as a child of the program: the bytes of one EMF
// file come in on standard input, the picture goes out on standard output as a PNG.
// It exits with a non-zero status, writing nothing, when the bytes do not decode.
// The converter it drives is not safe on damaged files, which is why it runs here,
// under the limits the program sets, and never inside the program itself.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

extern "C" {
#include <emf2svg.h>
}

#include "emflimits.h"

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
    QSvgRenderer renderer(svgText);
    if (!renderer.isValid())
        return {};
    const QSize size = renderer.defaultSize();
    if (size.isEmpty() || size.width() > kMaxEmfSide || size.height() > kMaxEmfSide)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool WriteAll(const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(STDOUT_FILENO, bytes.constData() + written, size_t(bytes.size() - written));
        if (put <= 0)
            return false;
        written += put;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing text needs the font machinery of a GUI application, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QByteArray bytes;
    if (!ReadInput(bytes))
        return 2;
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
