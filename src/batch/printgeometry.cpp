/*
 * Works out the A4 layout's page counts, the rectangle of each place, which card fills a place and
 * the cut marks around it. A small tolerance keeps floating-point totals and coordinates from
 * landing one short of a whole value.
 */
#include "batch/printgeometry.h"

#include <cmath>

#include "document/element.h"

namespace {
constexpr double kTolerance = 1e-7;
}

QSizeF PlaceSizeMm(const QString& cardSize)
{
    if (cardSize == kCardSize90x54)
        return {90.0, 54.0};
    return {90.0, 55.0};
}

int PageCount(double totalPlaces)
{
    const double whole = std::trunc(totalPlaces / kPlacesPerPage);
    const double rest = totalPlaces - whole * kPlacesPerPage;
    // Worked example: 23 places give 2 whole pages and a rest of 3, so 3 pages; 20 places give
    // exactly 2.
    return int(whole) + (rest > kTolerance ? 1 : 0);
}

bool PageBeyondLastPlace(int page, double totalPlaces)
{
    // Page 3 with 20 places gives 20 - 20 = 0, so it lies beyond; with 21 places it gives -1, so
    // it does not.
    return double(page - 1) * kPlacesPerPage - totalPlaces >= -kTolerance;
}

QRectF PlaceRect(int row, int column, const QSizeF& placeMm, const LayoutSpacing& spacing, double scale)
{
    const double w = placeMm.width() * scale;
    const double h = placeMm.height() * scale;
    const double halfColumn = spacing.columnSpacingMm * scale / 2;
    const double halfRow = spacing.rowSpacingMm * scale / 2;
    // With margin 0, spacing 12, width 90 and scale 1, column 1 starts at 6 and column 2 at 108.
    const double x = spacing.leftMm * scale + (column - 1) * (w + halfColumn) + column * halfColumn;
    const double y = spacing.topMm * scale + (row - 1) * (h + halfRow) + row * halfRow;
    return {x, y, w, h};
}

int CardOfPlace(int page, int place, int copies, int cardCount)
{
    if (copies <= 0 || cardCount <= 0)
        return 0;
    // Worked example with copies 2 and 3 cards: place 5 of page 1 shows card 3, and place 7 gives
    // 0.
    const long long global = (long long)(page - 1) * kPlacesPerPage + place;
    if (global < 1 || global > (long long)copies * cardCount)
        return 0;
    return int((global - 1) / copies) + 1;
}

int TruncateCoordinate(double value)
{
    const double cleaned = std::round(value * 1e6) / 1e6;
    return int(std::trunc(cleaned));
}

QRect PreviewRect(const QRectF& place)
{
    return {TruncateCoordinate(place.x()), TruncateCoordinate(place.y()), TruncateCoordinate(place.width()),
            TruncateCoordinate(place.height())};
}

std::array<QLineF, 8> CutMarkLines(const QRectF& place, double length)
{
    const double l = place.left(), t = place.top();
    const double r = l + place.width(), b = t + place.height();
    return {{
        {l, t, l - length, t},
        {l, t, l, t - length},
        {r, t, r + length, t},
        {r, t, r, t - length},
        {l, b, l - length, b},
        {l, b, l, b + length},
        {r, b, r + length, b},
        {r, b, r, b + length},
    }};
}
