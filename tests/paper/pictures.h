#pragma once
// Picture files made in memory for the designer tests, and the picture source
// answered as a user's choice would answer it.
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "answers.h"
#include "document/picture.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "shell/state.h"

// A picture file of one colour.
inline QByteArray PictureBytes(QSize size, const QColor& colour, const char* format = "PNG")
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return ImageToBytes(image, format);
}

// A picture element of bytes placed at rect.
inline CardElement PictureElement(const QByteArray& bytes, const CardRect& rect, const QString& tag = {})
{
    CardElement e;
    BuildPictureElement(e, bytes, tag);
    e.Rect = rect;
    e.Opacity = 100;
    return e;
}

// Queues the picture source's answer: the chosen picture's bytes and, for a code
// picture, its element data.
inline void AnswerPictureSource(ScriptedAnswers& answers, const QByteArray& bytes, const QString& text = {})
{
    answers.HandleModal([bytes, text](QDialog& window) {
        EXPECT_EQ(window.objectName(), QStringLiteral("PictureSourceDialog"));
        gDialogBytes = bytes;
        gDialogText = text;
        window.accept();
        return window.result();
    });
}

// A stand-in for the drawing child in folder: a shell script with the given body.
inline QString StandInChild(const QTemporaryDir& folder, const QByteArray& body)
{
    const QString path = folder.filePath(QStringLiteral("child.sh"));
    EXPECT_TRUE(WriteFileAtomically(path, "#!/bin/sh\n" + body + "\n"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}
