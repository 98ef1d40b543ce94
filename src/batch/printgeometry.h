#pragma once
// Geometry of the A4 print layout: ten card places a page, five rows of two, with
// margins and spacings in millimetres. The same functions serve the preview (1.6
// pixels a millimetre, truncated to whole pixels) and the printer (millimetres,
// unrounded).
#include <QLineF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>

inline constexpr int kPlacesPerPage = 10;
inline constexpr int kLayoutRows = 5;
inline constexpr int kLayoutColumns = 2;
inline constexpr double kPreviewPixelsPerMm = 1.6;
inline constexpr double kCutMarkMm = 2.0;
inline constexpr double kA4WidthMm = 210.0;
inline constexpr double kA4HeightMm = 297.0;
// The preview page: an A4 sheet at 1.6 pixels a millimetre.
inline constexpr int kPageCanvasWidth = 336;
inline constexpr int kPageCanvasHeight = 475;

// Margins and spacings of a layout, in millimetres (negative values allowed).
struct LayoutSpacing {
    double leftMm = 0;
    double topMm = 0;
    double columnSpacingMm = 12;
    double rowSpacingMm = 3;
};

// Size of one place in millimetres: 90 x 54 for "9.0*5.4cm", 90 x 55 for every other
// size (a "5.5*9.0cm" card is turned into a landscape place).
QSizeF PlaceSizeMm(const QString& cardSize);

// Number of pages that total used places fill (ten a page).
int PageCount(double totalPlaces);
// Whether the first place of page lies beyond the last used place.
bool PageBeyondLastPlace(int page, double totalPlaces);

// The place of row (1..5) and column (1..2), unrounded, in units of `scale` per
// millimetre: half a spacing inside the margin, neighbouring places one whole spacing
// apart.
QRectF PlaceRect(int row, int column, const QSizeF& placeMm, const LayoutSpacing& spacing, double scale);

// Card (1-based) shown in place (1..10) of page (from 1) when every card takes
// `copies` consecutive places; 0 for a place after the last used one.
int CardOfPlace(int page, int place, int copies, int cardCount);

// Truncates toward zero, ignoring the last bits of floating-point noise
// (172.79999999 counts as 172.8, 275.99999999 as 276).
int TruncateCoordinate(double value);
// The rectangle a place is drawn into on the preview: each of x, y, width and
// height truncated.
QRect PreviewRect(const QRectF& place);

// The eight cut marks of a place: from each corner outward along its two edges,
// `length` long.
std::array<QLineF, 8> CutMarkLines(const QRectF& place, double length);
