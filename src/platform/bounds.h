#pragma once
// The most that one card and one stored value may hold, in one place. Each bound
// lies far above what a card made by hand comes near. The designers refuse to make
// more (with a message), the writers refuse to store more, and the readers refuse a
// file that holds more as damaged: such a file was made to exhaust the program.
#include <QtGlobal>

// Elements of a paper card.
inline constexpr int kMostPaperElements = 1000;
// Pages of an electronic card; a file naming more opens with this many.
inline constexpr int kMostCardPages = 1000;
// Components of an electronic card (every page together). The toolkit paints
// sibling controls recursively, so tens of thousands of them overflow its stack.
inline constexpr int kMostCardComponents = 2000;
// Items of one packed list: the fields of a component or an action, the actions of
// one component.
inline constexpr int kMostPackedItems = 500;
// Characters of one stored text of an electronic card (a caption, an edit box's
// content, an address, one field of an action): what the designer's text fields hold.
inline constexpr int kMostStoredTextChars = 32767;

// What a file's stored values may expand to when read: memo references and packed
// list items together at most this many times the bytes they are read from (the
// program's own files expand to at most once their size; more means references
// that name one entry many times or list items that overlap).
inline constexpr qint64 kExpansionFactor = 4;
// The same budget never falls below this many bytes, so small files are not judged
// by their headers alone.
inline constexpr qint64 kLeastExpansionBudget = 64 * 1024;

// The budget for values read from size bytes.
constexpr qint64 ExpansionBudget(qint64 size)
{
    return qMax(kLeastExpansionBudget, kExpansionFactor * size);
}
