#include "batch/printlayout.h"

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>
#include <deque>

#include "document/elementlist.h"
#include "platform/imagebytes.h"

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

// A barcode as the encoder drew it: a 1-bit picture of white and the bar colour.
// Null for anything else (a prepared or turned barcode, a picture of an older
// design), which the card drawing draws as any picture.
QImage BarcodeBars(const CardElement& element)
{
    if (!IsBarcodeElementData(element.Content) || !element.ProcessedPicture.isEmpty() || element.Rotation % 360 != 0)
        return {};
    const QImage bars = ImageFromBytes(element.Data);
    if (bars.format() != QImage::Format_Mono || bars.colorCount() != 2 || bars.color(0) != qRgb(255, 255, 255))
        return {};
    return bars;
}

// Draws a barcode for the printer at its own resolution, never smoothed nor made
// lossy: black bars as a 1-bit picture (black and white, the one form a PDF keeps
// at one bit a pixel), bars of another colour as filled rectangles.
void PaintBarcodeBars(QPainter& painter, const CardElement& element, QImage bars)
{
    const QRectF box(element.Rect.Left, element.Rect.Top, element.Rect.Width, element.Rect.Height);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRgb bar = bars.color(1);
    if (bar == qRgb(0, 0, 0)) {
        bars.invertPixels();
        bars.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        painter.drawImage(box, bars);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(bar));
        painter.setRenderHint(QPainter::Antialiasing, false);
        const double unit = box.width() / bars.width();
        for (int x = 0; x < bars.width();) {
            if (bars.pixelIndex(x, 0) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < bars.width() && bars.pixelIndex(x, 0) == 1)
                ++x;
            painter.drawRect(QRectF(box.left() + start * unit, box.top(), (x - start) * unit, box.height()));
        }
    }
    painter.restore();
}

// A card onto the printer's painter, as PaintPrintCard draws it, with barcodes as
// bars.
void PaintCardForPrinter(QPainter& painter, const PrintListEntry& entry)
{
    const QSize size = PrintCardUnits(entry.CardSize);
    const CardRect card{0, 0, size.width(), size.height()};
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), size), Qt::IntersectClip);
    for (const CardElement& element : entry.Elements) {
        const QImage bars = BarcodeBars(element);
        if (bars.isNull())
            PaintCardElement(painter, card, element);
        else
            PaintBarcodeBars(painter, element, bars);
    }
    painter.restore();
}

// Pages whose pictures are made ready ahead of the one being painted: the painting
// thread finds them decoded and scaled, and at most this many pages of pictures are
// held in the meantime.
constexpr int kPagesAhead = 4;

// Decodes and scales the pictures of the cards of pages ahead of the painting, on
// the global pool, a task a page; Next waits for a page's task, so the painter draws
// from ready pictures and the work stays bounded.
class PicturesAhead {
public:
    PicturesAhead(const LayoutJob& job, const PrintList& list, int pages) : job_(job), list_(list), pages_(pages) {}
    ~PicturesAhead()
    {
        for (QFuture<void>& task : tasks_)
            task.waitForFinished();
    }
    void WaitForPage(int page)
    {
        while (next_ <= std::min(pages_, page + kPagesAhead))
            Start(next_++);
        if (!tasks_.empty()) {
            tasks_.front().waitForFinished();
            tasks_.pop_front();
        }
    }

private:
    void Start(int page)
    {
        std::vector<int> cards;
        ForEachUsedPlace(page, job_, list_, 1.0, [&](int card, const QRectF&) { cards.push_back(card); });
        tasks_.push_back(QtConcurrent::run([&list = list_, cards = std::move(cards)] {
            for (const int card : cards) {
                for (const CardElement& element : list[size_t(card - 1)].Elements)
                    PreparePictureDrawing(element);
            }
        }));
    }

    const LayoutJob& job_;
    const PrintList& list_;
    int pages_ = 0;
    int next_ = 1;
    std::deque<QFuture<void>> tasks_;
};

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
    PicturesAhead ahead(job, list, pages);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            device.newPage();
        ahead.WaitForPage(page);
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
            PaintCardForPrinter(painter, entry);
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
