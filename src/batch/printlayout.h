#pragma once
// Drawing the A4 layout of the print list: one preview page as a picture, and every
// page onto a printer or PDF writer with the cards drawn from their elements.
#include <QImage>
#include <chrono>
#include <functional>
#include <memory>

#include "batch/printgeometry.h"
#include "document/printlist.h"

class QPagedPaintDevice;

struct LayoutJob {
    int copies = 5;        // places each card takes, one after the other
    LayoutSpacing spacing; // margins and spacings in millimetres
    bool cutMarks = true;  // cut marks around every used place
    QString cardSize;      // size of the places ("9.0*5.4cm" or the 9.0 x 5.5 cm place)
};

// Used places of the job over the list (copies x cards).
double TotalPlaces(const LayoutJob& job, const PrintList& list);

// Page `page` of the preview: a white 336 x 475 picture with the cards of that page,
// each stretched into its place (portrait cards turned clockwise) and, when asked for,
// their cut marks as one-pixel lines.
QImage DrawLayoutPage(int page, const LayoutJob& job, const PrintList& list);
// The same drawing as a job of its own, for another thread: it holds copies of the
// cards that page shows, so the list may change or go while it runs.
std::function<QImage()> LayoutPageDrawing(int page, const LayoutJob& job, const PrintList& list);

// Lets a batch's pictures reuse the memory of the pictures before them: a batch
// makes and lets go several pictures of a few hundred KiB a card on every core, and
// the C library would otherwise give each back to the system and fault it in
// afresh for the next (its page faults and cross-core TLB flushes cost about a
// third of a card's making). Memory let go stays with the process, up to what the
// batch held at once. Process-wide and set once; printing calls it itself.
void KeepPictureMemoryForBatch();

// Makes card `card` (1 to the list's size) of a list being printed.
using CardMaker = std::function<void(int card)>;

// Prints every page on A4 with no margins: the same layout in millimetres, each card
// drawn from its elements onto the device's painter (texts stay text, pictures keep
// their own pixels, barcodes and the batch's QR codes go as their bars and modules in
// their two colours, unsmoothed), cut marks as 0.1 mm lines. A printer or PDF writer is set to 96
// dots an inch, the resolution card texts are sized for. False when painting cannot
// begin (the output cannot be opened). Painting stays on the calling thread in card
// order; the pictures of the next few pages are decoded and scaled meanwhile on
// threads of the global thread pool, one for each further core.
// When make is given, the cards are made while the pages are painted: make fills
// each entry of list (sized beforehand) once, on threads of the global thread pool
// (at most threads at once, one for each further core when 0), a few pages ahead of
// the painting, and a card is painted once it is made. make runs on several threads
// at once, each call for a card of its own.
bool PaintLayoutPages(QPagedPaintDevice& device, const LayoutJob& job, const PrintList& list,
                      const CardMaker& make = {}, int threads = 0);

// The same painting a card at a time, for a window that paints between events:
// each PaintNext paints the next used place (and begins its page), or makes one
// card ready itself when the pool has none ready and runs none, and returns soon
// either way. list must outlive the painter.
class LayoutPainter {
public:
    LayoutPainter(QPagedPaintDevice& device, const LayoutJob& job, const PrintList& list, const CardMaker& make = {},
                  int threads = 0);
    ~LayoutPainter();
    LayoutPainter(const LayoutPainter&) = delete;
    LayoutPainter& operator=(const LayoutPainter&) = delete;
    // False when painting cannot begin (the output cannot be opened).
    bool Begin();
    // One step; true while places are left to paint.
    bool PaintNext();
    // Ends the painting (the last page is written); false when writing failed.
    bool End();
    // The page being painted (0 before the first), places painted, and places of
    // the job.
    int Page() const;
    int PlacesPainted() const;
    int PlaceCount() const;

private:
    friend bool PaintLayoutPages(QPagedPaintDevice&, const LayoutJob&, const PrintList&, const CardMaker&, int);
    // One step, waiting up to wait for the pool's cards of the page.
    bool Step(std::chrono::milliseconds wait);

    struct State;
    std::unique_ptr<State> state_;
};
