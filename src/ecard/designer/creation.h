#pragma once
// What creating and pasting a component share: the size a new picture takes on the
// card window, the naming rule and the marker that a dialog appended a component.
#include <QByteArray>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>

struct CardComponent;
struct TextStyle;

// The one-byte marker {1} left in gDialogBytes by whatever appended a component.
QByteArray CreatedMarker();

// A picture's size on a card window of the outer size: pictures smaller than the
// window in both directions keep theirs; otherwise the longer side (the width when
// equal) takes the window's size in its direction and the other keeps the
// proportion. A window with a side of 0 fits nothing.
QSize FitPictureToWindow(QSize natural, QSize window);

// The smallest positive number that no other component of the kind uses in its name
// ("图片:3" uses 3; names of other kinds do not count).
int NextComponentNumber(const QList<CardComponent>& others, int kindNumber);
// Names the last record of gComponents by that rule.
void NameNewestComponent(int kindNumber);

class QWidget;
// True, after a message, when the text dialog's size lies outside the font sizes
// or its confirmed text is longer than a card stores.
bool TextSizeOutOfBounds(QWidget* parent);
// True, after a message, when a text is longer than a card stores
// (kMostStoredTextChars characters).
bool TextLengthRefused(const QString& text, QWidget* parent);
// True, after a message, when the card already holds kMostCardComponents components.
bool ComponentCountRefused(QWidget* parent);
// The label font of a text dialog result: face, size, style word, underline, strikeout.
QFont FontFromTextStyle(const TextStyle& style, QFont font);
