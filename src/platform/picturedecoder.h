#pragma once
// The one decoder of picture files. Everything that turns the bytes of a picture
// file into pixels goes through DecodePictureBytes: thumbnails, picture elements and
// the card renderer alike, so a picture that shows as a thumbnail can be placed on
// a card. It reads what Qt's image readers read (PNG, JPEG, BMP, GIF, TIFF, ...)
// and EMF, which a child process (bin/emfdecode) renders under limits: a crash, a
// hang or a limit there is a picture that does not decode.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The picture the bytes hold as a 32-bit image: RGB32, ARGB32 and premultiplied
// pictures keep their format, every other one (palette, 16-bit, EMF) becomes ARGB32.
// A null image when the bytes do not decode. format receives the format name in
// lower case ("png", "jpeg", "bmp", "gif", "tiff", "emf", ...), empty on failure.
QImage DecodePictureBytes(const QByteArray& bytes, QByteArray* format = nullptr);

// The picture drawn onto opaque white (Format_RGB32), smoothly scaled to size; an
// invalid size keeps the picture's own. A null picture gives a null image.
QImage FlattenOnWhite(const QImage& picture, QSize size = QSize());

// The EMF decoder child: the program run (empty: emfdecode beside the executable)
// and how long it may take before it is killed.
struct EmfDecoderChild {
    QString program;
    int waitMilliseconds = 0;
};
EmfDecoderChild DefaultEmfDecoderChild();
// Installs the child later EMF decodes run; returns the one it replaced. The program
// state reset brings back the default.
EmfDecoderChild SetEmfDecoderChild(EmfDecoderChild child);
