#include "paper/placement.h"

#include <cmath>

#include "shell/alignment.h"

namespace {

int Trunc(double value)
{
    return int(std::trunc(value));
}

} // namespace

QSize FitInsertedPicture(QSize pixels, bool barcode, const CardRect& card)
{
    const double w = pixels.width();
    const double h = pixels.height();
    const double cardW = card.Width;
    const double cardH = card.Height;
    if (barcode || cardW <= 0 || cardH <= 0 || w <= 0 || h <= 0)
        return pixels;
    if (w - cardW < -1e-7 && h - cardH < -1e-7)
        return pixels; // smaller than the card both ways
    // Scale by target / source in one division (not by dividing through a rounded
    // factor), so the fitted side comes out exactly as the card's: 550 x 550 gives
    // 900 x 900, not 899 x 899.
    const double target = w < h ? cardH : cardW;
    const double source = w < h ? h : w;
    return {Trunc(w * target / source), Trunc(h * target / source)};
}

CardRect FitReplacedPicture(const CardRect& old, QSize pixels, bool barcode)
{
    const double w = pixels.width();
    const double h = pixels.height();
    if (barcode || old.Width <= 0 || old.Height <= 0 || w <= 0 || h <= 0)
        return {old.Left, old.Top, pixels.width(), pixels.height()};
    const double target = w > h ? old.Width : old.Height;
    const double source = w > h ? w : h;
    const double width = w * target / source;
    const double height = h * target / source;
    return {Trunc(old.Left + (old.Width - width) / 2), Trunc(old.Top + (old.Height - height) / 2), Trunc(width),
            Trunc(height)};
}

CardRect AlignedRect(const CardRect& rect, int mode, const CardRect& card)
{
    if (mode < int(AlignmentMode::Left) || mode > int(AlignmentMode::VerticalCentre))
        return rect;
    const QPoint p = AlignedPosition(AlignmentMode(mode), QRect(rect.Left, rect.Top, rect.Width, rect.Height),
                                     QSize(card.Width, card.Height));
    CardRect r = rect;
    r.Left = p.x();
    r.Top = p.y();
    return r;
}
