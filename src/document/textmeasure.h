#pragma once
// The text-box measuring rule: the one rule by which a text element's rectangle
// follows from its content and font. The designer's editors, the insert command, the
// batch windows and the sample tool all size text boxes with it, and the renderer
// writes the lines by the same measures. The electronic designer's text labels are
// measured by the same lines, without a box's extra pixels (TextLinesSize).
#include <QList>
#include <QStringList>

class QFontMetrics;

#include "document/element.h"

// What the rule reads off the measuring board for one text.
struct TextBoxMeasures {
    int wholeWidth = 0;    // width of the whole content as one run
    int lineHeight = 0;    // height of one line of the font; 0 for an empty content
    QStringList lines;     // the content split at "\r\n"; none when empty
    QList<int> lineWidths; // width of each line
    bool bold = false;
    bool italic = false;
};

// The widest of the measured lines; 0 when there are none.
int WidestLine(const TextBoxMeasures& measures);

// The lines of content ("\r\n" separates them; an empty content has none) and their
// widths and height by metrics; bold and italic stay off.
TextBoxMeasures MeasureTextLines(const QString& content, const QFontMetrics& metrics);

// What the lines take: the widest line (the whole width when there are none) by one
// line height a line.
QSize TextLinesSize(const TextBoxMeasures& measures);

// The box size from the measures: TextLinesSize plus, with n lines, one pixel a line
// in width (two when bold; italic adds italicExtraWidth more) and one pixel a line
// in height. An empty content has no lines: its width is the whole width (0) and its
// height 0.
QSize TextBoxSize(const TextBoxMeasures& measures, int italicExtraWidth);

// The measures of a text element on the text board: its face, size (limited as the
// board draws it), style ("正常" for an unknown style), underline and strikeout.
TextBoxMeasures MeasureTextLines(const CardElement& element);

// The element's rectangle re-measured: Left and Top kept, Width and Height from
// TextBoxSize(MeasureTextLines(element), italicExtraWidth).
CardRect MeasureTextBox(const CardElement& element, int italicExtraWidth);
