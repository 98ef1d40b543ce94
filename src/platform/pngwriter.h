#pragma once
// PNG files written fast, for the pictures the program makes of a photo's every pixel
// (a picture effect's result): the rows are cut into bands of about 2 MiB, and each
// band is filtered and deflated (zlib) on a core of its own; the bands' streams, each
// but the last ending on a byte (a sync flush), joined into one zlib stream whose
// Adler-32 is combined from the bands'. A band is as many rows as its size says,
// whatever the cores, so the same picture always gives the same bytes.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtGlobal>
#include <functional>

// Writes row y of a picture into row: width pixels of R G B, or R G B A (alpha not
// premultiplied), 8 bits a channel. Called on several threads at once, one band's
// rows in order from its top.
using PngRowSource = std::function<void(int y, uchar* row)>;

// A PNG of size from its rows: 8 bits a channel, RGB, or RGBA with alpha, not
// interlaced, no chunk but IHDR, IDAT and IEND. Each row takes the filter whose bytes,
// read as signed, sum least in magnitude (libpng's own choice); each band is deflated
// at zlib's level 1, as Qt's writer deflates, and is an IDAT chunk of its own. The work runs on the calling
// thread and the global pool (RunOnPool). Empty when size is empty or a side is past
// 65535 pixels, or when deflating fails.
QByteArray WritePngRows(QSize size, bool alpha, const PngRowSource& rows);
// The picture as a PNG by WritePngRows: RGBA when it has an alpha channel, else RGB.
// Every pixel as Qt's own PNG writer stores it (a premultiplied picture's colours
// unpremultiplied), so Qt's and libpng's readers give back the same pixels. Empty for
// a null picture.
QByteArray WritePng(const QImage& picture);
// The picture as the one decoder reads the PNG WritePng makes of it at at, no larger
// than the picture (DecodePictureBytes(WritePng(picture), at, Qt::IgnoreAspectRatio),
// pixel for pixel and in its format), made from the pixels in hand on the calling
// thread: what a picture just written is drawn from without decoding it again. Null
// when at is empty or larger than the picture in a direction.
QImage WrittenPngAt(const QImage& picture, QSize at);
