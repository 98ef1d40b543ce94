/*
 * Measures and draws card text with one QFont, measured on a 1×1 picture set to 96 dpi so widths
 * do not depend on the screen. LoadFromElement copies an element's face, size, colour and style
 * into the board, and Metrics, LineWidth, LineHeight and DrawLine all use that same font. Style
 * words map by index: 0 plain, 1 bold, 2 italic, 3 both.
 */
#include "document/textboard.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "document/element.h"
#include "platform/colour.h"

QStringList FontStyleWords()
{
    return {QStringLiteral("正常"), QStringLiteral("粗体"), QStringLiteral("斜体"), QStringLiteral("粗斜体")};
}

QString FontStyleWord(bool bold, bool italic)
{
    // (true, false) gives index 1, (false, true) gives 2, and both together give 3.
    return FontStyleWords()[bold && italic ? 3 : bold ? 1 : italic ? 2 : 0];
}

bool ApplyFontStyleWord(const QString& word, QFont& font)
{
    // indexOf gives -1 for an unknown word, so the font's bold and italic stay as they were.
    const int index = int(FontStyleWords().indexOf(word));
    if (index < 0)
        return false;
    font.setBold(index == 1 || index == 3);
    font.setItalic(index == 2 || index == 3);
    return true;
}

namespace {

// The device the board measures on: a 96-dpi picture.
const QImage& MeasuringDevice()
{
    // Built once on first use; the static keeps the picture alive for every QFontMetrics made on
    // it.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        SetCardResolution(image);
        return image;
    }();
    return device;
}

} // namespace

void SetCardResolution(QImage& image)
{
    if (image.dotsPerMeterX() != kCardDotsPerMetre)
        image.setDotsPerMeterX(kCardDotsPerMetre);
    if (image.dotsPerMeterY() != kCardDotsPerMetre)
        image.setDotsPerMeterY(kCardDotsPerMetre);
}

TextBoard::TextBoard() = default;

void TextBoard::SetFontName(const QString& face)
{
    font_.setFamily(face);
}

void TextBoard::SetFontSize(int points)
{
    // QFont refuses sizes below 1: a zero or negative size draws at 1 point. Sizes
    // above kMaxTextPoints draw at that size, so a huge size read from a file never
    // stalls a repaint.
    font_.setPointSize(std::clamp(points, 1, kMaxTextPoints));
}

void TextBoard::SetColour(int32_t bgr)
{
    colour_ = bgr;
}

void TextBoard::SetFontStyle(const QString& style)
{
    // Cleared first so an unknown word leaves plain text, not the previous style.
    font_.setBold(false);
    font_.setItalic(false);
    ApplyFontStyleWord(style, font_);
}

void TextBoard::SetUnderline(bool on)
{
    font_.setUnderline(on);
}

void TextBoard::SetStrikeout(bool on)
{
    font_.setStrikeOut(on);
}

void TextBoard::LoadFromElement(const CardElement& element)
{
    SetFontName(element.FontName);
    SetFontSize(element.FontSize);
    SetColour(element.Colour);
    SetFontStyle(element.FontStyle);
    SetUnderline(element.Underline);
    SetStrikeout(element.Strikeout);
}

QFontMetrics TextBoard::Metrics() const
{
    return QFontMetrics(font_, &MeasuringDevice());
}

int TextBoard::LineWidth(const QString& text) const
{
    return Metrics().horizontalAdvance(text);
}

int TextBoard::LineHeight(const QString& text) const
{
    if (text.isEmpty())
        return 0;
    return Metrics().height();
}

void TextBoard::DrawLine(QPainter& painter, int x, int y, const QString& text) const
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics = Metrics();
    painter.setFont(font_);
    painter.setPen(ColourFromBgr(colour_));
    // drawText takes the baseline, so adding the ascent puts the top of the line at y.
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}
