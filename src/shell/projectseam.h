#pragma once
// What the start-up windows need of the project files: the preview picture a paper
// project carries and the card it holds. Deciphering happens in memory; nothing
// deciphered is written to disk. A damaged or foreign file yields no preview and no
// project, never a crash.
#include <QImage>
#include <QString>

#include "document/element.h"

// Cipher algorithm numbers of the two project kinds.
constexpr int kPaperProjectAlgorithm = 1;
constexpr int kECardProjectAlgorithm = 2;

// The preview picture of the project file at path deciphered with algorithm; a null
// image when the file has none or is not a project of that kind.
QImage ProjectPreviewPicture(const QString& path, int algorithm);

struct PaperProjectContent {
    ElementVector elements;
    QString cardSize;
};
// Reads the paper project at path; false when it is not a readable paper project.
bool ReadPaperProject(const QString& path, PaperProjectContent* content);
