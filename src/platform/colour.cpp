/*
 * Converts between stored 0x00BBGGRR integers and QColor or 0xAARRGGBB, taking red from the low
 * byte and blue from bits 16 to 23.
 */
#include "platform/colour.h"

QColor ColourFromBgr(int32_t bgr)
{
    // Cast to unsigned first so the shifts work on the plain bits of a negative stored value.
    const uint32_t v = static_cast<uint32_t>(bgr);
    return QColor(int(v & 0xFFu), int((v >> 8) & 0xFFu), int((v >> 16) & 0xFFu));
}

int32_t BgrFromColour(const QColor& colour)
{
    const uint32_t v = uint32_t(colour.red()) | (uint32_t(colour.green()) << 8) | (uint32_t(colour.blue()) << 16);
    return static_cast<int32_t>(v);
}

uint32_t ArgbFromBgr(int32_t bgr, uint32_t alpha)
{
    const uint32_t v = static_cast<uint32_t>(bgr);
    const uint32_t r = v & 0xFFu, g = (v >> 8) & 0xFFu, b = (v >> 16) & 0xFFu;
    return ((alpha & 0xFFu) << 24) | (r << 16) | (g << 8) | b;
}
