#pragma once
// Pictures travel as the bytes of a complete picture file. These helpers turn such
// bytes into a QImage and back in memory, without temporary files. Bytes from
// outside (files, pictures the user picks, project files, database fields) are
// decoded by the one decoder, DecodePictureBytes (platform/picturedecoder.h), which
// also reads their header's size (ImageHeaderSize).
//
// The picture files are read in layers, each calling only those below it: these
// helpers; the one decoder (picturedecoder.h); the walk over a picture's structure,
// with what each coding must spend on its pixels (picturescan.h, svgroot.h); the
// decode at a size (jpegrows.h, pngrows.h, areaaverage.h, Qt's readers over bytes in
// qtpicturereader.h); and the budget of what decodes hold (decodebudget.h).
#include <QByteArray>
#include <QImage>

#include "platform/picturedecoder.h"
#include "platform/picturesize.h"

// The fast path for bytes this program itself has just encoded (ImageToBytes, the
// thumbnail maker, the code makers): Qt's readers straight, no EMF, no SVG (the
// program makes none), no size bound, the picture's own format kept. A null image
// when they do not decode. format
// receives the reader's format name in lower case ("png", "jpeg", "bmp", ...).
QImage ImageFromOwnBytes(const QByteArray& bytes, QByteArray* format = nullptr);
// The format name of the reader that takes the bytes, in lower case ("png", "jpeg",
// "bmp", ...), from their header alone; empty when none does.
QByteArray ImageHeaderFormat(const QByteArray& bytes);
// Encodes a picture as a file of the given format ("PNG", "JPEG", "BMP");
// quality -1 is the encoder's default. Empty bytes when encoding fails.
QByteArray ImageToBytes(const QImage& image, const char* format, int quality = -1);
// Size of the picture the bytes hold, as the one decoder decodes it; invalid when
// the bytes are not a picture (or one the decoder refuses).
QSize ImageSizeFromBytes(const QByteArray& bytes);
