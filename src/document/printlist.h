#pragma once
// The print list: the cards waiting to be laid out on A4 pages. Every producer (the
// designer's print command and both batches) appends a card's elements and size,
// never its picture; the layout renders a card only when a page shows it, and
// printing draws the elements themselves onto the printer.
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

#include "document/element.h"

class QPainter;

struct PrintListEntry {
    ElementVector Elements; // the card, bottom to top
    QString CardSize;       // "9.0*5.5cm", "9.0*5.4cm" or "5.5*9.0cm"
};

using PrintList = std::vector<PrintListEntry>;

// The current card (gElements, gCardSize) as a print-list entry.
PrintListEntry CurrentCardEntry();

// Size in card units at which an entry is drawn: its card size, or the 9.0 x 5.5 cm
// card (900 x 550) for a size that is none of the three.
QSize PrintCardUnits(const QString& cardSize);

// Draws the entry's elements, bottom to top, with painter in card units from (0, 0),
// clipped to the card. Nothing is filled behind them.
void PaintPrintCard(QPainter& painter, const PrintListEntry& entry);

// The entry's card picture at card resolution (one pixel per card unit), the elements
// on white.
QImage RenderPrintCard(const PrintListEntry& entry);
