#pragma once
// Platform's own: PNG pictures read row by row under the one decoder
// (DecodePictureBytes). Nothing outside platform includes this.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

// Whether the bytes start with the PNG signature.
bool IsPngBytes(const QByteArray& bytes);
// Walks the chunk headers without inflating anything, before any reader trusts a
// length: the signature; IHDR first, 13 bytes, its size within the ceiling on what a
// picture may declare (WithinPictureCeiling, platform/picturesize.h), a bit depth /
// colour type pair PNG allows, compression and filter 0, interlace 0 or 1; every
// chunk's length below 2^31 and within the bytes that remain; at least one IDAT; up
// to IEND (bytes after it are allowed; without it the last chunk must end the
// bytes). own (when given) receives the size IHDR declares, or an invalid size.
bool PngStructureSound(const QByteArray& bytes, QSize* own = nullptr);
// The picture decoded straight to exactly at: by libpng, except the rows of a plain
// 8-bit RGB or RGBA picture made smaller, whose image data ISA-L inflates and this
// reader unfilters (libpng still reads and checks everything before it). gAMA,
// colour profiles and text are not applied, as Qt's whole decode does not apply them
// to pixels.
// At its own size, every pixel exactly as Qt's whole decode reads it (8 bits a
// channel, 16-bit samples rounded) in Format_ARGB32. Smaller, an area average of the
// whole picture (each pixel weighted by the part of a destination pixel it covers)
// with alpha applied once, in Format_ARGB32_Premultiplied; it holds two rows of the
// picture besides the result and two rows of sums (an interlaced picture: sums for
// every destination pixel), whatever the picture's own size and depth. Larger in a
// direction, the whole picture smoothly scaled. Format_RGB32 in every case when the
// picture has no transparency (no alpha channel, no tRNS). A null image when the
// bytes do not decode (damaged image data, a bad CRC), when at is empty, or when what
// it would make exceeds Qt's image reader allocation limit.
QImage DecodePngRows(const QByteArray& bytes, QSize at);
// The part of the picture within part (cut to it) at its own size: every pixel as
// DecodePngRows(bytes, own size) has it, in the same format. The rows are read one at
// a time from the top: those above the part inflated and dropped, those below it
// never read (an interlaced picture reads every pass but the last whole, the last down
// to the part's bottom), of the rest only the part's columns kept. Null when part
// does not meet the picture or the rows down to its bottom do not decode.
QImage DecodePngPart(const QByteArray& bytes, QRect part);
// The memory DecodePngRows(bytes, at) holds, its result included, in pixels of four
// bytes: the result and the average's sums, libpng's and our rows at the picture's
// own width; the whole picture where at is its own size or larger in a direction.
// 0 when the structure is not sound.
qint64 PngRowsRoom(const QByteArray& bytes, QSize at);
// The memory DecodePngPart(bytes, part) holds, in pixels of four bytes: the part (cut
// to the picture) and the rows at the picture's own width. 0 when the structure is not
// sound or the part does not meet the picture.
qint64 PngPartRoom(const QByteArray& bytes, QRect part);
