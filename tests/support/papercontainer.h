#pragma once
// The plain paper-project container (a file's contents before the cipher), read the
// way the program reads a file that holds it: sealed, then opened. The tests and the
// fuzz targets feed containers they build or damage through it.
#include <QByteArray>
#include <QString>

#include "document/paperproject.h"
#include "platform/projectcipher.h"

inline bool ReadPaperProjectContainer(const QByteArray& containerBytes, ElementVector& elements, QString& cardSize)
{
    return ReadPaperProjectFile(EncipherProject(containerBytes, kPaperProjectAlgorithm), elements, cardSize);
}
