#include "shell/picturefiles.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>

#include "platform/files.h"
#include "platform/imagebytes.h"
#include "shell/folderlisting.h"

extern "C" {
#include <emf2svg.h>
}

namespace {

bool LooksLikeEmf(const QByteArray& bytes)
{
    // EMR_HEADER record type 1 and the " EMF" signature at offset 40.
    return bytes.size() >= 88 && bytes.at(0) == 1 && bytes.at(1) == 0 && bytes.at(2) == 0 &&
           bytes.at(3) == 0 && bytes.mid(40, 4) == QByteArray(" EMF", 4);
}

QImage RenderEmf(const QByteArray& bytes)
{
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("svg");
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    char* svg = nullptr;
    size_t svgLength = 0;
    QByteArray contents = bytes; // the converter wants a writable buffer
    const int ok = emf2svg(contents.data(), size_t(contents.size()), &svg, &svgLength, &options);
    QByteArray svgText;
    if (svg) {
        svgText = QByteArray(svg, qsizetype(svgLength));
        std::free(svg);
    }
    if (!ok || svgText.isEmpty())
        return QImage();
    QSvgRenderer renderer(svgText);
    if (!renderer.isValid())
        return QImage();
    QSize size = renderer.defaultSize();
    if (size.isEmpty() || size.width() > 8000 || size.height() > 8000)
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

} // namespace

void AppendFilesWithExtension(QString& folder, const QString& ext, QStringList& paths)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    for (const QString& name : ListFilesWithExtension(folder, ext))
        paths << folder + name;
}

QImage DecodePicture(const QByteArray& bytes)
{
    QImage image = LooksLikeEmf(bytes) ? RenderEmf(bytes) : ImageFromBytes(bytes);
    if (image.isNull())
        return image;
    // Palette and 16-bit pictures are drawn like any other once they are 32-bit.
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage LoadPictureFile(const QString& path)
{
    bool ok = false;
    const QByteArray bytes = ReadWholeFile(path, &ok);
    return ok ? DecodePicture(bytes) : QImage();
}

QImage MakeThumbnailImage(const QString& path, int size)
{
    const QImage picture = LoadPictureFile(path);
    if (picture.isNull())
        return picture;
    QImage thumb(size, size, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    const QImage scaled = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&thumb);
    p.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return thumb;
}

QByteArray JpegOnWhite(const QByteArray& pictureBytes)
{
    const QImage picture = DecodePicture(pictureBytes);
    if (picture.isNull())
        return QByteArray();
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
    p.end();
    return ImageToBytes(flat, "JPEG");
}

void ConvertToJpegOnWhite(const QString& source, const QString& target)
{
    bool ok = false;
    const QByteArray jpeg = JpegOnWhite(ReadWholeFile(source, &ok));
    if (ok && !jpeg.isEmpty())
        WriteFileAtomically(target, jpeg);
}

PageStep NextPageStep(int32_t fileCount, int32_t pageSize, int32_t position, int32_t pageStart)
{
    if (position >= fileCount)
        return {false, pageStart, position};
    return {true, position, std::min(position + pageSize, fileCount)};
}

PageStep PreviousPageStep(int32_t fileCount, int32_t pageSize, int32_t position, int32_t pageStart)
{
    if (pageStart - pageSize < 0)
        return {false, pageStart, position};
    const int32_t start = pageStart - pageSize;
    return {true, start, std::min(start + pageSize, fileCount)};
}
