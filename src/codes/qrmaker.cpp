#include "codes/qrmaker.h"

#include "document/picture.h"
#include "platform/colour.h"
#include "platform/imagebytes.h"
#include "platform/textcodec.h"

#include <qrencode.h>

#include <memory>

QrMakerControl::QrMakerControl(QObject* parent) : QObject(parent) {}

void QrMakerControl::SetErrorLevel(ErrorLevel level)
{
    level_ = level;
    encoded_ = false;
}

void QrMakerControl::SetModulePixels(int pixels)
{
    modulePixels_ = qMax(1, pixels);
    encoded_ = false;
}

void QrMakerControl::SetQuietZoneModules(int modules)
{
    quietZone_ = qMax(0, modules);
    encoded_ = false;
}

void QrMakerControl::SetText(const QString& text)
{
    text_ = text;
    encoded_ = false;
}

QImage QrMakerControl::Picture() const
{
    if (!encoded_) {
        Encode();
        encoded_ = true;
    }
    return picture_;
}

void QrMakerControl::Encode() const
{
    picture_ = QImage();
    const QByteArray bytes = ToGb(text_);
    static constexpr QRecLevel kLevels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    // One 8-bit segment of the bytes as they are; version 0 picks the smallest
    // version. Empty text gets a segment-less symbol, so empty boxes still give a
    // code to confirm.
    const std::unique_ptr<QRinput, decltype(&QRinput_free)> input(QRinput_new2(0, kLevels[int(level_)]), &QRinput_free);
    if (!input)
        return;
    if (!bytes.isEmpty() && QRinput_append(input.get(), QR_MODE_8, int(bytes.size()),
                                           reinterpret_cast<const unsigned char*>(bytes.constData())) != 0)
        return;
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeInput(input.get()), &QRcode_free);
    if (!code)
        return;

    const int modules = code->width + 2 * quietZone_;
    const int side = modules * modulePixels_;
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int row = 0; row < code->width; ++row) {
        for (int col = 0; col < code->width; ++col) {
            if (!(code->data[row * code->width + col] & 1))
                continue;
            const int x0 = (col + quietZone_) * modulePixels_;
            const int y0 = (row + quietZone_) * modulePixels_;
            for (int y = y0; y < y0 + modulePixels_; ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                std::fill(line + x0, line + x0 + modulePixels_, qRgb(0, 0, 0));
            }
        }
    }
    picture_ = picture;
}

namespace {

constexpr int kModulePixels = 10;
constexpr int kQuietZoneModules = 4;
// The darkest half of the grey scale, as a 0x00BBGGRR value: grey 124 is 0x7C7C7C.
constexpr int32_t kRecolourLimit = 0x7C837D;

} // namespace

void QrControlWrapper::Bind(QrMakerControl* control)
{
    control_ = control;
    if (!control_)
        return;
    control_->SetErrorLevel(QrMakerControl::ErrorLevel::Medium);
    control_->SetModulePixels(kModulePixels);
    control_->SetQuietZoneModules(kQuietZoneModules);
}

void QrControlWrapper::SetText(const QString& text)
{
    if (control_)
        control_->SetText(text);
}

QByteArray QrControlWrapper::MakePicture(int width, int height, int colour) const
{
    if (!control_ || width <= 0 || height <= 0)
        return {};
    const QImage symbol = control_->Picture();
    if (symbol.isNull())
        return {};
    // The symbol goes through the card's thumbnail maker as the image it is: fitted
    // on white, encoded once, as JPEG.
    const QByteArray jpeg = MakeJpegThumbnail(symbol, width, height);
    if (jpeg.isEmpty())
        return {};
    if (colour == 0)
        return jpeg;

    // The recolouring works on the JPEG as stored, so its grey edge pixels decide.
    QImage picture = ImageFromOwnBytes(jpeg).convertToFormat(QImage::Format_RGB32);
    const QRgb paint = ColourFromBgr(colour).rgb();
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int32_t value = BgrFromColour(QColor(line[x]));
            if (value >= 0 && value <= kRecolourLimit)
                line[x] = paint;
        }
    }
    return ImageToBytes(picture, "BMP");
}

QByteArray QrControlWrapper::MakePlainPicture() const
{
    if (!control_)
        return {};
    return ImageToBytes(control_->Picture(), "PNG");
}
