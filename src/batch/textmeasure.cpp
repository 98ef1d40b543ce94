/*
 * Measures a text element with a TextBoard loaded from it. The widest "\r\n"-separated line plus
 * an extra per line gives the width; line height plus one per line gives the height.
 */
#include "batch/textmeasure.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "document/textboard.h"
#include "shell/state.h"

void RemeasureBatchText(CardElement& element)
{
    TextBoard board;
    board.LoadFromElement(element);
    const int height = board.LineHeight(element.Content);
    element.Rect.Width = board.LineWidth(element.Content);
    const QStringList lines = element.Content.isEmpty()
                                  ? QStringList()
                                  : element.Content.split(QStringLiteral("\r\n"));
    const int n = int(lines.size());
    double extra = 1;
    if (board.Bold())
        extra += 1;
    if (board.Italic())
        extra = std::trunc(extra + gItalicExtraWidth);
    if (n > 0) {
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, board.LineWidth(line));
        element.Rect.Width = int(std::trunc(widest + extra * n));
    }
    element.Rect.Height = n * height + n;
}
