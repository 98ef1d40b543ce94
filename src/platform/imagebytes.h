#pragma once
// Pictures travel as the bytes of a complete picture file. These helpers turn such
// bytes into a QImage and back in memory, without temporary files.
#include <QByteArray>
#include <QImage>

// Decodes picture bytes; a null image when they do not decode. format receives the
// decoder's format name in lower case ("png", "jpeg", "bmp", "gif", "tiff", ...).
QImage ImageFromBytes(const QByteArray& bytes, QByteArray* format = nullptr);
// The same at SizeWithin(the picture's own size, shown, mode): the readers that can
// (PNG, JPEG) decode straight to that size without holding the whole picture.
QImage ImageFromBytes(const QByteArray& bytes, QByteArray* format, QSize shown, Qt::AspectRatioMode mode);
// The size a picture of size own takes when shown within shown: its own size when it
// fits, else smaller (IgnoreAspectRatio: each side bounded on its own;
// KeepAspectRatio: scaled to fit), never below 1 x 1. An invalid shown keeps own.
QSize SizeWithin(QSize own, QSize shown, Qt::AspectRatioMode mode);
// Size of the picture as its header declares it, without decoding its pixels and
// without copying the bytes; invalid when no reader (of that format, when one is
// named: "png", "jpeg", "bmp", ...) takes them.
QSize ImageHeaderSize(const QByteArray& bytes, const char* format = nullptr);
// Encodes a picture as a file of the given format ("PNG", "JPEG", "BMP");
// quality -1 is the encoder's default. Empty bytes when encoding fails.
QByteArray ImageToBytes(const QImage& image, const char* format, int quality = -1);
// Size of the picture the bytes hold; invalid when the bytes are not a picture.
QSize ImageSizeFromBytes(const QByteArray& bytes);
