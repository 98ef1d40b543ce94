#pragma once
// Colours are stored as 32-bit integers 0x00BBGGRR, the order the card files use.
#include <QColor>
#include <cstdint>

QColor ColourFromBgr(int32_t bgr);
int32_t BgrFromColour(const QColor& colour);
// 0xAARRGGBB from a stored colour and an alpha byte (only the low 8 bits of alpha
// count), built with unsigned arithmetic.
uint32_t ArgbFromBgr(int32_t bgr, uint32_t alpha = 255);
