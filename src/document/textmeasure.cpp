/*
 * Turns a text's content and font metrics into line widths and a line height, then into a box
 * size. MeasureTextLines(element) loads the element into a TextBoard and keeps its bold and
 * italic. TextBoxSize adds per-line padding, and MeasureTextBox writes that size into a copy of
 * the element's rectangle.
 */
#include "document/textmeasure.h"

#include <QFontMetrics>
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

TextBoxMeasures MeasureTextLines(const QString& content, const QFontMetrics& metrics)
{
    TextBoxMeasures measures;
    measures.wholeWidth = metrics.horizontalAdvance(content);
    // An empty content keeps no lines and zero height, while a nonempty content without "\r\n"
    // yields exactly one line.
    measures.lineHeight = content.isEmpty() ? 0 : metrics.height();
    if (!content.isEmpty())
        measures.lines = content.split(QStringLiteral("\r\n"));
    for (const QString& line : std::as_const(measures.lines))
        measures.lineWidths << metrics.horizontalAdvance(line);
    return measures;
}

QSize TextLinesSize(const TextBoxMeasures& measures)
{
    const int n = int(measures.lineWidths.size());
    // With no lines the whole width is used, which is 0 for an empty content, so the size is 0×0.
    return QSize(n > 0 ? WidestLine(measures) : measures.wholeWidth, n * measures.lineHeight);
}

QSize TextBoxSize(const TextBoxMeasures& measures, int italicExtraWidth)
{
    const int n = int(measures.lineWidths.size());
    int extra = 1;
    if (measures.bold)
        extra += 1;
    if (measures.italic)
        extra += italicExtraWidth;
    // Example: three lines, bold and italic, italicExtraWidth 2: extra = 1 + 1 + 2 = 4, so the
    // width grows by 12 and the height by 3.
    return TextLinesSize(measures) + QSize(extra * n, n);
}

TextBoxMeasures MeasureTextLines(const CardElement& element)
{
    TextBoard board;
    board.LoadFromElement(element);
    TextBoxMeasures measures = MeasureTextLines(element.Content, board.Metrics());
    measures.bold = board.Bold();
    measures.italic = board.Italic();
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
