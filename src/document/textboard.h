#pragma once
// The text board: the one place where card texts are measured and written. The
// renderer writes every text line through it and text boxes are measured with it
// (MeasureTextBox in document/textmeasure.h), so measured and drawn widths agree.
//
// Sizes are in points on a fixed 96-dpi device (one card unit is one pixel of the
// card picture), whatever the screen. Faces go through QFont, so the Windows face
// names of card files ("宋体", ...) resolve to the installed substitutes.
#include <QFont>
#include <QFontMetrics>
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

// The four style words ("正常", "粗体", "斜体", "粗斜体") of card texts and property
// fields, the word of a font's bold and italic, and back: false for any other word
// (the font then keeps them).
QStringList FontStyleWords();
QString FontStyleWord(bool bold, bool italic);
bool ApplyFontStyleWord(const QString& word, QFont& font);

class TextBoard {
public:
    TextBoard();

    void SetFontName(const QString& face);
    void SetFontSize(int points); // limited to 1..kMaxTextPoints
    void SetColour(int32_t bgr);  // 0x00BBGGRR
    // "正常", "粗体", "斜体" or "粗斜体"; any other text counts as "正常".
    void SetFontStyle(const QString& style);
    void SetUnderline(bool on);
    void SetStrikeout(bool on);
    // Face, size, colour, style, underline and strikeout of a text element.
    void LoadFromElement(const CardElement& element);

    bool Bold() const { return font_.bold(); }
    bool Italic() const { return font_.italic(); }
    const QFont& Font() const { return font_; }

    // The metrics of the board's font on its 96-dpi device.
    QFontMetrics Metrics() const;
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
