#pragma once
// Code 39 barcodes (ISO/IEC 16388) drawn to a physical size. Each of the 44 symbols
// is 12 modules: five bars and four spaces, three of them wide, a wide element two
// modules. A barcode is "*", one gap module, each data character's symbol followed
// by a gap module, and "*" again; no quiet zone, check character or text line.
// With n data characters inside the symbol set and u GB18030 bytes of characters
// outside it (each byte adds a gap module only), the barcode has 25 + 13n + u
// modules, spread evenly over the width.
#include <QByteArray>
#include <QImage>
#include <QString>

class Code39Encoder {
public:
    // The symbol type Render and GetPattern accept.
    static constexpr int kCode39 = 1;

    // The 12-module pattern ("1" bar, "0" space) of one character; empty when type is
    // not kCode39 or the character is not one of the 44 symbols (the lookup is exact:
    // "a" has no pattern).
    QString GetPattern(const QString& character, int type) const;

    // The whole module row of data (already upper-cased), start and stop included.
    QString ModuleString(const QString& data) const;

    // Draws the barcode of data width x height millimetres on canvas at
    // pixelsPerMm (10 for paper cards) in the bar colour (0x00BBGGRR) on white and
    // returns the canvas as PNG bytes. The canvas is a 1-bit picture whose colour
    // table is white and the bar colour, and so is the PNG. data becomes its upper-case form (ASCII letters
    // only; callers store it back). Another type returns empty bytes and leaves data
    // and canvas as they were; a width or height of 0 or less, or a resolution of
    // 0 or less, returns empty bytes and draws nothing.
    QByteArray Render(QImage& canvas, QString& data, int width, int height, int colour, int type,
                      double pixelsPerMm) const;
};
