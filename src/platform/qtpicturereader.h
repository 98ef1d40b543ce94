#pragma once
// Platform's own: Qt's picture readers under the one decoder (DecodePictureBytes) and
// the fast path for the program's own bytes (ImageFromOwnBytes). Nothing outside
// platform includes this.
#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes with Qt's readers at SizeWithin(the picture's own size, shown, mode); an
// invalid shown keeps the own size. The readers that can (PNG, JPEG) decode straight
// to that size without holding the whole picture. A null image when the bytes do not
// decode; format (when given) receives the reader's format name in lower case.
QImage ReadWithQt(const QByteArray& bytes, QByteArray* format, QSize shown, Qt::AspectRatioMode mode);
