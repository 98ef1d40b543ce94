#include "paper/pictureeffects.h"

#include <QCursor>
#include <QMenu>
#include <memory>

#include "document/drawnpictures.h"
#include "document/elementlist.h"
#include "document/picture.h"
#include "document/state.h"
#include "paper/elementcommands.h"
#include "platform/dialogs.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "shell/inputhold.h"

namespace {

// PNG at zlib level 1: a large photo encodes several times faster than at the default
// level, for files about a tenth larger.
constexpr int kPngQuality = 80;

inline int AddWithin(int channel, int delta)
{
    const int sum = channel + delta;
    return sum >= 0 && sum <= 255 ? sum : channel;
}

// The effect is made on the pool (the whole picture decoded, the pass, the PNG
// written, and the result made ready to draw in the box), the window answering with
// the user's input kept out until it lands; then the picture takes it, one undo step.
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
            *result = ApplyPictureEffectToBytes(before.Data, effect);
            // A picture with a fade or a turn is drawn from its prepared picture,
            // made afresh once it lands.
            if (!result->isEmpty() && !HasPictureEffect(before)) {
                CardElement plain = before;
                plain.Data = *result;
                plain.ProcessedPicture.clear();
                ready(plain);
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
    if (image.isNull())
        return image;
    if (effect == PictureEffect::FlipTopBottom)
        return image.mirrored(false, true);
    if (effect == PictureEffect::FlipLeftRight)
        return image.mirrored(true, false);
    const int w = image.width();
    const int h = image.height();
    const int delta = effect == PictureEffect::Brighten ? 10 : -10;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (effect == PictureEffect::Grey) {
                r = g = b = (r + g + b) / 3;
            } else {
                r = AddWithin(r, delta);
                g = AddWithin(g, delta);
                b = AddWithin(b, delta);
            }
            line[x] = qRgba(r, g, b, qAlpha(p));
        }
    }
    return image;
}

QByteArray ApplyPictureEffectToBytes(const QByteArray& pictureBytes, PictureEffect effect)
{
    // Through the one picture decoder, so every picture the card shows (EMF included)
    // can be processed.
    const QImage source = DecodePictureBytes(pictureBytes);
    if (source.isNull())
        return {};
    QImage result = ApplyPictureEffect(source, effect);
    // An opaque picture stays opaque: written without an alpha channel.
    if (!source.hasAlphaChannel())
        result.convertTo(QImage::Format_RGB32);
    return ImageToBytes(result, "PNG", kPngQuality);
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
