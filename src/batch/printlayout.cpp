#include "batch/printlayout.h"

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTransform>

namespace {

// Texts on cards are measured at 96 dots an inch (one card unit a pixel).
constexpr int kCardTextDpi = 96;

bool IsPortrait(const QString& cardSize)
{
    const QSize units = PrintCardUnits(cardSize);
    return units.width() < units.height();
}

// The preview picture of a card: rendered, and turned clockwise when it stands.
QImage PlacePicture(const PrintListEntry& entry)
{
    QImage picture = RenderPrintCard(entry);
    if (picture.width() < picture.height())
        picture = picture.transformed(QTransform().rotate(90));
    return picture;
}

// Calls draw(card, place) for every used place of page, in place order.
template <typename Draw>
void ForEachUsedPlace(int page, const LayoutJob& job, const PrintList& list, double scale, Draw draw)
{
    const QSizeF placeMm = PlaceSizeMm(job.cardSize);
    for (int row = 1; row <= kLayoutRows; ++row) {
        for (int column = 1; column <= kLayoutColumns; ++column) {
            const int place = (row - 1) * kLayoutColumns + column;
            const int card = CardOfPlace(page, place, job.copies, int(list.size()));
            if (card > 0)
                draw(card, PlaceRect(row, column, placeMm, job.spacing, scale));
        }
    }
}

} // namespace

double TotalPlaces(const LayoutJob& job, const PrintList& list)
{
    return double(std::max(job.copies, 0)) * double(list.size());
}

QImage DrawLayoutPage(int page, const LayoutJob& job, const PrintList& list)
{
    QImage canvas(kPageCanvasWidth, kPageCanvasHeight, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(QPen(Qt::black, 0));
    QHash<int, QImage> pictures; // each card of the page is rendered once
    const double markLength = kCutMarkMm * kPreviewPixelsPerMm;
    ForEachUsedPlace(page, job, list, kPreviewPixelsPerMm, [&](int card, const QRectF& place) {
        auto found = pictures.find(card);
        if (found == pictures.end())
            found = pictures.insert(card, PlacePicture(list[size_t(card - 1)]));
        painter.drawImage(PreviewRect(place), *found);
        if (!job.cutMarks)
            return;
        for (const QLineF& line : CutMarkLines(place, markLength))
            painter.drawLine(QPoint(TruncateCoordinate(line.x1()), TruncateCoordinate(line.y1())),
                             QPoint(TruncateCoordinate(line.x2()), TruncateCoordinate(line.y2())));
    });
    return canvas;
}

bool PaintLayoutPages(QPagedPaintDevice& device, const LayoutJob& job, const PrintList& list)
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) {
        printer->setResolution(kCardTextDpi);
        printer->setFullPage(true);
    } else if (auto* writer = dynamic_cast<QPdfWriter*>(&device)) {
        writer->setResolution(kCardTextDpi);
    }
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // Millimetres from the sheet's corner.
    painter.scale(device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4);
    const int pages = std::max(PageCount(TotalPlaces(job, list)), 1);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            device.newPage();
        ForEachUsedPlace(page, job, list, 1.0, [&](int card, const QRectF& place) {
            const PrintListEntry& entry = list[size_t(card - 1)];
            const QSize units = PrintCardUnits(entry.CardSize);
            const bool portrait = IsPortrait(entry.CardSize);
            const QSizeF turned = portrait ? QSizeF(units.height(), units.width()) : QSizeF(units);
            painter.save();
            painter.translate(place.topLeft());
            painter.scale(place.width() / turned.width(), place.height() / turned.height());
            if (portrait) {
                // A quarter turn clockwise: the card's top edge becomes the right edge.
                painter.translate(turned.width(), 0);
                painter.rotate(90);
            }
            PaintPrintCard(painter, entry);
            painter.restore();
            if (job.cutMarks) {
                painter.save();
                QPen pen(Qt::black, 0.1);
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                for (const QLineF& line : CutMarkLines(place, kCutMarkMm))
                    painter.drawLine(line);
                painter.restore();
            }
        });
    }
    return painter.end();
}
