/*
 * Turns print-list entries into drawings: PaintPrintCard draws an entry's elements clipped to its
 * card, and RenderPrintCard paints them onto a white image at one pixel per card unit; both size
 * the card through PrintCardUnits.
 */
#include "document/printlist.h"

#include <QPainter>

#include "document/elementlist.h"
#include "document/state.h"
#include "document/textboard.h"

PrintListEntry CurrentCardEntry()
{
    return {gElements, gCardSize};
}

QSize PrintCardUnits(const QString& cardSize)
{
    const QSize size = CardSizeUnits(cardSize);
    return size.isValid() ? size : CardSizeUnits(kCardSize90x55);
}

void PaintPrintCard(QPainter& painter, const PrintListEntry& entry)
{
    const QSize size = PrintCardUnits(entry.CardSize);
    const CardRect card{0, 0, size.width(), size.height()};
    painter.save();
    // Intersecting keeps any clip the caller already set.
    painter.setClipRect(QRect(QPoint(0, 0), size), Qt::IntersectClip);
    for (const CardElement& element : entry.Elements)
        PaintCardElement(painter, card, element);
    painter.restore();
}

QImage RenderPrintCard(const PrintListEntry& entry)
{
    const QSize size = PrintCardUnits(entry.CardSize);
    QImage picture(size, QImage::Format_RGB32);
    // A size Qt cannot allocate gives a null image, so the caller gets an empty one.
    if (picture.isNull())
        return {};
    picture.fill(Qt::white);
    SetCardResolution(picture);
    QPainter painter(&picture);
    PaintPrintCard(painter, entry);
    return picture;
}
