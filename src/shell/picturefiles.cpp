#include "shell/picturefiles.h"

#include <QDir>
#include <QPainter>

#include "platform/dialogs.h"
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

namespace {

QString RefusalText(ReadRefusal refusal)
{
    switch (refusal) {
        case ReadRefusal::Missing: return QStringLiteral("文件不存在:");
        case ReadRefusal::NotRegular: return QStringLiteral("不是普通文件,无法读取:");
        case ReadRefusal::TooLarge: return QStringLiteral("文件太大,无法读取:");
        case ReadRefusal::None:
        case ReadRefusal::OtherKind: // pictures are read without a start to look for
        case ReadRefusal::Unreadable: break;
    }
    return QStringLiteral("文件无法读取:");
}

} // namespace

QByteArray ReadPickedPicture(const QString& path, QWidget* parent, bool* ok)
{
    FileBytes read = ReadUserFile(path, kPictureFileLimit);
    *ok = read.ok();
    if (!read.ok())
        ShowMessage(RefusalText(read.refusal) + QStringLiteral("\r\n") + QDir::toNativeSeparators(path),
                    QStringLiteral("错误"), parent);
    return std::move(read.bytes);
}

QImage LoadPictureFile(const QString& path)
{
    FileBytes read = ReadUserFile(path, kPictureFileLimit);
    return read.ok() ? DecodePictureBytes(read.bytes) : QImage();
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
    const FileBytes read = ReadUserFile(source, kPictureFileLimit);
    const QByteArray jpeg = read.ok() ? JpegOnWhite(read.bytes) : QByteArray();
    if (!jpeg.isEmpty())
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
