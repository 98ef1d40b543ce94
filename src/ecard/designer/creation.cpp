/*
 * Holds the steps that creating and pasting a component share. It fits a picture to the card
 * window, picks the next free number for a kind's name, and turns a text dialog result into a
 * label font. It also holds the refusals, which show a message and return true when a size, a text
 * length or the component count is out of bounds, and return false silently otherwise.
 * NameNewestComponent renames the last record of gComponents, so it belongs after the new record
 * is appended.
 */
#include "ecard/designer/creation.h"

#include <cmath>

#include "document/textboard.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/properties/propertytab.h"
#include "ecard/designer/state.h"
#include "platform/bounds.h"
#include "platform/colour.h"
#include "platform/dialogs.h"
#include "platform/imagebytes.h"
#include "shell/smalldialogs.h"
#include "shell/state.h"
#include "shell/textpropertiesdialog.h"

QByteArray CreatedMarker()
{
    return QByteArray(1, '\x01');
}

QSize FitPictureToWindow(QSize natural, QSize window)
{
    double w = natural.width();
    double h = natural.height();
    const double wc = window.width();
    const double hc = window.height();
    // A window with a zero or negative side returns the natural size unchanged, which also keeps
    // the ratio below from dividing by zero.
    if (wc <= 0 || hc <= 0)
        return natural;
    // Fitting starts once either side reaches the window's. The ratio comes from the longer side,
    // the width on a tie. Example: natural 800x400 in a 600x300 window gives r = 800/600, so w =
    // 600 and h = trunc(300) = 300.
    if (w >= wc || h >= hc) {
        const double r = w >= h ? w / wc : h / hc;
        w = std::trunc(w / r);
        h = std::trunc(h / r);
    }
    return {int(w), int(h)};
}

int NextComponentNumber(const QList<CardComponent>& others, int kindNumber)
{
    QList<int> used;
    for (const CardComponent& record : others) {
        // A name without a colon is skipped. The part after the first colon counts by its leading
        // number, so "图片:3x" uses 3, and a part with no number counts 0, which never blocks 1.
        const QStringList parts = record.name.split(QLatin1Char(':'));
        if (parts.size() >= 2 && KindFromCaption(parts[0]) == kindNumber)
            used << int(std::trunc(LeadingNumber(parts[1])));
    }
    // Search upward from 1: with 1, 2 and 4 used, the answer is 3.
    int n = 1;
    while (used.contains(n))
        ++n;
    return n;
}

void NameNewestComponent(int kindNumber)
{
    if (gComponents.isEmpty())
        return;
    // The last record is the one being named, so only the records before it are compared.
    const int n = NextComponentNumber(gComponents.mid(0, gComponents.size() - 1), kindNumber);
    gComponents.last().name = KindCaption(kindNumber) + QLatin1Char(':') + QString::number(n);
}

QFont FontFromTextStyle(const TextStyle& style, QFont font)
{
    font.setFamily(style.fontName);
    // The dialog's size is held inside kFontSizeMin..kFontSizeMax before it reaches the font.
    font.setPointSize(qBound(kFontSizeMin, style.fontSize, kFontSizeMax));
    ApplyFontStyleWord(style.fontStyle, font);
    font.setStrikeOut(style.strikeout != 0);
    font.setUnderline(style.underline != 0);
    return font;
}

namespace {

// A label's text from the text dialog, when the dialog was confirmed.
bool LabelTextRefused(QWidget* parent)
{
    // The text is only looked at when the dialog was confirmed (gTextDialogConfirmed 1).
    return gTextDialogConfirmed == 1 && TextLengthRefused(gTextDialogResult.content, parent);
}

bool TextSizeRefused(QWidget* parent)
{
    if (gTextDialogResult.fontSize >= kFontSizeMin && gTextDialogResult.fontSize <= kFontSizeMax)
        return false;
    ShowMessage(QStringLiteral("文本大小应在1到500之间"), QStringLiteral("提示"), parent);
    return true;
}

} // namespace

bool TextSizeOutOfBounds(QWidget* parent)
{
    // The size check runs first, and a refusal there skips the length check, so at most one
    // message shows.
    return TextSizeRefused(parent) || LabelTextRefused(parent);
}

bool TextLengthRefused(const QString& text, QWidget* parent)
{
    // A text of exactly kMostStoredTextChars characters passes.
    if (text.size() <= kMostStoredTextChars)
        return false;
    ShowMessage(QStringLiteral("文字不能超过%1个字符").arg(kMostStoredTextChars), QStringLiteral("提示"), parent);
    return true;
}

bool ComponentCountRefused(QWidget* parent)
{
    // Refuses once the count reaches the limit, so the last accepted add brings the card to
    // kMostCardComponents.
    if (gComponents.size() < kMostCardComponents)
        return false;
    ShowMessage(QStringLiteral("一张名片最多有%1个组件,不能再添加").arg(kMostCardComponents), QStringLiteral("提示"),
                parent);
    return true;
}
