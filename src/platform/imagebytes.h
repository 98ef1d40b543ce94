#pragma once
// Pictures travel as the bytes of a complete picture file. These helpers turn such
// bytes into a QImage and back in memory, without temporary files.
#include <QByteArray>
#include <QImage>

// Decodes picture bytes; a null image when they do not decode. format receives the
// decoder's format name in lower case ("png", "jpeg", "bmp", "gif", "tiff", ...).
QImage ImageFromBytes(const QByteArray& bytes, QByteArray* format = nullptr);
// Encodes a picture as a file of the given format ("PNG", "JPEG", "BMP");
// quality -1 is the encoder's default. Empty bytes when encoding fails.
QByteArray ImageToBytes(const QImage& image, const char* format, int quality = -1);
// Size of the picture the bytes hold; invalid when the bytes are not a picture.
QSize ImageSizeFromBytes(const QByteArray& bytes);
