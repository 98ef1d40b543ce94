/*
 * Classifies element kind strings into families, shape forms and triangle digits, converts text
 * alignment to and from its one-byte Data code, maps the three card-size names to card units, and
 * scales between card units and zoomed pixels. ShapeFormOf builds on ClassifyKind, and
 * TriangleDigit on ShapeFormOf.
 */
#include "document/element.h"

#include <cmath>

ElementFamily ClassifyKind(const QString& kind)
{
    if (kind == kKindPicture)
        return ElementFamily::Picture;
    if (kind.startsWith(kKindShapePrefix))
        return ElementFamily::Shape;
    if (kind == kKindText)
        return ElementFamily::Text;
    return ElementFamily::Unknown;
}

ShapeForm ShapeFormOf(const QString& kind)
{
    // The form is the third character, right after the two-character shape prefix; a bare prefix
    // gives None.
    if (ClassifyKind(kind) != ElementFamily::Shape || kind.size() < 3)
        return ShapeForm::None;
    switch (kind.at(2).unicode()) {
        case u'正': return ShapeForm::Rectangle;
        case u'圆': return ShapeForm::Ellipse;
        case u'三': return ShapeForm::Triangle;
        default: return ShapeForm::None;
    }
}

int TriangleDigit(const QString& kind)
{
    if (ShapeFormOf(kind) != ShapeForm::Triangle || kind.size() < 4)
        return 0;
    // Only the fourth character is read; any other character, such as '9', gives 0.
    const char16_t c = kind.at(3).unicode();
    return (c >= u'1' && c <= u'8') ? int(c - u'0') : 0;
}

QString TriangleKind(int digit)
{
    return kKindTrianglePrefix + QString::number(digit);
}

TextAlignment AlignmentFromData(const QByteArray& data)
{
    if (data.isEmpty())
        return TextAlignment::Left;
    // Only empty Data means Left; a single 0 byte or any longer Data is Invalid.
    if (data.size() == 1 && data.at(0) == 1)
        return TextAlignment::Centre;
    if (data.size() == 1 && data.at(0) == 2)
        return TextAlignment::Right;
    return TextAlignment::Invalid;
}

QByteArray DataFromAlignment(TextAlignment alignment)
{
    switch (alignment) {
        case TextAlignment::Centre: return QByteArray(1, '\x01');
        case TextAlignment::Right: return QByteArray(1, '\x02');
        // Left and Invalid both write empty Data, so Invalid reads back as Left.
        default: return {};
    }
}

QSize CardSizeUnits(const QString& cardSize)
{
    // One unit is 0.1 mm, so 9.0 cm is 900.
    if (cardSize == kCardSize90x55)
        return {900, 550};
    if (cardSize == kCardSize90x54)
        return {900, 540};
    if (cardSize == kCardSize55x90)
        return {550, 900};
    return {};
}

bool IsKnownCardSize(const QString& cardSize)
{
    return CardSizeUnits(cardSize).isValid();
}

int CardToScreen(int64_t units, int zoomPercent)
{
    // The 64-bit product cannot overflow; for example, 555 units at 150 % gives 832.
    return int(units * int64_t(zoomPercent) / 100);
}

int ScreenToCard(int pixels, int zoomPercent)
{
    if (zoomPercent == 100)
        return pixels;
    if (zoomPercent <= 0)
        return 0;
    // For example, 832 pixels at 150 % gives trunc(554.67) = 554, so a round trip can lose a unit.
    return int(std::trunc(double(pixels) / (double(zoomPercent) / 100.0)));
}

CardRect CardRectToScreen(const CardRect& rect, int zoomPercent)
{
    return {CardToScreen(rect.Left, zoomPercent), CardToScreen(rect.Top, zoomPercent),
            CardToScreen(rect.Width, zoomPercent), CardToScreen(rect.Height, zoomPercent)};
}

bool IsQrElementData(const QString& data)
{
    return data.startsWith(QLatin1String("QR"));
}

bool IsBarcodeElementData(const QString& data)
{
    return data.startsWith(QLatin1String("TX"));
}
