/*
 * Plain arithmetic for the designer: where the surface's client area starts, how the page strip
 * steps and centres, whether a press hits a rectangle, how field text becomes a number, and the
 * bounds of a component rectangle. None of it reads or writes shared state.
 */
#include "ecard/designer/designergeometry.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

QPoint SurfaceClientOrigin(QPoint frame, QPoint holder, QSize outer, QSize client)
{
    // The border is taken as equal on the left, the right and the bottom: half the width
    // difference. Example: outer 400x300 and client 390x270 give side 5, so the client starts 5 in
    // and 300 - 270 - 5 = 25 down.
    const double side = (outer.width() - client.width()) / 2.0;
    const int x = int(std::trunc(frame.x() + side)) + holder.x();
    const int y = int(std::trunc(frame.y() + outer.height() - client.height() - side)) + holder.y();
    return {x, y};
}

int PageStripBackStep(int left, int width, int frameWidth)
{
    // Steps back only while the strip is wider than the frame and its left is at or before 0. A
    // left of -5 becomes 5, which is the overshoot.
    if (width > frameWidth && left <= 0)
        return left + 10;
    return left;
}

int PageStripForwardStep(int left, int width, int frameWidth)
{
    // Steps forward while the strip's right edge is at or past the frame's right, so the strip can
    // end up to 10 pixels inside it.
    if (width > frameWidth && left + width >= frameWidth)
        return left - 10;
    return left;
}

int CentredStripLeft(int frameWidth, int stripWidth)
{
    // Truncation is toward zero: frame 100 and strip 105 give -2.
    return int(std::trunc((frameWidth - stripWidth) / 2.0));
}

bool PressLandsOn(const QRect& r, QPoint p)
{
    // A 0-wide control at x 5 still takes a press at x 5.
    const int w = qMax(1, r.width());
    const int h = qMax(1, r.height());
    return p.x() >= r.left() && p.x() < r.left() + w && p.y() >= r.top() && p.y() < r.top() + h;
}

double LeadingNumber(const QString& text, bool withExponent)
{
    // Neither pattern accepts a sign or a dot with no digits, so "-" and "." give 0.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    static const QRegularExpression scientific(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = (withExponent ? scientific : number).match(text);
    if (!match.hasMatch())
        return 0.0;
    return match.captured(0).trimmed().toDouble();
}

int32_t LeadingInteger(const QString& text)
{
    const double value = std::trunc(LeadingNumber(text));
    // A non-finite value gives 0; a finite value beyond the 32-bit range takes the nearer end.
    if (!std::isfinite(value))
        return 0;
    return int32_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

double GeometryValueFromText(int current, const QString& text)
{
    // An empty field keeps the current value; other text without a leading number gives 0.
    if (text.isEmpty())
        return current;
    return std::trunc(LeadingNumber(text));
}

QRect ClampComponentRect(const QRect& r)
{
    return {qBound(-kPlaceBound, r.left(), kPlaceBound), qBound(-kPlaceBound, r.top(), kPlaceBound),
            qBound(0, r.width(), kSideBound), qBound(0, r.height(), kSideBound)};
}
