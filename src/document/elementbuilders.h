#pragma once
// Builders of new card elements with the values a new element of each family starts
// from. The designer's insertion, the sample-template tool, the benchmarks and the
// tests build elements through them.
#include <QString>
#include <cstdint>

#include "document/element.h"

// A text element: content in face at points, style ("正常", "粗体", "斜体", "粗斜体"),
// colour 0x00BBGGRR, aligned by alignment, in rect.
CardElement MakeTextElement(CardRect rect, const QString& content, TextAlignment alignment = TextAlignment::Left,
                            const QString& face = QStringLiteral("宋体"), int points = 12,
                            const QString& style = QStringLiteral("正常"), int32_t bgr = 0);
// A shape element of kind (kKindRectangle, kKindEllipse, TriangleKind(n)) filled with
// colour 0x00BBGGRR at alpha 1..255.
CardElement MakeShapeElement(const QString& kind, CardRect rect, int32_t bgr, int alpha = 255);
