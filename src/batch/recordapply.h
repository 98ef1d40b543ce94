#pragma once
// A record applied to a card, apart from any window: the design, one binding
// template per element and a row give the card of that row. Every function here
// reads only what it is handed, so records can be applied on several threads at
// once; the pictures made from record values are shared through a locked, bounded
// cache.
#include <QByteArray>
#include <QCache>
#include <QSize>
#include <QString>
#include <QStringList>
#include <mutex>

#include "batch/dbrecordset.h"
#include "batch/printlayout.h"
#include "document/element.h"
#include "document/printlist.h"

class QPagedPaintDevice;

// What every record of a batch is applied to.
struct RecordBatch {
    ElementVector design;  // the card as designed, bottom to top
    QStringList templates; // the binding template of each element ("" unbound)
    QString cardSize;
    int italicExtraWidth = 0;
};

// A picture made from a record's value, and what the element takes with it.
struct MadePicture {
    QByteArray data;  // empty when the value gives no picture
    QString content;  // the element's Content with it; empty: Content stays
    QString fontName; // "width;height" of the picture
};

// Pictures made from record values, kept while a table is open: records that repeat
// a value (a photo, a name in a QR code) share the same picture bytes, which the card
// drawing then decodes once. Each kind is bounded in bytes, so a table of distinct
// values keeps only the latest; keys are the value's content and the size made.
class MadePictureCache {
public:
    MadePictureCache();
    MadePicture Barcode(const QString& content, const QString& value);
    QByteArray QrPicture(const QString& payload, int side, int colour);
    MadePicture Photo(const QByteArray& value, QSize shown);
    void Clear();

    // A photo's bytes (shared with the record they come from, never copied) and the
    // size it is shown at.
    struct PhotoKey {
        QByteArray bytes;
        QSize shown;
        friend bool operator==(const PhotoKey&, const PhotoKey&) = default;
        friend size_t qHash(const PhotoKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.bytes, key.shown.width(), key.shown.height());
        }
    };

private:
    std::mutex lock_;
    QCache<QString, MadePicture> barcodes_;
    QCache<QString, QByteArray> qrPictures_;
    QCache<PhotoKey, MadePicture> photos_;
};

// Applies row to the element at index (1-based) of elements: a text takes its
// expanded template (the design's text when unbound) and is measured again; a QR
// picture takes the picture of its expanded QR data (a two-colour picture of
// whole-pixel modules, QrControlWrapper::MakeTwoColourPicture); a bound picture the barcode or
// photo of its field, an unbound one the design's. An empty or undecodable value
// leaves the card without that picture, never with another record's. Elements of
// other kinds, and indexes outside the design, stay as they are.
void ApplyRecordToCardElement(ElementVector& elements, int index, const RecordBatch& batch, const RecordRow& row,
                              MadePictureCache& made);
// The card of one row: the design with every element applied.
PrintListEntry RecordCard(const RecordBatch& batch, const RecordRow& row, MadePictureCache& made);
// One card per record, in record order, prepared by the calling thread and tasks of
// the global thread pool (threads in all, one a core when 0); the same cards
// whatever the number of threads.
PrintList RecordCards(const RecordBatch& batch, const RecordSet& records, MadePictureCache& made, int threads = 0);
// Every record's card into cards, as RecordCards makes them, printed with job onto
// device while they are made: tasks of the global thread pool (as PaintLayoutPages)
// make the cards of the next few pages while the calling thread paints, in record order.
// The same PDF whatever the number of threads. False, with cards empty, when
// painting cannot begin.
bool PrintRecordCards(QPagedPaintDevice& device, const LayoutJob& job, const RecordBatch& batch,
                      const RecordSet& records, MadePictureCache& made, PrintList& cards, int threads = 0);
