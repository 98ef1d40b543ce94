#include "batch/printlayout.h"

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QThread>
#include <QTransform>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <map>
#include <malloc.h>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "codes/qrmaker.h"
#include "document/elementlist.h"
#include "platform/imagebytes.h"
#include "platform/pooltasks.h"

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

// A used place of a page: the card it shows and where, in units of the scale asked
// for (millimetres unless said).
struct UsedPlace {
    int card = 0;
    QRectF place;
};

std::vector<UsedPlace> UsedPlacesOf(int page, const LayoutJob& job, const PrintList& list, double scale = 1.0)
{
    std::vector<UsedPlace> places;
    ForEachUsedPlace(page, job, list, scale, [&](int card, const QRectF& place) { places.push_back({card, place}); });
    return places;
}

// The preview of a page's used places (in preview pixels), each card's picture
// rendered once from cardOf(card).
template <typename CardOf> QImage DrawPreviewPlaces(const std::vector<UsedPlace>& places, bool cutMarks, CardOf cardOf)
{
    QImage canvas(kPageCanvasWidth, kPageCanvasHeight, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(QPen(Qt::black, 0));
    QHash<int, QImage> pictures; // each card of the page is rendered once
    const double markLength = kCutMarkMm * kPreviewPixelsPerMm;
    for (const UsedPlace& used : places) {
        auto found = pictures.find(used.card);
        if (found == pictures.end())
            found = pictures.insert(used.card, PlacePicture(cardOf(used.card)));
        painter.drawImage(PreviewRect(used.place), *found);
        if (!cutMarks)
            continue;
        for (const QLineF& line : CutMarkLines(used.place, markLength))
            painter.drawLine(QPoint(TruncateCoordinate(line.x1()), TruncateCoordinate(line.y1())),
                             QPoint(TruncateCoordinate(line.x2()), TruncateCoordinate(line.y2())));
    }
    return canvas;
}

// Whether element is a picture drawn straight (neither prepared nor turned), which
// the printer may take as what it is made of when it is a code.
bool DrawnStraight(const CardElement& element)
{
    return element.ProcessedPicture.isEmpty() && element.Rotation % 360 == 0;
}

// Whether element is a barcode drawn straight, whose picture the printer may take as
// bars.
bool MayBeBars(const CardElement& element)
{
    return IsBarcodeElementData(element.Content) && DrawnStraight(element);
}

// A 1-bit picture of white (colour 0) and black (colour 1) in the one form a PDF
// keeps at one bit a pixel: black first in its colour table.
QImage BlackFirst(QImage picture)
{
    picture.invertPixels();
    picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return picture;
}

bool IsBlackOnWhite(const QImage& picture)
{
    return picture.color(0) == qRgb(255, 255, 255) && picture.color(1) == qRgb(0, 0, 0);
}

// The rows of a 1-bit picture are all the same.
bool RowsAlike(const QImage& picture)
{
    const int height = picture.height();
    const size_t bytes = size_t((picture.width() + 7) / 8);
    const uchar* first = picture.constScanLine(0);
    for (int y = 1; y < height; ++y) {
        if (std::memcmp(first, picture.constScanLine(y), bytes) != 0)
            return false;
    }
    return true;
}

// A barcode as the encoder drew it (a 1-bit picture of white and the bar colour,
// every row alike) as the printer takes it: one row, stretched over the box when
// drawn; black bars in BlackFirst form, bars of another colour as they are. Null
// for anything else (a prepared or turned barcode, a picture of an older design),
// which the card drawing draws as any picture.
QImage BarcodeBars(const CardElement& element)
{
    if (!MayBeBars(element))
        return {};
    QImage bars = ImageFromOwnBytes(element.Data);
    if (bars.format() != QImage::Format_Mono || bars.colorCount() != 2 || bars.color(0) != qRgb(255, 255, 255))
        return {};
    if (RowsAlike(bars))
        bars = bars.copy(0, 0, bars.width(), 1);
    return IsBlackOnWhite(bars) ? BlackFirst(bars) : bars;
}

QRectF BoxOf(const CardElement& element)
{
    return QRectF(element.Rect.Left, element.Rect.Top, element.Rect.Width, element.Rect.Height);
}

// Draws a barcode's bars (BarcodeBars) for the printer at their own resolution,
// never smoothed nor made lossy: black bars as the 1-bit picture, bars of another
// colour as filled rectangles.
void PaintBarcodeBars(QPainter& painter, const CardElement& element, const QImage& bars)
{
    const QRectF box = BoxOf(element);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (bars.color(0) == qRgb(0, 0, 0)) {
        painter.drawImage(box, bars);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(bars.color(1)));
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

// The largest QR picture taken apart into its modules, in pixels a side: more than
// the batch makes (500), far less than a picture that would cost to read.
constexpr int kMaxQrPictureSide = 2048;

// A QR symbol as the batch makes it (QrControlWrapper::MakeTwoColourPicture), drawn
// straight, as the printer takes it: one pixel a module, quiet zone included; black
// on white as a 1-bit picture (BlackFirst), another colour as a 32-bit picture of
// just its two colours, which the printer is asked to keep lossless. Null for any
// other picture (the QR dialog's JPEG, a prepared or turned symbol), which the card
// drawing draws as any picture.
QImage QrModulesForPrinter(const CardElement& element)
{
    if (!IsQrElementData(element.Content) || !DrawnStraight(element) || !element.Data.startsWith("\x89PNG"))
        return {};
    const QSize size = ImageHeaderSize(element.Data, "png");
    if (!size.isValid() || size.width() > kMaxQrPictureSide || size.height() > kMaxQrPictureSide)
        return {};
    const QImage modules = QrModulesOf(ImageFromOwnBytes(element.Data));
    if (modules.isNull())
        return {};
    return IsBlackOnWhite(modules) ? BlackFirst(modules) : modules.convertToFormat(QImage::Format_RGB32);
}

// Draws a QR symbol's modules (QrModulesForPrinter) into the element's box, each
// module a sharp square: neither smoothed nor made lossy.
void PaintQrModules(QPainter& painter, const CardElement& element, const QImage& modules)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(BoxOf(element), modules);
    painter.restore();
}

// What the printer draws a card's element from, made ready ahead of the painting:
// a barcode's bars, a QR symbol's modules, or a picture decoded and scaled; none
// for an element that is no picture.
struct CardPicture {
    QImage bars;
    QImage qrModules;
    std::optional<PreparedPicture> picture;
};
using CardPictures = std::vector<CardPicture>;

CardPicture PrepareCardPicture(const CardElement& element)
{
    if (ClassifyKind(element.Kind) != ElementFamily::Picture)
        return {};
    if (QImage bars = BarcodeBars(element); !bars.isNull())
        return {std::move(bars), {}, std::nullopt};
    if (QImage modules = QrModulesForPrinter(element); !modules.isNull())
        return {{}, std::move(modules), std::nullopt};
    return {{}, {}, PreparePictureDrawing(element)};
}

CardPictures PrepareCardPictures(const PrintListEntry& entry)
{
    CardPictures pictures;
    pictures.reserve(entry.Elements.size());
    for (const CardElement& element : entry.Elements)
        pictures.push_back(PrepareCardPicture(element));
    return pictures;
}

// The pictures handed to the printer for the last few dozen picture elements, by
// their bytes and size: a picture repeated on later cards (the same photo on every
// card, a few photos in turn) is handed again as the same image, which a PDF embeds
// once. Only the painting thread keeps it, in card order, and a picture not found
// here goes to the printer as an image it has never seen, so what the printer
// shares never depends on the threads that made the cards ready.
class RecentPictures {
public:
    const PreparedPicture& Same(const QByteArray& bytes, QSize box, PreparedPicture made)
    {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->box == box && ((it->bytes.constData() == bytes.constData() && it->bytes.size() == bytes.size()) ||
                                   it->bytes == bytes)) {
                kept_.splice(kept_.begin(), kept_, it);
                return kept_.front().picture;
            }
        }
        // The cache of made pictures may hand out an image already printed for an
        // entry let go here: a copy gives it an identity of its own.
        if (!handed_.insert(made.image.cacheKey()).second) {
            made.image = made.image.copy();
            handed_.insert(made.image.cacheKey());
        }
        kept_.push_front({bytes, box, std::move(made)});
        if (kept_.size() > kKept)
            kept_.pop_back();
        return kept_.front().picture;
    }

private:
    static constexpr size_t kKept = 32;
    struct Kept {
        QByteArray bytes;
        QSize box;
        PreparedPicture picture;
    };
    std::list<Kept> kept_;
    std::unordered_set<qint64> handed_; // every image handed to the printer
};

// The pictures, bars and QR modules handed to the printer, as RecentPictures keeps
// them: a code repeated on later cards is handed again as the same image too.
struct RecentHanded {
    RecentPictures pictures;
    RecentPictures codes;
};

// An image made ready for element's bytes, or the same image handed before for them.
const QImage& SameCode(RecentHanded& recent, const CardElement& element, QImage made)
{
    const QSize size = made.size();
    return recent.codes.Same(element.Data, size, {size, std::move(made), false}).image;
}

// A card onto the printer's painter, as PaintPrintCard draws it, with barcodes as
// bars, QR symbols as modules and pictures from those made ready (made here when
// there are none).
void PaintCardForPrinter(QPainter& painter, const PrintListEntry& entry, const CardPictures& pictures,
                         RecentHanded& recent)
{
    const QSize size = PrintCardUnits(entry.CardSize);
    const CardRect card{0, 0, size.width(), size.height()};
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), size), Qt::IntersectClip);
    for (size_t i = 0; i < entry.Elements.size(); ++i) {
        const CardElement& element = entry.Elements[i];
        if (ClassifyKind(element.Kind) != ElementFamily::Picture) {
            PaintCardElement(painter, card, element);
            continue;
        }
        CardPicture ready = i < pictures.size() ? pictures[i] : PrepareCardPicture(element);
        if (!ready.bars.isNull()) {
            PaintBarcodeBars(painter, element, SameCode(recent, element, std::move(ready.bars)));
        } else if (!ready.qrModules.isNull()) {
            PaintQrModules(painter, element, SameCode(recent, element, std::move(ready.qrModules)));
        } else {
            PreparedPicture made = ready.picture ? std::move(*ready.picture) : PreparePictureDrawing(element);
            if (made.decoded.isEmpty())
                PaintPreparedElement(painter, card, element, made);
            else
                PaintPreparedElement(painter, card, element,
                                     recent.pictures.Same(PreparedPictureBytes(element),
                                                          QSize(element.Rect.Width, element.Rect.Height),
                                                          std::move(made)));
        }
    }
    painter.restore();
}

// Pages whose cards are made ready ahead of the one being painted: the painting
// thread finds them made, their pictures decoded and scaled, and at most this many
// pages of cards are in the making meanwhile.
constexpr int kPagesAhead = 3;

// How long a painter between events waits for the pool to take up a card before
// making it itself.
constexpr std::chrono::seconds kPoolIdleBeforePainterMakes(2);

// Makes the cards of the pages ahead of the painting ready on tasks of the global
// thread pool (see PoolTasks): each card once, in card order (make, when given,
// then its pictures prepared), at most kPagesAhead pages past the page being
// painted, and at most `threads` tasks at once. A task never waits in the pool:
// it makes one card and ends, queueing another task while cards allowed are left,
// and the painter starts tasks again as it allows more. When the painter needs a card no task has taken
// and no task runs (the pool busy with other work), it makes that card itself.
// Every card is handed over through one mutex, so a card is whole before the
// painter reads it.
class CardsAhead {
public:
    CardsAhead(const LayoutJob& job, const PrintList& list, int pages, const CardMaker& make, int threads)
        : job_(job), list_(list), pages_(pages), make_(make), pictures_(list.size()), made_(list.size(), false),
          threads_(threads > 0 ? threads : std::max(1, QThread::idealThreadCount() - 1)), tasks_([this] { Work(); })
    {
    }
    ~CardsAhead()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        tasks_.Close();
    }
    // Lets the tasks go on with the cards up to kPagesAhead pages past page.
    void Allow(int page)
    {
        const int allowed = LastCardOf(std::min(pages_, page + kPagesAhead));
        const std::lock_guard<std::mutex> lock(mutex_);
        if (allowed > allowed_) {
            allowed_ = allowed;
            for (; queued_ < threads_ && queued_ < allowed_ - next_ + 1; ++queued_)
                tasks_.Start();
        }
    }
    // True once the cards of page (allowed before) are made; the pictures of the
    // cards of earlier pages are then let go. Otherwise makes the next card here when
    // no task runs (the pool busy with other work) and makeWhenIdle allows it, or
    // waits for a task up to wait.
    bool PageMade(int page, std::chrono::milliseconds wait, bool makeWhenIdle)
    {
        const int needed = LastCardOf(page);
        std::unique_lock<std::mutex> lock(mutex_);
        if (madeUpTo_ < needed) {
            if (makeWhenIdle && next_ <= needed && tasks_.Running() == 0)
                MakeNext(lock);
            else if (wait.count() > 0)
                ready_.wait_for(lock, wait, [&] { return madeUpTo_ >= needed; });
        }
        if (madeUpTo_ < needed)
            return false;
        // Cards before the page's first are painted and no task touches them.
        for (const int first = FirstCardOf(page); dropped_ + 1 < first; ++dropped_)
            pictures_[size_t(dropped_)] = {};
        return true;
    }
    // The pictures made ready for card, once PageMade was true for a page of it.
    const CardPictures& PicturesOf(int card) const { return pictures_[size_t(card - 1)]; }

private:
    int FirstCardOf(int page) const
    {
        int first = 0;
        ForEachUsedPlace(page, job_, list_, 1.0, [&](int card, const QRectF&) { first = first ? first : card; });
        return first ? first : int(list_.size()) + 1;
    }
    int LastCardOf(int page) const
    {
        int last = 0;
        ForEachUsedPlace(page, job_, list_, 1.0, [&](int card, const QRectF&) { last = std::max(last, card); });
        return last;
    }
    // Takes the next card and makes it with lock let go meanwhile.
    void MakeNext(std::unique_lock<std::mutex>& lock)
    {
        const int card = next_++;
        lock.unlock();
        if (make_)
            make_(card);
        CardPictures pictures = PrepareCardPictures(list_[size_t(card - 1)]);
        lock.lock();
        pictures_[size_t(card - 1)] = std::move(pictures);
        made_[size_t(card - 1)] = true;
        while (madeUpTo_ < int(made_.size()) && made_[size_t(madeUpTo_)])
            ++madeUpTo_;
        ready_.notify_all();
    }
    // Makes one card, then queues a task for the next one in its place when more are
    // allowed. Between cards the thread goes back to the pool: Qt hands the window
    // thread's larger fills to that pool in pieces ahead of other work and waits for
    // them, so a paint of the window waits for one card at most, never for a task's
    // whole run of cards (which held the window for a fifth of a second while a page
    // of photos was made).
    void Work()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!stopping_ && next_ <= allowed_)
            MakeNext(lock);
        if (!stopping_ && next_ <= allowed_)
            tasks_.Start();
        else
            --queued_;
    }

    const LayoutJob& job_;
    const PrintList& list_;
    int pages_ = 0;
    const CardMaker& make_;
    std::vector<CardPictures> pictures_;
    std::vector<bool> made_;
    int dropped_ = 0; // cards whose pictures were let go, 1 to dropped_
    const int threads_;

    std::mutex mutex_;              // guards what follows, made_ and pictures_ of cards not yet made
    std::condition_variable ready_; // a card made
    int allowed_ = 0;               // cards 1 to allowed_ may be made
    int next_ = 1;                  // the next card to take
    int madeUpTo_ = 0;              // cards 1 to madeUpTo_ are made
    int queued_ = 0;                // tasks started and not ended
    bool stopping_ = false;
    PoolTasks tasks_;
};

// Paints a card into its place on the sheet (turned when it stands), and its cut
// marks when the job asks for them.
void PaintPlace(QPainter& painter, const LayoutJob& job, const PrintListEntry& entry, const CardPictures& pictures,
                RecentHanded& recent, const QRectF& place)
{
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
    PaintCardForPrinter(painter, entry, pictures, recent);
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
}

} // namespace

struct LayoutPainter::State {
    State(QPagedPaintDevice& device, const LayoutJob& job, const PrintList& list, const CardMaker& make, int threads)
        : device(device), job(job), list(list), make(make), pages(std::max(PageCount(TotalPlaces(job, list)), 1)),
          ahead(this->job, list, pages, this->make, threads)
    {
        for (int page = 1; page <= pages; ++page)
            placeCount += int(UsedPlacesOf(page, job, list).size());
    }
    QPagedPaintDevice& device;
    const LayoutJob job;
    const PrintList& list;
    const CardMaker make;
    const int pages;
    CardsAhead ahead;
    RecentHanded recent;
    QPainter painter;
    bool begun = false;
    int page = 0;       // the page being painted
    bool made = false;  // its cards are made
    std::chrono::steady_clock::time_point waitingSince; // since when they are waited for, between events
    std::vector<UsedPlace> places; // its used places
    size_t next = 0;    // the next of them to paint
    int painted = 0;
    int placeCount = 0;
};

LayoutPainter::LayoutPainter(QPagedPaintDevice& device, const LayoutJob& job, const PrintList& list,
                             const CardMaker& make, int threads)
    : state_(std::make_unique<State>(device, job, list, make, threads))
{
}

LayoutPainter::~LayoutPainter()
{
    if (state_->painter.isActive())
        state_->painter.end();
}

bool LayoutPainter::Begin()
{
    KeepPictureMemoryForBatch();
    QPagedPaintDevice& device = state_->device;
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) {
        printer->setResolution(kCardTextDpi);
        printer->setFullPage(true);
    } else if (auto* writer = dynamic_cast<QPdfWriter*>(&device)) {
        writer->setResolution(kCardTextDpi);
    }
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter& painter = state_->painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // Millimetres from the sheet's corner.
    painter.scale(device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4);
    state_->begun = true;
    return true;
}

bool LayoutPainter::PaintNext()
{
    return Step(std::chrono::milliseconds(0));
}

bool LayoutPainter::Step(std::chrono::milliseconds wait)
{
    State& s = *state_;
    if (!s.begun)
        return false;
    if (s.page == 0 || (s.made && s.next == s.places.size())) {
        if (s.page == s.pages)
            return false;
        if (++s.page > 1)
            s.device.newPage();
        s.ahead.Allow(s.page);
        s.places = UsedPlacesOf(s.page, s.job, s.list);
        s.next = 0;
        s.made = false;
    }
    if (!s.made) {
        // Painting between events, the painter leaves the cards to the pool's tasks
        // (queued a moment ago, they may not run yet) unless none has run for a
        // while: a card made here holds the window for its pictures' decoding.
        const auto now = std::chrono::steady_clock::now();
        if (s.waitingSince == std::chrono::steady_clock::time_point())
            s.waitingSince = now;
        const bool makeWhenIdle = wait.count() > 0 || now - s.waitingSince >= kPoolIdleBeforePainterMakes;
        s.made = s.ahead.PageMade(s.page, wait, makeWhenIdle);
        if (s.made || makeWhenIdle)
            s.waitingSince = {};
        return true;
    }
    const UsedPlace& used = s.places[s.next++];
    PaintPlace(s.painter, s.job, s.list[size_t(used.card - 1)], s.ahead.PicturesOf(used.card), s.recent, used.place);
    ++s.painted;
    return s.next < s.places.size() || s.page < s.pages;
}

bool LayoutPainter::End()
{
    return state_->begun && state_->painter.end();
}

int LayoutPainter::Page() const
{
    return state_->page;
}

int LayoutPainter::PlacesPainted() const
{
    return state_->painted;
}

int LayoutPainter::PlaceCount() const
{
    return state_->placeCount;
}

bool PaintLayoutPages(QPagedPaintDevice& device, const LayoutJob& job, const PrintList& list, const CardMaker& make,
                      int threads)
{
    LayoutPainter painter(device, job, list, make, threads);
    if (!painter.Begin())
        return false;
    while (painter.Step(std::chrono::milliseconds(50))) {
    }
    return painter.End();
}

void KeepPictureMemoryForBatch()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Blocks below 32 MiB come from the heap, and up to 256 MiB let go at a
        // heap's end stay there.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    });
}

double TotalPlaces(const LayoutJob& job, const PrintList& list)
{
    return double(std::max(job.copies, 0)) * double(list.size());
}

QImage DrawLayoutPage(int page, const LayoutJob& job, const PrintList& list)
{
    return DrawPreviewPlaces(UsedPlacesOf(page, job, list, kPreviewPixelsPerMm), job.cutMarks,
                             [&](int card) -> const PrintListEntry& { return list[size_t(card - 1)]; });
}

std::function<QImage()> LayoutPageDrawing(int page, const LayoutJob& job, const PrintList& list)
{
    std::vector<UsedPlace> places = UsedPlacesOf(page, job, list, kPreviewPixelsPerMm);
    std::map<int, PrintListEntry> cards;
    for (const UsedPlace& used : places)
        cards.try_emplace(used.card, list[size_t(used.card - 1)]);
    return [places = std::move(places), cutMarks = job.cutMarks, cards = std::move(cards)] {
        return DrawPreviewPlaces(places, cutMarks, [&](int card) -> const PrintListEntry& { return cards.at(card); });
    };
}
