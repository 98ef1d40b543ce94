#pragma once
// Pictures travel as the bytes of a complete picture file. These helpers turn such
// bytes into a QImage and back in memory, without temporary files. Bytes from
// outside (files, pictures the user picks, project files, database fields) are
// decoded by the one decoder, DecodePictureBytes (platform/picturedecoder.h).
#include <QByteArray>
#include <QImage>

// The fast path for bytes this program itself has just encoded (ImageToBytes, the
// thumbnail maker, the code makers): Qt's readers straight, no EMF, no SVG (the
// program makes none), no size bound, the picture's own format kept. A null image
// when they do not decode. format
// receives the reader's format name in lower case ("png", "jpeg", "bmp", ...).
QImage ImageFromOwnBytes(const QByteArray& bytes, QByteArray* format = nullptr);
// The size a picture of size own takes when shown within shown: its own size when it
// fits, else smaller (IgnoreAspectRatio: each side bounded on its own;
// KeepAspectRatio: scaled to fit), never below 1 x 1. An invalid shown keeps own.
QSize SizeWithin(QSize own, QSize shown, Qt::AspectRatioMode mode);
// Size of the picture as its header declares it, upright (a picture whose EXIF
// orientation turns it by a quarter gives its sides swapped), without decoding its
// pixels and without copying the bytes (an SVG's from its root element alone, see
// SvgRootSize); invalid when no reader (of that format, when one is named: "png",
// "jpeg", "bmp", ...) takes them.
QSize ImageHeaderSize(const QByteArray& bytes, const char* format = nullptr);
// The format name of the reader that takes the bytes, in lower case ("png", "jpeg",
// "bmp", ...), from their header alone; empty when none does.
QByteArray ImageHeaderFormat(const QByteArray& bytes);
// Encodes a picture as a file of the given format ("PNG", "JPEG", "BMP");
// quality -1 is the encoder's default. Empty bytes when encoding fails.
QByteArray ImageToBytes(const QImage& image, const char* format, int quality = -1);
// Size of the picture the bytes hold, as the one decoder decodes it; invalid when
// the bytes are not a picture (or one the decoder refuses).
QSize ImageSizeFromBytes(const QByteArray& bytes);
