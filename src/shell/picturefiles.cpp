#include "shell/picturefiles.h"

#include <QPainter>

#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "shell/folderlisting.h"

void AppendFilesWithExtension(QString& folder, const QString& ext, QStringList& paths)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    for (const QString& name : ListFilesWithExtension(folder, ext))
        paths << folder + name;
}

QImage LoadPictureFile(const QString& path)
{
    bool ok = false;
    const QByteArray bytes = ReadWholeFile(path, &ok);
    return ok ? DecodePictureBytes(bytes) : QImage();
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
    const QImage picture = DecodePictureBytes(pictureBytes);
    if (picture.isNull())
        return QByteArray();
    return ImageToBytes(FlattenOnWhite(picture), "JPEG");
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
