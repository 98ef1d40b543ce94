#include "paper/pictureeffects.h"

#include <QCursor>
#include <QMenu>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "document/drawnpictures.h"
#include "document/elementlist.h"
#include "document/picture.h"
#include "document/state.h"
#include "paper/elementcommands.h"
#include "platform/dialogs.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "platform/pngwriter.h"
#include "platform/pooltasks.h"
#include "shell/inputhold.h"

namespace {

inline int AddWithin(int channel, int delta)
{
    const int sum = channel + delta;
    return sum >= 0 && sum <= 255 ? sum : channel;
}

// The effect applied in place to a picture of 32-bit pixels (RGB32 or ARGB32, alpha
// not premultiplied) no one else holds, a band of rows at a time on every core.
void ApplyInPlace(QImage& image, PictureEffect effect)
{
    const int w = image.width();
    const int h = image.height();
    uchar* const bits = image.bits(); // detached once here, never by the bands
    const qsizetype stride = image.bytesPerLine();
    const auto line = [bits, stride](int y) { return reinterpret_cast<QRgb*>(bits + stride * y); };
    // A mirror top to bottom swaps the rows of the upper half with those of the lower.
    const int rows = effect == PictureEffect::FlipTopBottom ? h / 2 : h;
    const int bandRows = std::max(1, (256 * 1024) / std::max(1, w));
    const int bands = (rows + bandRows - 1) / bandRows;
    const int delta = effect == PictureEffect::Brighten ? 10 : -10;
    RunOnPool(bands, [&](int band) {
        const int first = band * bandRows;
        const int last = std::min(rows, first + bandRows);
        for (int y = first; y < last; ++y) {
            QRgb* row = line(y);
            switch (effect) {
                case PictureEffect::FlipTopBottom: std::swap_ranges(row, row + w, line(h - 1 - y)); break;
                case PictureEffect::FlipLeftRight: std::reverse(row, row + w); break;
                case PictureEffect::Grey:
                    for (int x = 0; x < w; ++x) {
                        const QRgb p = row[x];
                        const int grey = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
                        row[x] = qRgba(grey, grey, grey, qAlpha(p));
                    }
                    break;
                case PictureEffect::Brighten:
                case PictureEffect::Darken:
                    for (int x = 0; x < w; ++x) {
                        const QRgb p = row[x];
                        row[x] = qRgba(AddWithin(qRed(p), delta), AddWithin(qGreen(p), delta),
                                       AddWithin(qBlue(p), delta), qAlpha(p));
                    }
                    break;
            }
        }
    });
}

// The effect applied to the picture the bytes hold, decoded once at its own size:
// RGB32 when the picture has no alpha channel (an opaque picture stays opaque: its PNG
// is written without one), else ARGB32. Null when the bytes do not decode.
QImage EffectPixels(const QByteArray& pictureBytes, PictureEffect effect)
{
    // Through the one picture decoder, so every picture the card shows (EMF included)
    // can be processed.
    QImage pixels = DecodePictureBytes(pictureBytes);
    if (pixels.isNull())
        return pixels;
    const QImage::Format format = pixels.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (pixels.format() != format)
        pixels.convertTo(format);
    ApplyInPlace(pixels, effect);
    return pixels;
}

// The picture a decode of the PNG of pixels at gives, in the format the card draws
// every decode in.
QImage DrawnAt(const QImage& pixels, QSize at)
{
    QImage drawn = WrittenPngAt(pixels, at);
    drawn.convertTo(drawn.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return drawn;
}

// The effect's PNG, and (unless box is empty) the picture drawn in a box of that size
// kept as a decode of that PNG would be made, from the pixels in hand: both made at
// once, the PNG on every core.
QByteArray WriteAndKeepDrawn(const QImage& pixels, QSize box)
{
    // The size a decode for the box has: the box, never larger than the picture.
    const QSize at = pixels.size().boundedTo(QSize(std::abs(box.width()), std::abs(box.height())));
    QByteArray png;
    QImage drawn;
    RunOnPool(box.isEmpty() || at.isEmpty() ? 1 : 2, [&](int job) {
        if (job == 0)
            png = WritePng(pixels);
        else
            drawn = DrawnAt(pixels, at);
    });
    if (!png.isEmpty() && !box.isEmpty())
        KeepDrawnPicture(png, pixels.size(), box,
                         [&](QSize asked) { return asked == at && !drawn.isNull() ? drawn : DrawnAt(pixels, asked); });
    return png;
}

// The effect is made on the pool (the whole picture decoded, the pass, the PNG
// written, and the picture drawn in the box made from the result's pixels, so that
// nothing decodes the PNG again), the window answering with the user's input kept out
// until it lands; then the picture takes it, one undo step.
void ApplyToSelectedPicture(PictureEffect effect)
{
    if (!HasSelectedElement())
        return;
    const int index = gSelectedElement;
    const CardElement before = ElementAt(index);
    if (ClassifyKind(before.Kind) != ElementFamily::Picture)
        return;
    auto result = std::make_shared<QByteArray>();
    PoolDrawingJob ready = PoolDrawingJobHook().Get();
    if (!ready)
        ready = [](const CardElement& plain) { return SharedPicture(plain); };
    AfterPoolWork(
        [before, effect, result, ready = std::move(ready)] {
            QImage pixels = EffectPixels(before.Data, effect);
            if (pixels.isNull())
                return;
            // A picture with a fade or a turn is drawn from its prepared picture,
            // made afresh once it lands.
            const bool drawn = !HasPictureEffect(before);
            *result = WriteAndKeepDrawn(pixels, drawn ? QSize(before.Rect.Width, before.Rect.Height) : QSize());
            pixels = QImage();
            if (!result->isEmpty() && drawn) {
                CardElement plain = before;
                plain.Data = *result;
                plain.ProcessedPicture.clear();
                ready(plain); // kept already: nothing decoded
            }
        },
        [index, before, result] {
            if (result->isEmpty()) {
                ShowMessage(QStringLiteral("这张图片无法处理，图片保持原样。"), QStringLiteral("提示"));
                return;
            }
            // The card could not change meanwhile; a card changed by other means keeps its
            // change, and the user hears the effect was not applied.
            if (gSelectedElement != index || index > ElementCount() || !(ElementAt(index) == before)) {
                ShowMessage(QStringLiteral("图片已更改，处理未应用。"), QStringLiteral("提示"));
                return;
            }
            CardElement& element = ElementAt(index);
            element.Data = *result;
            RedrawSelectedElement(element, &before);
        });
}

} // namespace

QImage ApplyPictureEffect(const QImage& picture, PictureEffect effect)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (!image.isNull())
        ApplyInPlace(image, effect);
    return image;
}

QByteArray ApplyPictureEffectToBytes(const QByteArray& pictureBytes, PictureEffect effect)
{
    const QImage pixels = EffectPixels(pictureBytes, effect);
    return pixels.isNull() ? QByteArray() : WritePng(pixels);
}

void FlipPictureTopBottom()
{
    ApplyToSelectedPicture(PictureEffect::FlipTopBottom);
}

void FlipPictureLeftRight()
{
    ApplyToSelectedPicture(PictureEffect::FlipLeftRight);
}

void AdjustBrightness(int delta)
{
    if (delta == 10 || delta == -10)
        ApplyToSelectedPicture(delta > 0 ? PictureEffect::Brighten : PictureEffect::Darken);
}

void BrightenPicture()
{
    AdjustBrightness(10);
}

void DarkenPicture()
{
    AdjustBrightness(-10);
}

void ConvertPictureToGrey()
{
    ApplyToSelectedPicture(PictureEffect::Grey);
}

void FillProcessingMenu(QMenu* menu)
{
    const auto addItem = [](QMenu* to, const QString& text, auto command) {
        QAction* action = to->addAction(text);
        action->setObjectName(text);
        QObject::connect(action, &QAction::triggered, to, command);
    };
    const auto addMenu = [](QMenu* to, const QString& text) {
        QMenu* sub = to->addMenu(text);
        sub->setObjectName(text);
        return sub;
    };

    QMenu* effects = addMenu(menu, QStringLiteral("图像处理"));
    QMenu* mirror = addMenu(effects, QStringLiteral("镜像处理"));
    addItem(mirror, QStringLiteral("垂直镜像"), [] { FlipPictureLeftRight(); });
    addItem(mirror, QStringLiteral("水平镜像"), [] { FlipPictureTopBottom(); });
    QMenu* brightness = addMenu(effects, QStringLiteral("亮度调节"));
    addItem(brightness, QStringLiteral("增强亮度"), [] { BrightenPicture(); });
    addItem(brightness, QStringLiteral("减弱亮度"), [] { DarkenPicture(); });
    addItem(effects, QStringLiteral("黑白效果"), [] { ConvertPictureToGrey(); });

    QMenu* align = addMenu(menu, QStringLiteral("位置调整"));
    const char16_t* const kAlignments[] = {u"左对齐", u"右对齐", u"上对齐", u"下对齐", u"横向居中", u"纵向居中"};
    for (int mode = 1; mode <= 6; ++mode)
        addItem(align, QString::fromUtf16(kAlignments[mode - 1]), [mode] { AlignSelectedElement(mode); });
}

void ShowProcessingMenu(QMenu* menu)
{
    menu->popup(QCursor::pos());
}
