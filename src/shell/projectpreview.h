#pragma once
// The preview picture a paper project file carries, read for the pickers and the
// template list. The file is deciphered in memory; nothing deciphered is written to
// disk, and a damaged or foreign file simply has no preview.
#include <QImage>
#include <QString>

// The preview of the project file at path deciphered under algorithm (1 paper,
// 2 electronic), decoded no larger than it is shown (within shown, keeping its
// proportions; an invalid size keeps its own); a null image when there is none.
QImage ProjectPreviewPicture(const QString& path, int algorithm, QSize shown = QSize());
