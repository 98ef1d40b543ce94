#pragma once
// The designer's geometry as plain functions: the selection origin, the strips'
// scroll steps, the press test and the text-to-number rule of the fields.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

// Designer point of the surface's client (0, 0): canvas frame at frame, surface holder
// at holder (inside the frame's viewport), surface of outer and client size.
QPoint SurfaceClientOrigin(QPoint frame, QPoint holder, QSize outer, QSize client);

// One tick of the page strip, which may overshoot by up to 10 pixels.
int PageStripBackStep(int left, int width, int frameWidth);
int PageStripForwardStep(int left, int width, int frameWidth);
// Left of a strip centred in its frame (negative when wider than the frame).
int CentredStripLeft(int frameWidth, int stripWidth);

// Whether a press at p lands on a control drawn at r: the right and bottom edges are
// outside, and a side of 0 counts as 1 pixel.
bool PressLandsOn(const QRect& r, QPoint p);

// The leading decimal number of a text ("12abc" 12, "12.9" 12.9, " -3" -3); 0 when
// it starts with none. withExponent also takes a power of ten ("1e3" 1000, else 1).
double LeadingNumber(const QString& text, bool withExponent = false);
// The leading number truncated toward zero and held inside the 32-bit range.
int32_t LeadingInteger(const QString& text);
// A field's value: the current value for an empty text, else the leading number
// truncated toward zero.
double GeometryValueFromText(int current, const QString& text);

// Bounds of a component's geometry: left and top -10000..10000, width and height
// 0..10000.
inline constexpr int kPlaceBound = 10000;
inline constexpr int kSideBound = 10000;
QRect ClampComponentRect(const QRect& rect);
