#include "zxingdecode.h"

#include <ZXing/ReadBarcode.h>

#include <QPainter>

namespace {

// zxing's default local-average binarizer takes large flat areas of a light colour
// (the orange QR colour) for white; its global-histogram binarizer, like phone
// readers that threshold the whole picture, reads them. Both are tried.
ZXing::Result Read(const QImage& image, ZXing::BarcodeFormat format)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::Result result;
    for (ZXing::Binarizer binarizer : {ZXing::Binarizer::LocalAverage, ZXing::Binarizer::GlobalHistogram}) {
        result = ZXing::ReadBarcode(view,
                                    ZXing::DecodeHints().setFormats(format).setTryHarder(true).setBinarizer(binarizer));
        if (result.isValid())
            break;
    }
    return result;
}

} // namespace

ZXingRead ReadQr(const QImage& image)
{
    const ZXing::Result result = Read(image, ZXing::BarcodeFormat::QRCode);
    if (!result.isValid())
        return {};
    const ZXing::ByteArray& bytes = result.bytes();
    return {true, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))};
}

QByteArray DecodeQr(const QImage& image)
{
    return ReadQr(image).bytes;
}

QByteArray DecodeCode39(const QImage& image)
{
    const ZXing::Result result = Read(image, ZXing::BarcodeFormat::Code39);
    if (!result.isValid())
        return {};
    return QByteArray::fromStdString(result.text());
}

QImage WithQuietZone(const QImage& picture)
{
    QImage padded(picture.width() + 200, picture.height() + 40, QImage::Format_RGB32);
    padded.fill(Qt::white);
    QPainter(&padded).drawImage(100, 20, picture);
    return padded;
}
