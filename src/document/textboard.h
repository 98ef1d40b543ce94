#pragma once
// The text board: the one place where card texts are measured and written. The
// renderer writes every text line through it and the designer measures text boxes
// with it, so measured and drawn widths always agree.
//
// Sizes are in points on a fixed 96-dpi device (one card unit is one pixel of the
// card picture), whatever the screen. Faces go through QFont, so the Windows face
// names of card files ("宋体", ...) resolve to the installed substitutes.
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class QImage;
class QPainter;
struct CardElement;

// Dots per metre of a 96-dpi picture; card pictures carry it so QPainter resolves
// point sizes the same way the board measures them.
inline constexpr int kCardDotsPerMetre = 3780;
// Gives image the card resolution (96 dpi) when it has another one.
void SetCardResolution(QImage& image);

// The largest font size the board draws; larger sizes draw at this size.
inline constexpr int kMaxTextPoints = 500;

class TextBoard {
public:
    TextBoard();

    void SetFontName(const QString& face);
    void SetFontSize(int points); // limited to 1..kMaxTextPoints
    void SetColour(int32_t bgr);      // 0x00BBGGRR
    // "正常", "粗体", "斜体" or "粗斜体"; any other text counts as "正常".
    void SetFontStyle(const QString& style);
    void SetUnderline(bool on);
    void SetStrikeout(bool on);
    // Face, size, colour, style, underline and strikeout of a text element.
    void LoadFromElement(const CardElement& element);

    bool Bold() const { return font_.bold(); }
    bool Italic() const { return font_.italic(); }
    const QFont& Font() const { return font_; }

    // Advance width of text as one line, in pixels.
    int LineWidth(const QString& text) const;
    // Height of one line of text in pixels; 0 for an empty text (callers that need
    // the height of an empty line measure a single blank).
    int LineHeight(const QString& text) const;
    // Writes text with its top-left corner at (x, y), without background. The
    // painter works on a 96-dpi picture (SetCardResolution).
    void DrawLine(QPainter& painter, int x, int y, const QString& text) const;

private:
    QFont font_;
    int32_t colour_ = 0;
};

// The lines of a text element's content as the renderer writes them, and the box
// they fill: the widest line across, the lines' heights added up.
struct TextBoxLayout {
    QStringList lines;  // the content split at "\r\n"
    QList<int> widths;  // advance width of each line
    QList<int> heights; // height of each line; an empty line is as high as a blank
    int width = 0;      // the widest line
    int height = 0;     // every line
};
// Measures content with the board's font. The designer sizes text boxes with it and
// the renderer aligns and stacks the lines by it.
TextBoxLayout MeasureTextBox(const TextBoard& board, const QString& content);
// The same with the face, size and style of a text element.
TextBoxLayout MeasureTextBox(const CardElement& element);
