#include "codes/qrmaker.h"

#include "document/picture.h"
#include "platform/colour.h"
#include "platform/imagebytes.h"
#include "platform/textcodec.h"

#include <qrencode.h>

#include <algorithm>
#include <cstring>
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

namespace {

bool DarkAt(const uchar* line, int x)
{
    return (line[x >> 3] >> (7 - (x & 7))) & 1;
}

// A 1-bit picture with every pixel made a square of scale x scale pixels, its colour
// table kept; null when too large to make.
QImage ScaleOneBit(const QImage& picture, int scale)
{
    const int width = picture.width();
    const int height = picture.height();
    QImage scaled(width * scale, height * scale, QImage::Format_Mono);
    if (scaled.isNull())
        return {};
    scaled.setColorTable(picture.colorTable());
    scaled.fill(0);
    const size_t lineBytes = size_t(scaled.bytesPerLine());
    for (int y = 0; y < height; ++y) {
        const uchar* source = picture.constScanLine(y);
        uchar* first = scaled.scanLine(y * scale);
        for (int x = 0; x < width; ++x) {
            if (!DarkAt(source, x))
                continue;
            for (int sx = x * scale; sx < (x + 1) * scale; ++sx)
                first[sx >> 3] |= uchar(0x80 >> (sx & 7));
        }
        for (int row = 1; row < scale; ++row)
            std::memcpy(scaled.scanLine(y * scale + row), first, lineBytes);
    }
    return scaled;
}

} // namespace

QImage QrMakerControl::Picture() const
{
    const QImage modules = Modules();
    if (picture_.isNull() && !modules.isNull())
        picture_ = ScaleOneBit(modules, modulePixels_).convertToFormat(QImage::Format_RGB32);
    return picture_;
}

QImage QrMakerControl::Modules() const
{
    if (!encoded_) {
        Encode();
        encoded_ = true;
    }
    return modules_;
}

void QrMakerControl::Encode() const
{
    modules_ = QImage();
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

    const int side = code->width + 2 * quietZone_;
    QImage modules(side, side, QImage::Format_Mono);
    if (modules.isNull())
        return;
    modules.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    modules.fill(0);
    for (int row = 0; row < code->width; ++row) {
        uchar* line = modules.scanLine(row + quietZone_);
        for (int col = 0; col < code->width; ++col) {
            if (code->data[row * code->width + col] & 1)
                line[(col + quietZone_) >> 3] |= uchar(0x80 >> ((col + quietZone_) & 7));
        }
    }
    modules_ = modules;
}

namespace {

constexpr int kModulePixels = 10;
constexpr int kQuietZoneModules = 4;
// The darkest half of the grey scale, as a 0x00BBGGRR value: grey 124 is 0x7C7C7C.
constexpr int32_t kRecolourLimit = 0x7C837D;
// The PNG writer's quality that asks zlib for its fastest level, 1.
constexpr int kFastPngQuality = 80;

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

QByteArray QrControlWrapper::MakeTwoColourPicture(int side, int colour) const
{
    if (!control_ || side <= 0)
        return {};
    const QImage modules = control_->Modules();
    if (modules.isNull())
        return {};
    QImage picture = ScaleOneBit(modules, std::max(1, side / modules.width()));
    if (picture.isNull())
        return {};
    picture.setColorTable({qRgb(255, 255, 255), ColourFromBgr(colour).rgb()});
    // zlib's fastest level: a batch makes one a record, and the rows repeat anyway.
    return ImageToBytes(picture, "PNG", kFastPngQuality);
}

QByteArray QrControlWrapper::MakePlainPicture() const
{
    if (!control_)
        return {};
    return ImageToBytes(control_->Picture(), "PNG");
}

QImage QrModulesOf(const QImage& picture)
{
    const int width = picture.width();
    if (picture.format() != QImage::Format_Mono || picture.colorCount() != 2 || picture.height() != width)
        return {};
    // The first dark pixel, row by row, is the finder pattern's top-left corner: as
    // far from the top as from the left, and its top edge is seven modules long.
    int top = 0;
    int left = -1;
    for (; top < width && left < 0; ++top) {
        const uchar* line = picture.constScanLine(top);
        for (int x = 0; x < width && left < 0; ++x) {
            if (DarkAt(line, x))
                left = x;
        }
    }
    if (left < 0 || --top != left)
        return {};
    const uchar* edge = picture.constScanLine(top);
    int run = 0;
    while (left + run < width && DarkAt(edge, left + run))
        ++run;
    const int scale = run / 7;
    if (run % 7 != 0 || left % scale != 0 || width % scale != 0)
        return {};
    const int side = width / scale;
    QImage modules(side, side, QImage::Format_Mono);
    if (modules.isNull())
        return {};
    modules.setColorTable(picture.colorTable());
    modules.fill(0);
    for (int y = 0; y < side; ++y) {
        const uchar* source = picture.constScanLine(y * scale);
        uchar* line = modules.scanLine(y);
        for (int x = 0; x < side; ++x) {
            if (DarkAt(source, x * scale))
                line[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    // Only a picture that is exactly these modules scaled gives them.
    const QImage again = ScaleOneBit(modules, scale);
    const int wholeBytes = width / 8;
    const uchar lastMask = uchar(0xFF00 >> (width % 8));
    for (int y = 0; y < width; ++y) {
        const uchar* a = picture.constScanLine(y);
        const uchar* b = again.constScanLine(y);
        if (std::memcmp(a, b, size_t(wholeBytes)) != 0 || (lastMask && ((a[wholeBytes] ^ b[wholeBytes]) & lastMask)))
            return {};
    }
    return modules;
}
