#pragma once
// Graphic-button face sets: folders below button_pic beside the executable, each
// holding 1.gif (normal), 2.gif (hot) and 3.gif (pressed) drawn on magenta. A face is
// rendered by drawing the title, centred, over the picture.
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

// button_pic beside the executable.
QString DefaultFaceSetRoot();
// Every folder below root at any depth up to 8, each ending in "/": a folder before
// its sub-folders, siblings by name ignoring case; names starting with "." and links
// are skipped. The root itself is no set.
QStringList FaceSetFolders(const QString& root);
// The three face files of a set; a missing file gives empty bytes.
QByteArray ReadFaceFile(const QString& folder, int face);

struct FaceTitle {
    QString text;
    QFont font;
    QColor colour;
};
// The face picture with the title written in the middle; magenta stays magenta. An
// empty picture for bytes that are no picture.
QImage RenderFaceImage(const QByteArray& face, const FaceTitle& title);
