#include "document/repaint.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "document/canvas.h"
#include "document/state.h"
#include "document/undo.h"

namespace {

constexpr int kRepaintMargin = 2; // canvas pixels around a region repaint

void StretchInto(QImage& canvasPicture, const QImage& picture, const QRectF& target, const QRect& clip)
{
    QPainter p(&canvasPicture);
    if (clip != canvasPicture.rect())
        p.setClipRect(clip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture);
}

// Draws the card again under the given canvas pixels at the scale of the whole-card
// picture, so both land on the same pixels.
void RedrawCanvasPixels(QImage& canvasPicture, const QRect& pixels)
{
    const CardRect card = WholeCardRect();
    const QSize canvasSize = canvasPicture.size();
    if (pixels.isEmpty() || card.Width <= 0 || card.Height <= 0 || canvasSize.isEmpty())
        return;
    const double sx = double(canvasSize.width()) / card.Width;
    const double sy = double(canvasSize.height()) / card.Height;
    // One card unit more on every side feeds the smoothing at the edges.
    const int left = std::max(0, int(std::floor(pixels.left() / sx)) - 1);
    const int top = std::max(0, int(std::floor(pixels.top() / sy)) - 1);
    const int right = std::min(card.Width, int(std::ceil((pixels.right() + 1) / sx)) + 1);
    const int bottom = std::min(card.Height, int(std::ceil((pixels.bottom() + 1) / sy)) + 1);
    if (right <= left || bottom <= top)
        return;
    const CardRect area{left, top, right - left, bottom - top};
    const QImage picture = gElementList.RenderRegion(area, 0, nullptr, CardPictures::Kept); // no undo snapshot
    if (picture.isNull())
        return;
    StretchInto(canvasPicture, picture, QRectF(left * sx, top * sy, area.Width * sx, area.Height * sy), pixels);
}

} // namespace

QRect CardRectToCanvas(const CardRect& rect)
{
    const CardRect s = CardRectToScreen(rect, gZoomPercent);
    return {s.Left, s.Top, s.Width, s.Height};
}

void RepaintCardArea(const CardRect& area, int skipIndex)
{
    CardRect actual;
    const QImage picture = gElementList.RenderRegion(area, skipIndex, &actual, CardPictures::Kept);
    CardCanvas* canvas = CurrentCardCanvas();
    if (canvas && !picture.isNull())
        canvas->PaintCardPicture(picture, CardRectToCanvas(actual));
}

void RepaintMovedElement(const CardRect& oldArea, const CardRect& newArea, int movedIndex)
{
    CardCanvas* canvas = CurrentCardCanvas();
    if (!canvas) {
        PushUndoSnapshot(gElements);
        return;
    }
    CardRect newActual, oldActual;
    const QImage newPicture = gElementList.RenderRegion(newArea, -1, &newActual, CardPictures::Kept);
    const QImage oldPicture = gElementList.RenderRegion(oldArea, movedIndex, &oldActual, CardPictures::Kept);
    if (!oldPicture.isNull())
        canvas->PaintCardPicture(oldPicture, CardRectToCanvas(oldActual));
    if (!newPicture.isNull())
        canvas->PaintCardPicture(newPicture, CardRectToCanvas(newActual));
}

QRect PaintRegionOnCanvas(QImage& canvasPicture, const QImage& picture, const QRect& canvasTarget)
{
    if (canvasPicture.isNull() || picture.isNull() || canvasTarget.isEmpty())
        return {};
    const QRect whole = canvasPicture.rect();
    if (canvasTarget == whole) {
        StretchInto(canvasPicture, picture, QRectF(whole), whole);
        return whole;
    }
    // A region's picture would land on whole canvas pixels, its edges truncated: the
    // pixels its card area only partly covers (and any ink a text throws past its
    // box) would keep what was there before.
    const QRect pixels =
        canvasTarget.adjusted(-kRepaintMargin, -kRepaintMargin, kRepaintMargin, kRepaintMargin) & whole;
    RedrawCanvasPixels(canvasPicture, pixels);
    return pixels;
}
