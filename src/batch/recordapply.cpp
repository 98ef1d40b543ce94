#include "batch/recordapply.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "batch/dbbinding.h"
#include "codes/code39.h"
#include "codes/elementdata.h"
#include "codes/qrmaker.h"
#include "document/picture.h"
#include "document/textmeasure.h"
#include "platform/imagebytes.h"
#include "platform/pooltasks.h"

namespace {

// Barcodes of a batch are drawn at 10 pixels per millimetre, like the designer's.
constexpr double kBarcodePixelsPerMm = 10.0;
// What each kind of made picture keeps, in KiB: enough for the pictures of a
// table's repeated values, bounded however many records are distinct.
constexpr int kMadeCacheKiB = 4 * 1024;

// trunc(number(text)): the leading number of a header field, 0 when there is none.
int TruncNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? int(std::trunc(qBound(-2e9, value, 2e9))) : 0;
}

int QrSide(const QString& size)
{
    if (size == QStringLiteral("大"))
        return 500;
    if (size == QStringLiteral("中"))
        return 350;
    if (size == QStringLiteral("小"))
        return 200;
    return 0;
}

int CostInKiB(const QByteArray& bytes)
{
    return int(std::max<qsizetype>(1, bytes.size() / 1024));
}

// Looks key up under the lock, or makes the value outside it and keeps it.
template <typename Key, typename Value, typename Make>
Value Cached(std::mutex& lock, QCache<Key, Value>& cache, const Key& key, Make make, int (*cost)(const Value&))
{
    {
        const std::lock_guard<std::mutex> locker(lock);
        if (const Value* hit = cache.object(key))
            return *hit;
    }
    Value made = make();
    const std::lock_guard<std::mutex> locker(lock);
    cache.insert(key, new Value(made), cost(made));
    return made;
}

int MadeCost(const MadePicture& made)
{
    return CostInKiB(made.data);
}

// Full opacity without a turn draws the source as it is: nothing to prepare.
void RefreshPrepared(CardElement& element, const CardElement& design)
{
    if (design.ProcessedPicture.isEmpty() || element.Data.isEmpty() ||
        (element.Opacity >= 100 && element.Rotation % 360 == 0)) {
        element.ProcessedPicture.clear();
        return;
    }
    element.ProcessedPicture = PreparePicture(element);
}

void ApplyText(CardElement& element, const CardElement& design, const QString& bindingTemplate, const RecordRow& row,
               int italicExtraWidth)
{
    element.Content = bindingTemplate.isEmpty()
                          ? design.Content
                          : ExpandBindingTemplate(bindingTemplate,
                                                  [&row](const QString& field) { return row.ReadText(field); });
    element.Rect = MeasureTextBox(element, italicExtraWidth);
}

void ApplyQr(CardElement& element, const CardElement& design, const QString& bindingTemplate, const RecordRow& row,
             MadePictureCache& made)
{
    element.Content =
        ExpandBindingTemplate(bindingTemplate, [&row](const QString& field) { return row.ReadText(field); });
    const CodeElementParts split = SplitCodeElementData(element.Content);
    if (split.parts.size() != 5) {
        element.Data.clear();
        element.ProcessedPicture.clear();
        return;
    }
    element.Data = made.QrPicture(split.payload, QrSide(split.parts[4]), TruncNumber(split.parts[3]));
    RefreshPrepared(element, design);
}

void ApplyPicture(CardElement& element, const CardElement& design, const QString& bindingTemplate,
                  const RecordRow& row, MadePictureCache& made)
{
    if (bindingTemplate.isEmpty()) {
        // Unbound: the design's picture, prepared picture and data come back.
        element.Data = design.ProcessedPicture.isEmpty() ? design.Data : design.ProcessedPicture;
        element.ProcessedPicture = design.ProcessedPicture;
        element.Content = design.Content;
        return;
    }
    const QString field = PictureTemplateField(bindingTemplate);
    const MadePicture picture = IsBarcodeElementData(element.Content)
                                    ? made.Barcode(element.Content, row.ReadText(field))
                                    : made.Photo(row.ReadBytes(field), QSize(element.Rect.Width, element.Rect.Height));
    if (!picture.content.isEmpty())
        element.Content = picture.content;
    if (picture.data.isEmpty()) {
        element.Data.clear();
        element.ProcessedPicture.clear();
        return;
    }
    element.Kind = kKindPicture;
    element.Data = picture.data;
    element.FontName = picture.fontName;
    RefreshPrepared(element, design);
}

} // namespace

MadePictureCache::MadePictureCache() : barcodes_(kMadeCacheKiB), qrPictures_(kMadeCacheKiB), photos_(kMadeCacheKiB)
{
}

MadePicture MadePictureCache::Barcode(const QString& content, const QString& value)
{
    const CodeElementParts split = SplitCodeElementData(content);
    if (split.parts.size() < 5)
        return {};
    const QString header =
        QStringLiteral("TX;%1;%2;%3;%4;$").arg(split.parts[1], split.parts[2], split.parts[3], split.parts[4]);
    return Cached(lock_, barcodes_, header + value, [&] {
        QString shown = value;
        QImage canvas;
        QByteArray picture =
            Code39Encoder().Render(canvas, shown, TruncNumber(split.parts[3]), TruncNumber(split.parts[4]),
                                   TruncNumber(split.parts[2]), TruncNumber(split.parts[1]), kBarcodePixelsPerMm);
        MadePicture made;
        made.content = header + shown;
        // The encoder drew the picture: its size is the canvas's, nothing to decode.
        if (!picture.isEmpty()) {
            made.data = std::move(picture);
            made.fontName = QStringLiteral("%1;%2").arg(canvas.width()).arg(canvas.height());
        }
        return made;
    }, &MadeCost);
}

QByteArray MadePictureCache::QrPicture(const QString& payload, int side, int colour)
{
    const QString key = QStringLiteral("%1;%2;").arg(side).arg(colour) + payload;
    return Cached(lock_, qrPictures_, key, [&] {
        // A maker of its own: records are applied on several threads at once. The
        // symbol stays two-colour with whole-pixel modules, which printing draws
        // module by module.
        QrMakerControl control;
        QrControlWrapper maker;
        maker.Bind(&control);
        maker.SetText(payload);
        return maker.MakeTwoColourPicture(side, colour);
    }, &CostInKiB);
}

MadePicture MadePictureCache::Photo(const QByteArray& value, QSize shown)
{
    // Keyed by the photo's bytes as the record holds them: the key shares them, so it
    // costs no copy, and no digest of every photo is computed.
    const PhotoKey key{value, shown};
    return Cached(lock_, photos_, key, [&] {
        CardElement built;
        if (!BuildPictureElement(built, StripImageHeader(value), QString(), shown))
            return MadePicture{};
        return MadePicture{built.Data, built.Content, built.FontName};
    }, &MadeCost);
}

void MadePictureCache::Clear()
{
    const std::lock_guard<std::mutex> locker(lock_);
    barcodes_.clear();
    qrPictures_.clear();
    photos_.clear();
}

void ApplyRecordToCardElement(ElementVector& elements, int index, const RecordBatch& batch, const RecordRow& row,
                              MadePictureCache& made)
{
    if (index < 1 || index > int(elements.size()) || index > int(batch.design.size()) || index > batch.templates.size())
        return;
    CardElement& element = elements[size_t(index - 1)];
    const CardElement& design = batch.design[size_t(index - 1)];
    const QString& bindingTemplate = batch.templates[index - 1];
    switch (ClassifyKind(design.Kind)) {
        case ElementFamily::Text: ApplyText(element, design, bindingTemplate, row, batch.italicExtraWidth); break;
        case ElementFamily::Picture:
            if (IsQrElementData(design.Content))
                ApplyQr(element, design, bindingTemplate, row, made);
            else
                ApplyPicture(element, design, bindingTemplate, row, made);
            break;
        default: break;
    }
}

PrintListEntry RecordCard(const RecordBatch& batch, const RecordRow& row, MadePictureCache& made)
{
    PrintListEntry card{batch.design, batch.cardSize};
    for (int i = 1; i <= int(card.Elements.size()); ++i)
        ApplyRecordToCardElement(card.Elements, i, batch, row, made);
    return card;
}

PrintList RecordCards(const RecordBatch& batch, const RecordSet& records, MadePictureCache& made, int threads)
{
    KeepPictureMemoryForBatch();
    PrintList cards(size_t(std::max(0, records.RecordCount())));
    // Whoever runs takes the next record not taken yet and fills that card alone;
    // the calling thread takes records too, so the cards are made even when no task
    // of the pool starts.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t r = next++; r < cards.size(); r = next++)
            cards[r] = RecordCard(batch, records.RowAt(int(r)), made);
    };
    PoolTasks tasks(work);
    for (int i = 1; i < (threads > 0 ? threads : std::max(1, QThread::idealThreadCount())); ++i)
        tasks.Start();
    work();
    tasks.Close();
    return cards;
}

bool PrintRecordCards(QPagedPaintDevice& device, const LayoutJob& job, const RecordBatch& batch,
                      const RecordSet& records, MadePictureCache& made, PrintList& cards, int threads)
{
    cards.assign(size_t(std::max(0, records.RecordCount())), PrintListEntry{});
    const bool printed = PaintLayoutPages(
        device, job, cards,
        [&](int card) { cards[size_t(card - 1)] = RecordCard(batch, records.RowAt(card - 1), made); }, threads);
    if (!printed)
        cards.clear();
    return printed;
}
