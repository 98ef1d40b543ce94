#pragma once
// Platform's own: PNG pictures read row by row under the one decoder
// (DecodePictureBytes). Nothing outside platform includes this.
#include <QByteArray>
#include <QImage>
#include <QSize>

// Whether the bytes start with the PNG signature.
bool IsPngBytes(const QByteArray& bytes);
// Walks the chunk headers without inflating anything: the signature, IHDR first with
// a size and bit depth / colour type PNG allows, and every chunk's length within the
// bytes that remain. own (when given) receives the size IHDR declares. False for
// anything else, before any reader trusts a length.
bool PngStructureSound(const QByteArray& bytes, QSize* own = nullptr);
// The picture decoded straight to exactly at. At its own size, every pixel exactly as
// stored (8 bits a channel) in Format_ARGB32; smaller, an area average of the whole
// picture with alpha applied once, in Format_ARGB32_Premultiplied. Format_RGB32 either
// way when the picture has no transparency. Holds a few rows of the picture besides the result,
// whatever the picture's own size and depth. A null image when the bytes do not
// decode or at is empty.
QImage DecodePngRows(const QByteArray& bytes, QSize at);
