#pragma once
// Room for text in which every glyph of its font shows. Qt sizes a line of text by
// its font's ascent and descent; the program's Song face draws from bitmaps whose
// glyphs reach lower than the descent it declares (at 9 points its underscore and
// the tails of g, j, p, q and y lie on the second row under the baseline, its
// descent counts one), so a list row or a label exactly one line tall cut them off:
// "ecard_a.vte" read "ecard a.vte".
class QAbstractItemView;
class QFont;
class QLabel;
class QString;

// The rows under the baseline that the glyphs of font reach: its declared descent
// or the lowest ink of the glyphs that reach lowest, whichever is more.
int InkDescent(const QFont& font);
// The height of a line of font in which every glyph shows when the line is centred
// in it: its ascent and descent, and on both sides the ink reaching past the descent.
int LegibleLineHeight(const QFont& font);

// Rows of view at least LegibleLineHeight of their font tall (its item delegate,
// when it is Qt's plain one, is replaced by one that asks for that).
void KeepRowsLegible(QAbstractItemView* view);
// Grows label, laid out at the height of its lines, by the ink its font draws past
// the descent, on both sides: its text, centred or at the top, then shows whole.
// (A label draws its text clipped to its contents, so a margin would not do.)
void KeepLastLineLegible(QLabel* label);

// The width a window needs for a window manager to show its whole title: the title
// in the bold face title bars use, beside the icon and the three buttons drawn on
// the bar (measured under a window manager, they and the gaps between them take
// about ten lines of the window's font).
int TitleBarWidth(const QString& title, const QFont& font);
