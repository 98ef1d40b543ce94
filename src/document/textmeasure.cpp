#include "document/textmeasure.h"

#include <QSize>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "document/textboard.h"

int WidestLine(const TextBoxMeasures& measures)
{
    int widest = 0;
    for (int w : measures.lineWidths)
        widest = std::max(widest, w);
    return widest;
}

QSize TextBoxSize(const TextBoxMeasures& measures, int italicExtraWidth)
{
    const int n = int(measures.lineWidths.size());
    int extra = 1;
    if (measures.bold)
        extra += 1;
    if (measures.italic)
        extra += italicExtraWidth;
    int width = measures.wholeWidth;
    if (n > 0)
        width = WidestLine(measures) + extra * n;
    return QSize(width, n * measures.lineHeight + n);
}

TextBoxMeasures MeasureTextLines(const CardElement& element)
{
    TextBoard board;
    board.LoadFromElement(element);
    TextBoxMeasures measures;
    measures.wholeWidth = board.LineWidth(element.Content);
    measures.lineHeight = board.LineHeight(element.Content);
    measures.bold = board.Bold();
    measures.italic = board.Italic();
    if (!element.Content.isEmpty())
        measures.lines = element.Content.split(QStringLiteral("\r\n"));
    for (const QString& line : std::as_const(measures.lines))
        measures.lineWidths << board.LineWidth(line);
    return measures;
}

CardRect MeasureTextBox(const CardElement& element, int italicExtraWidth)
{
    const QSize size = TextBoxSize(MeasureTextLines(element), italicExtraWidth);
    CardRect rect = element.Rect;
    rect.Width = size.width();
    rect.Height = size.height();
    return rect;
}
