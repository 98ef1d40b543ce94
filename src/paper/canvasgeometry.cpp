/*
 * Pure geometry for the paper designer: card size to canvas pixels, reading a typed zoom, hit
 * tests in zoomed coordinates, and the size rules applied after a grip resize.
 * ReadNaturalPictureSize keeps a picture's measured size in the element's FontName, where
 * ApplyResizeConstraints reads it for the locked ratio.
 */
#include "paper/canvasgeometry.h"

#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "shell/inputhold.h"

#include <QStringList>
#include <climits>
#include <cmath>

QSize CanvasSizeFor(const QString& cardSize, int zoomPercent)
{
    const QSize units = CardSizeUnits(cardSize);
    return {CardToScreen(units.width(), zoomPercent), CardToScreen(units.height(), zoomPercent)};
}

TypedZoom ParseTypedZoom(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    const double value = ok ? v : 0.0;
    // The 1e-7 tolerance above 100 lets 100.00000001 through as 100. Values of 150 or 0.5, and
    // text that is no number (read as 0), are replaced by 100, while 75.9 gives 75.
    if (value - 100.0 > 1e-7 || value < 1.0)
        return {100, true};
    return {int(std::trunc(value)), false};
}

bool ZoomedRectContains(const CardRect& r, int x, int y, int zoomPercent)
{
    const double z = zoomPercent / 100.0;
    const double left = r.Left * z;
    const double top = r.Top * z;
    // Edges count as inside within 1e-7. At 50% zoom, Left 10 and Width 20 span 5..15, so x 15
    // still hits.
    return left - x <= 1e-7 && top - y <= 1e-7 && (left + r.Width * z) - x >= -1e-7 &&
           (top + r.Height * z) - y >= -1e-7;
}

int ElementIndexAt(const ElementVector& elements, int x, int y, int zoomPercent)
{
    // Scanning from the back lets the last element in the vector win where elements overlap.
    for (int i = int(elements.size()); i >= 1; --i) {
        if (ZoomedRectContains(elements[size_t(i - 1)].Rect, x, y, zoomPercent))
            return i;
    }
    return 0;
}

void ApplyResizeConstraints(CardElement& element, bool lockRatio)
{
    if (ClassifyKind(element.Kind) != ElementFamily::Picture)
        return;
    CardRect& r = element.Rect;
    if (IsQrElementData(element.Content)) {
        if (r.Width > r.Height)
            r.Width = r.Height;
        else
            r.Height = r.Width;
        return;
    }
    if (!lockRatio)
        return;
    const std::optional<QSize> natural = ReadNaturalPictureSize(element);
    if (!natural)
        return; // no proportion to keep
    const double w = natural->width();
    const double h = natural->height();
    // Only the width follows the height. A 400 x 200 picture resized to height 50 gives width 50 /
    // 0.5 = 100.
    r.Width = int(std::trunc(r.Height / (h / w)));
}

std::optional<QSize> ReadNaturalPictureSize(CardElement& element)
{
    if (element.FontName.isEmpty()) {
        // From the header; a drawing's is known once drawn, which the pool does while
        // the window answers.
        QSize natural;
        if (IsDrawnPicture(element.Data))
            RunOnPoolAnswering([&natural, &bytes = element.Data] { natural = ImageSizeFromBytes(bytes); });
        else
            natural = DecodedPictureSize(element.Data, QSize(), Qt::IgnoreAspectRatio);
        if (!natural.isEmpty())
            element.FontName = QStringLiteral("%1;%2").arg(natural.width()).arg(natural.height());
    }
    const QStringList parts = element.FontName.split(u';');
    if (parts.size() < 2)
        return std::nullopt;
    const double w = std::trunc(parts[0].toDouble());
    const double h = std::trunc(parts[1].toDouble());
    // !(w > 0) also rejects NaN, and text that is no number reads as 0 and fails the same test.
    if (!(w > 0) || !(h > 0) || w > INT_MAX || h > INT_MAX)
        return std::nullopt;
    return QSize(int(w), int(h));
}
