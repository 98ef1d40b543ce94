#pragma once
// Decoding our pictures with zxing-cpp, a reader we did not write.
#include <QByteArray>
#include <QImage>

// Raw bytes of the QR code zxing finds in the image; empty when none decodes.
QByteArray DecodeQr(const QImage& image);
// Whether zxing finds a QR code at all, and its raw bytes (a code may hold none).
struct ZXingRead {
    bool found = false;
    QByteArray bytes;
};
ZXingRead ReadQr(const QImage& image);
// Text of the Code 39 barcode zxing finds in the image; empty when none decodes.
QByteArray DecodeCode39(const QImage& image);
// Scanners need white space around a barcode; on a card it has the card around it.
QImage WithQuietZone(const QImage& picture);
