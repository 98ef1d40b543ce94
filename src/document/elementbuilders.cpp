/*
 * Builds text and shape elements by setting only the fields their family uses; every other field
 * keeps its CardElement default.
 */
#include "document/elementbuilders.h"

CardElement MakeTextElement(CardRect rect, const QString& content, TextAlignment alignment, const QString& face,
                            int points, const QString& style, int32_t bgr)
{
    CardElement e;
    e.Kind = kKindText;
    e.Rect = rect;
    e.Content = content;
    // Left alignment stores empty Data, which AlignmentFromData reads back as Left.
    e.Data = DataFromAlignment(alignment);
    e.FontName = face;
    e.FontSize = points;
    e.FontStyle = style;
    e.Colour = bgr;
    return e;
}

CardElement MakeShapeElement(const QString& kind, CardRect rect, int32_t bgr, int alpha)
{
    CardElement e;
    e.Kind = kind;
    e.Rect = rect;
    e.Colour = bgr;
    e.Opacity = alpha;
    return e;
}
