/*
 * Finds face-set folders below a root, reads a numbered face file from a set, and renders a face
 * by writing a title over the decoded picture.
 */
#include "ecard/designer/facesets.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include "platform/files.h"
#include "platform/picturedecoder.h"

namespace {

constexpr int kDeepestSet = 8;

void CollectBelow(const QString& folder, int depth, QStringList& sets)
{
    // The root's children are depth 1, so folders up to eight levels below the root are collected.
    if (depth > kDeepestSet)
        return;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(QLatin1Char('.')) || entry.isSymLink())
            continue;
        const QString path = entry.absoluteFilePath() + QLatin1Char('/');
        // Appended before recursing, so each folder comes before its own sub-folders.
        sets << path;
        CollectBelow(path, depth + 1, sets);
    }
}

} // namespace

QString DefaultFaceSetRoot()
{
    return ProgramPath(QStringLiteral("button_pic"));
}

QStringList FaceSetFolders(const QString& root)
{
    QStringList sets;
    CollectBelow(root, 1, sets);
    return sets;
}

QByteArray ReadFaceFile(const QString& folder, int face)
{
    // Face 2 reads 2.gif in the folder, at most kPictureFileLimit bytes.
    return ReadUserFile(QDir(folder).filePath(QStringLiteral("%1.gif").arg(face)), kPictureFileLimit).bytes;
}

QImage RenderFaceImage(const QByteArray& face, const FaceTitle& title)
{
    const QImage picture = DecodePictureBytes(face);
    if (picture.isNull())
        return {};
    QImage board(picture.size(), QImage::Format_RGB32);
    // Transparent picture pixels come out magenta on the opaque board.
    board.fill(QColor(255, 0, 255));
    QPainter p(&board);
    p.drawImage(0, 0, picture);
    p.setFont(title.font);
    p.setPen(title.colour);
    const QFontMetrics metrics(title.font, &board);
    const int x = (board.width() - metrics.horizontalAdvance(title.text)) / 2;
    const int y = (board.height() - metrics.height()) / 2;
    // Example: on an 86 by 67 board, text 40 wide and 16 high with ascent 13 gives x 23, top 25
    // and baseline 38.
    p.drawText(QPoint(x, y + metrics.ascent()), title.text);
    return board;
}
