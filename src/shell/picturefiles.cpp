/*
 * Reads the pictures a user picks under the picture size limit, reporting refusals in a message
 * box, and turns them into thumbnails and JPEG bytes on a white ground. Thumbnails are decoded at
 * their box size, conversions at the largest size the budget allows. It also lists files of one
 * extension as full paths and steps a paged file list.
 */
#include "shell/picturefiles.h"

#include <QDir>
#include <QPainter>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/largestdecode.h"
#include "platform/picturedecoder.h"
#include "shell/folderlisting.h"

// Adds a trailing slash to the caller's own folder string, so "pics" with "a.jpg" yields
// "pics/a.jpg" and leaves folder as "pics/".
void AppendFilesWithExtension(QString& folder, const QString& ext, QStringList& paths)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    for (const QString& name : ListFilesWithExtension(folder, ext))
        paths << folder + name;
}

namespace {

// None, OtherKind and Unreadable share the general "cannot read" text.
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
        SayPickedFileRefused(path, read.refusal, parent);
    return std::move(read.bytes);
}

void SayPickedFileRefused(const QString& path, ReadRefusal refusal, QWidget* parent)
{
    ShowMessage(RefusalText(refusal) + QStringLiteral("\r\n") + QDir::toNativeSeparators(path), QStringLiteral("错误"),
                parent);
}

bool HeaderReadsAsPicture(const QByteArray& bytes)
{
    // Asks for the decoded size with no box; a non-empty size means the bytes read as a picture.
    return !DecodedPictureSize(bytes, QSize(), Qt::KeepAspectRatio).isEmpty();
}

PickedFile ReadPickedFile(const QString& path)
{
    PickedFile read{ReadUserFile(path, kPictureFileLimit)};
    read.header = read.file.ok() && HeaderReadsAsPicture(read.file.bytes);
    return read;
}

void SayPictureUnreadable(QWidget* parent)
{
    ShowMessage(QStringLiteral("无法读取这张图片，请换一张图片。"), QStringLiteral("提示"), parent);
}

// A null image when the file can't be read or decoded; otherwise a size-by-size white square with
// the picture centred.
QImage MakeThumbnailImage(const QString& path, int size)
{
    const FileBytes read = ReadUserFile(path, kPictureFileLimit);
    if (!read.ok())
        return QImage();
    // Decoded at the box's size (a JPEG at 1/2, 1/4 or 1/8 of its own), never whole.
    const QSize box(size, size);
    const QImage picture = DecodePictureBytes(read.bytes, box, Qt::KeepAspectRatio);
    if (picture.isNull())
        return picture;
    QImage thumb(box, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    // A picture smaller than the box is drawn as large as it fits, like a larger one.
    const QImage scaled = picture.size() == picture.size().scaled(box, Qt::KeepAspectRatio)
                              ? picture
                              : picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&thumb);
    p.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return thumb;
}

QByteArray JpegOnWhite(const QByteArray& pictureBytes)
{
    // A JPEG has nothing to flatten: handed on as it is, never encoded a second time.
    if (ImageHeaderSize(pictureBytes, "jpeg").isValid() && HeaderReadsAsPicture(pictureBytes))
        return pictureBytes;
    // Anything else is decoded at the largest size the budget allows; a failed decode gives empty
    // bytes.
    QImage picture = DecodeLargestWithinBudget(pictureBytes);
    if (picture.isNull())
        return QByteArray();
    // Flattened where it lies: a picture as large as the budget holds is not copied.
    if (picture.hasAlphaChannel()) {
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        // DestinationOver puts white behind the existing pixels, so transparent areas turn white
        // and opaque ones stay.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(picture.rect(), Qt::white);
    }
    picture.convertTo(QImage::Format_RGB32);
    return ImageToBytes(picture, "JPEG");
}

void ConvertToJpegOnWhite(const QString& source, const QString& target)
{
    const FileBytes read = ReadUserFile(source, kPictureFileLimit);
    // A failed read or conversion writes nothing, leaves target as it was and reports nothing.
    const QByteArray jpeg = read.ok() ? JpegOnWhite(read.bytes) : QByteArray();
    if (!jpeg.isEmpty())
        WriteFileAtomically(target, jpeg);
}

// A page runs from pageStart up to position. At the end nothing moves; otherwise the next page
// starts at position: 25 files in pages of 10 from position 20 give 20..25.
PageStep NextPageStep(int32_t fileCount, int32_t pageSize, int32_t position, int32_t pageStart)
{
    if (position >= fileCount)
        return {false, pageStart, position};
    return {true, position, std::min(position + pageSize, fileCount)};
}

PageStep PreviousPageStep(int32_t fileCount, int32_t pageSize, int32_t position, int32_t pageStart)
{
    // Going back needs a whole page before pageStart: from 10 with pages of 10 it moves to 0..10,
    // from 5 it stays.
    if (pageStart - pageSize < 0)
        return {false, pageStart, position};
    const int32_t start = pageStart - pageSize;
    return {true, start, std::min(start + pageSize, fileCount)};
}
