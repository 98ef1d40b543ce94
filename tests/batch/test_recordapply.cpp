// Records applied to cards without a window: the row accessor, the card of one row
// and every row's card on one thread and on many.
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "../codes/zxingdecode.h"
#include "batch/printgeometry.h"
#include "batch/printlayout.h"
#include "batch/recordapply.h"
#include "batchsupport.h"
#include "codes/code39.h"
#include "codes/elementdata.h"
#include "codes/qrmaker.h"
#include "document/picture.h"
#include "document/state.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "testsupport.h"

namespace {

QByteArray Png(const QColor& colour)
{
    return batchtest::PictureBytes(40, 30, colour);
}

// Where the name card's QR code lies on the card.
constexpr CardRect kQrBox{640, 20, 240, 240};

// A photo, a name, a Code 39 and a QR code of qrColour (0x00BBGGRR), each bound to
// the row.
RecordBatch NameCardBatch(int qrColour = 0)
{
    QImage canvas;
    QString data = QStringLiteral("CODE 39");
    const QByteArray barcode = Code39Encoder().Render(canvas, data, 60, 18, 0, Code39Encoder::kCode39, 10);
    const QString qrData = QStringLiteral("QR;4;0;%1;中;$[名字]").arg(qrColour);
    QrMakerControl control;
    QrControlWrapper maker;
    maker.Bind(&control);
    maker.SetText(SplitCodeElementData(qrData).payload);
    RecordBatch batch;
    batch.design = {batchtest::BuiltPicture(Png(Qt::green), QStringLiteral("png"), {20, 110, 150, 180}),
                    batchtest::Text(QStringLiteral("姓名"), {20, 20, 10, 10}),
                    batchtest::BuiltPicture(barcode, QStringLiteral("TX;1;0;60;18;$CODE 39"), {200, 340, 600, 180}),
                    batchtest::BuiltPicture(maker.MakePicture(350, 350, qrColour), qrData, kQrBox)};
    batch.templates = {QStringLiteral("[照片]"), QStringLiteral("[名字]"), QStringLiteral("[名字]"), qrData};
    batch.cardSize = kCardSize90x55;
    return batch;
}

QColor PhotoColour(int row)
{
    return QColor::fromRgb((row * 37) % 256, (row * 91) % 256, 200);
}

QString Name(int row)
{
    return QStringLiteral("ROW%1").arg(row);
}

RecordSet DistinctRows(int count)
{
    RecordSet table;
    table.AddField(QStringLiteral("名字"), AdoType::VarWChar);
    table.AddField(QStringLiteral("照片"), AdoType::LongVarBinary);
    for (int r = 0; r < count; ++r)
        table.AddRow({TextValue(Name(r)), BytesValue(Png(PhotoColour(r)))});
    return table;
}

// Every row's card prepared by threads threads, with caches of its own.
PrintList CardsOn(int threads, const RecordBatch& batch, const RecordSet& table)
{
    MadePictureCache made;
    return RecordCards(batch, table, made, threads);
}

class RecordApply : public StateTest {};

} // namespace

// A batch's QR pictures and thumbnails of opaque pictures are drawn without a white
// fill beneath: the JPEG bytes are those of the picture flattened on white, for QR
// symbols of several sizes and for pictures made smaller and larger.
TEST_F(RecordApply, OpaqueThumbnailIsThePictureFlattenedOnWhite)
{
    QrMakerControl control;
    QrControlWrapper maker;
    maker.Bind(&control);
    QImage noise(97, 61, QImage::Format_RGB888);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + 3 * y) % 256));
    }
    struct Case {
        QString text; // a QR symbol of it; the noise picture when empty
        int side;
    };
    const Case cases[] = {{Name(1), 350}, {Name(2), 350},   {Name(3) + Name(4) + Name(5), 500},
                          {Name(6), 200}, {QString(), 180}, {QString(), 40},
                          {Name(7), 350}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.text + QString::number(c.side)).toStdString());
        maker.SetText(c.text);
        const QImage picture = c.text.isEmpty() ? noise : control.Picture();
        const double factor = std::max(double(picture.width()) / c.side, double(picture.height()) / c.side);
        const QSize size(std::max(1, int(picture.width() / factor)), std::max(1, int(picture.height() / factor)));
        EXPECT_EQ(MakeJpegThumbnail(picture, c.side, c.side), ImageToBytes(FlattenOnWhite(picture, size), "JPEG"));
    }
}

TEST_F(RecordApply, RowAtReadsAnyRowWithoutMovingTheSet)
{
    const RecordSet table = DistinctRows(3);
    RecordSet moved = table;
    moved.MoveTo(2);
    EXPECT_EQ(moved.RowAt(0).ReadText(QStringLiteral("名字")), Name(0));
    EXPECT_EQ(moved.RowAt(1).ReadBytes(QStringLiteral("照片")), Png(PhotoColour(1)));
    EXPECT_EQ(moved.Position(), 2);
    EXPECT_EQ(moved.ReadText(QStringLiteral("名字")), Name(2));
    for (const int outside : {-1, 3})
        EXPECT_TRUE(moved.RowAt(outside).ReadText(QStringLiteral("名字")).isEmpty()) << outside;
    EXPECT_TRUE(moved.RowAt(0).ReadText(QStringLiteral("没有")).isEmpty());
}

// Each card carries its own row's name, barcode, QR code and photo, read back by
// zxing and by the photo's pixels; an undecodable or empty photo leaves no picture.
TEST_F(RecordApply, EveryCardCarriesItsOwnRow)
{
    RecordSet table = DistinctRows(3);
    table.AddRow({TextValue(QStringLiteral("BAD")), BytesValue(QByteArray("not a picture"))});
    table.AddRow({TextValue(QStringLiteral("NONE")), BytesValue(QByteArray())});
    const RecordBatch batch = NameCardBatch();
    MadePictureCache made;
    for (int r = 0; r < table.RecordCount(); ++r) {
        SCOPED_TRACE(r);
        const PrintListEntry card = RecordCard(batch, table.RowAt(r), made);
        const QString name = table.RowAt(r).ReadText(QStringLiteral("名字"));
        EXPECT_EQ(card.Elements[1].Content, name);
        const QImage picture = RenderPrintCard(card);
        EXPECT_EQ(DecodeCode39(picture), name.toLatin1());
        EXPECT_EQ(DecodeQr(picture), name.toLatin1());
        if (r < 3)
            EXPECT_EQ(picture.pixelColor(95, 200), PhotoColour(r));
        else
            EXPECT_TRUE(card.Elements[0].Data.isEmpty());
    }
}

TEST_F(RecordApply, SameCardsInRecordOrderOnOneThreadAndOnMany)
{
    const RecordSet table = DistinctRows(48);
    const RecordBatch batch = NameCardBatch();
    const PrintList alone = CardsOn(1, batch, table);
    const PrintList together = CardsOn(8, batch, table);
    ASSERT_EQ(alone.size(), size_t(table.RecordCount()));
    ASSERT_EQ(together.size(), alone.size());
    for (size_t r = 0; r < alone.size(); ++r) {
        EXPECT_EQ(together[r].Elements, alone[r].Elements) << r;
        EXPECT_EQ(together[r].Elements[1].Content, Name(int(r)));
    }
}

namespace {

class RecordPdf : public RecordApply {
protected:
    void SetUp() override
    {
        RecordApply::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }
    // The cards, ten places a page, copies places each, written to a PDF of name.
    QString WritePdf(const PrintList& cards, const QString& name, int copies = 1)
    {
        const QString path = dir_.filePath(name);
        QPdfWriter writer(path);
        EXPECT_TRUE(PaintLayoutPages(writer, Job(copies), cards));
        return path;
    }
    // Every row's card made while the PDF of name is painted, by threads of their own.
    QString PrintWhileMaking(int threads, const RecordBatch& batch, const RecordSet& table, const QString& name,
                             int copies, PrintList& cards)
    {
        const QString path = dir_.filePath(name);
        QPdfWriter writer(path);
        MadePictureCache made;
        EXPECT_TRUE(PrintRecordCards(writer, Job(copies), batch, table, made, cards, threads));
        return path;
    }
    static LayoutJob Job(int copies)
    {
        LayoutJob job;
        job.copies = copies;
        return job;
    }
    QImage PageAt300Dpi(const QString& pdf, int page)
    {
        const QString prefix = dir_.filePath(QStringLiteral("page"));
        const QString number = QString::number(page);
        EXPECT_TRUE(batchtest::ToolSucceeds(QStringLiteral("pdftoppm"),
                                            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                                             QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                             QStringLiteral("-singlefile"), pdf, prefix}));
        return QImage(prefix + QStringLiteral(".png"));
    }
    QTemporaryDir dir_;
};

// The PDF apart from its creation date, which is the time it was written.
QByteArray WithoutCreationDate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    static const QRegularExpression date(QStringLiteral("/CreationDate \\([^)]*\\)"));
    return QString::fromLatin1(bytes).remove(date).toLatin1();
}

} // namespace

// Ten distinct records sharing one photo, read back from the PDF: pdfimages lists
// the pictures as written (bars and QR modules at one bit a pixel, a barcode as one
// row of bars), zxing reads
// every code off the pages at 300 dpi, place by place in record order.
TEST_F(RecordPdf, CodesStayReadableOneBitAndASharedPhotoIsEmbeddedOnce)
{
    RecordSet table;
    table.AddField(QStringLiteral("名字"), AdoType::VarWChar);
    table.AddField(QStringLiteral("照片"), AdoType::LongVarBinary);
    const QByteArray photo = Png(QColor(200, 120, 40));
    for (int r = 0; r < 10; ++r)
        table.AddRow({TextValue(Name(r)), BytesValue(photo)});
    MadePictureCache made;
    const PrintList cards = RecordCards(NameCardBatch(), table, made);
    const QString pdf = WritePdf(cards, QStringLiteral("cards.pdf"));

    bool ok = false;
    const QStringList rows = batchtest::RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &ok)
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_TRUE(ok);
    // page num type width height color comp bpc enc interp object ...
    QSet<QString> photos;
    int bars = 0;
    int symbols = 0;
    for (const QString& row : rows.mid(2)) {
        const QStringList c = row.simplified().split(QLatin1Char(' '));
        ASSERT_GT(c.size(), 10) << row.toStdString();
        if (c[3] == QLatin1String("600") && c[4] == QLatin1String("1")) {
            // The bars, one row stretched over the barcode's box.
            ++bars;
            EXPECT_EQ(c[7], QStringLiteral("1")) << row.toStdString();
            EXPECT_NE(c[8], QStringLiteral("jpeg")) << row.toStdString();
        } else if (c[3] == QLatin1String("150") && c[4] == QLatin1String("180")) {
            photos.insert(c[10]);
        } else {
            // A QR symbol of a version 1, one pixel a module with its quiet zone.
            ++symbols;
            EXPECT_EQ(c[3] + c[4], QStringLiteral("2929")) << row.toStdString();
            EXPECT_EQ(c[7], QStringLiteral("1")) << row.toStdString();
            EXPECT_NE(c[8], QStringLiteral("jpeg")) << row.toStdString();
        }
    }
    EXPECT_EQ(bars, 10);
    EXPECT_EQ(symbols, 10);
    EXPECT_EQ(photos.size(), 1);

    const QImage page = PageAt300Dpi(pdf, 1);
    ASSERT_FALSE(page.isNull());
    const LayoutJob job;
    const QSizeF placeMm = PlaceSizeMm(job.cardSize);
    for (int r = 0; r < 10; ++r) {
        SCOPED_TRACE(r);
        const int row = r / kLayoutColumns + 1;
        const int column = r % kLayoutColumns + 1;
        const QRect place = PlaceRect(row, column, placeMm, job.spacing, 300 / 25.4).toAlignedRect();
        const QImage card = page.copy(place);
        EXPECT_EQ(DecodeCode39(card), Name(r).toLatin1());
        EXPECT_EQ(DecodeQr(card), Name(r).toLatin1());
    }
}

// Each record's QR code goes into the PDF as its modules, one image pixel each, in
// its two colours and never as a JPEG: black on white at one bit a pixel, another
// colour losslessly. Read back from the images as the PDF stores them and from the
// page at 300 dpi, every card's code decodes to its record and is drawn in its
// colour, module edges sharp.
TEST_F(RecordPdf, QrCodesArePrintedAsTheirModulesInTheirColour)
{
    const RecordSet table = DistinctRows(3);
    struct Case {
        int colour; // as the QR data holds it, 0x00BBGGRR
        QColor ink;
    };
    const Case cases[] = {{0, QColor(0, 0, 0)}, {0x0000FF, QColor(255, 0, 0)}, {0x804000, QColor(0, 0x40, 0x80)}};
    const QColor white(255, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        MadePictureCache made;
        const PrintList cards = RecordCards(NameCardBatch(c.colour), table, made);
        const QString pdf = WritePdf(cards, QStringLiteral("qr%1.pdf").arg(c.colour));

        bool ok = false;
        const QStringList rows = batchtest::RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &ok)
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_TRUE(ok);
        int symbols = 0;
        for (const QString& row : rows.mid(2)) {
            const QStringList f = row.simplified().split(QLatin1Char(' '));
            ASSERT_GT(f.size(), 10) << row.toStdString();
            if (f[3] != f[4])
                continue;
            ++symbols;
            EXPECT_EQ(f[3], QStringLiteral("29")) << row.toStdString();
            EXPECT_NE(f[8], QStringLiteral("jpeg")) << row.toStdString();
            EXPECT_EQ(f[9], QStringLiteral("no")) << row.toStdString(); // not smoothed by the reader
            if (c.colour == 0) {
                EXPECT_EQ(f[5], QStringLiteral("gray")) << row.toStdString();
                EXPECT_EQ(f[7], QStringLiteral("1")) << row.toStdString();
            }
        }
        EXPECT_EQ(symbols, table.RecordCount());

        // The symbols' pixels as stored: the two colours and nothing between.
        QTemporaryDir images;
        ASSERT_TRUE(batchtest::ToolSucceeds(QStringLiteral("pdfimages"),
                                            {QStringLiteral("-png"), pdf, images.filePath(QStringLiteral("i"))}));
        int read = 0;
        for (const QString& name : QDir(images.path()).entryList(QDir::Files)) {
            const QImage image = QImage(images.filePath(name)).convertToFormat(QImage::Format_RGB32);
            if (image.width() != image.height())
                continue;
            ++read;
            QSet<QRgb> colours;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    colours.insert(image.pixel(x, y));
            }
            EXPECT_EQ(colours, QSet<QRgb>({white.rgb(), c.ink.rgb()})) << name.toStdString();
        }
        EXPECT_EQ(read, table.RecordCount());

        // Pixels of the symbol's box within picture (less two pixels at each edge)
        // that are the ink, and that are neither the ink nor white.
        const auto inkIn = [&](const QImage& picture, const QRect& box, int* between) {
            int inked = 0;
            *between = 0;
            for (int y = box.top() + 2; y <= box.bottom() - 2; ++y) {
                for (int x = box.left() + 2; x <= box.right() - 2; ++x) {
                    const QColor pixel = picture.pixelColor(x, y);
                    if (batchtest::SameColour(pixel, c.ink))
                        ++inked;
                    else if (!batchtest::SameColour(pixel, white))
                        ++*between;
                }
            }
            return inked;
        };
        const QImage page = PageAt300Dpi(pdf, 1);
        ASSERT_FALSE(page.isNull());
        const LayoutJob job;
        const QSizeF placeMm = PlaceSizeMm(job.cardSize);
        const QRect qrBox(kQrBox.Left, kQrBox.Top, kQrBox.Width, kQrBox.Height);
        const int area = (qrBox.width() - 4) * (qrBox.height() - 4);
        for (int r = 0; r < table.RecordCount(); ++r) {
            SCOPED_TRACE(r);
            // The card on screen, its picture smoothed into the box.
            const QImage shown = RenderPrintCard(cards[size_t(r)]);
            EXPECT_EQ(DecodeQr(shown), Name(r).toLatin1());
            int between = 0;
            EXPECT_GT(inkIn(shown, qrBox, &between), area / 6);

            // The page, where every pixel of the box is white or the ink: the
            // modules' edges stay sharp.
            const QRectF place =
                PlaceRect(r / kLayoutColumns + 1, r % kLayoutColumns + 1, placeMm, job.spacing, 300 / 25.4);
            EXPECT_EQ(DecodeQr(page.copy(place.toAlignedRect())), Name(r).toLatin1());
            const double scale = place.width() / shown.width();
            const QRect box = QRectF(place.left() + qrBox.left() * scale, place.top() + qrBox.top() * scale,
                                     qrBox.width() * scale, qrBox.height() * scale)
                                  .toAlignedRect();
            const int pageArea = (box.width() - 4) * (box.height() - 4);
            EXPECT_GT(inkIn(page, box, &between), pageArea / 6);
            EXPECT_LT(between, pageArea / 100) << between << " of " << pageArea;
        }
    }
}

// The window makes its cards on a task of the global thread pool, and a pool may be
// busy or hold a single thread: the cards and the PDF are still made, the same as
// on a pool of their own, when the only thread of the pool is the one asking.
TEST_F(RecordPdf, CardsAndPdfMadeFromTheOnlyThreadOfThePool)
{
    const RecordSet table = DistinctRows(12);
    const RecordBatch batch = NameCardBatch();
    const PrintList first = CardsOn(1, batch, table);
    const QByteArray alone = WithoutCreationDate(WritePdf(first, QStringLiteral("one.pdf")));
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    PrintList cards;
    PrintList printed;
    QString pdf;
    // The results come back under a lock of the test's own, whose hand-over the
    // thread sanitizer sees (it does not see Qt's semaphores).
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    pool.start([&] {
        PrintList made = CardsOn(4, batch, table);
        PrintList madeWhilePrinted;
        const QString written = PrintWhileMaking(4, batch, table, QStringLiteral("while.pdf"), 1, madeWhilePrinted);
        const std::lock_guard<std::mutex> guard(lock);
        cards = std::move(made);
        printed = std::move(madeWhilePrinted);
        pdf = written;
        done = true;
        ended.notify_all();
    });
    // A guard against a batch that waits for ever, not a measure of its speed.
    std::unique_lock<std::mutex> waiting(lock);
    const bool finished = ended.wait_for(waiting, std::chrono::minutes(2), [&] { return done; });
    pool.setMaxThreadCount(threads);
    ASSERT_TRUE(finished);
    ASSERT_EQ(cards.size(), first.size());
    ASSERT_EQ(printed.size(), first.size());
    for (size_t r = 0; r < first.size(); ++r) {
        EXPECT_EQ(cards[r].Elements, first[r].Elements) << r;
        EXPECT_EQ(printed[r].Elements, first[r].Elements) << r;
    }
    EXPECT_TRUE(alone == WithoutCreationDate(pdf));
}

// The cards made first and printed, or made while printed, on one thread or on
// many: the same PDF, the cards in record order. With three copies a card's places
// run over from one page into the next.
TEST_F(RecordPdf, SamePdfFromOneThreadAndFromMany)
{
    const RecordSet table = DistinctRows(24);
    const RecordBatch batch = NameCardBatch();
    for (const int copies : {1, 3}) {
        SCOPED_TRACE(copies);
        const PrintList first = CardsOn(1, batch, table);
        const QByteArray alone = WithoutCreationDate(WritePdf(first, QStringLiteral("one.pdf"), copies));
        ASSERT_FALSE(alone.isEmpty());
        EXPECT_TRUE(alone ==
                    WithoutCreationDate(WritePdf(CardsOn(8, batch, table), QStringLiteral("many.pdf"), copies)));
        for (const int threads : {1, 8}) {
            SCOPED_TRACE(threads);
            PrintList cards;
            const QString pdf = PrintWhileMaking(threads, batch, table, QStringLiteral("while.pdf"), copies, cards);
            EXPECT_TRUE(alone == WithoutCreationDate(pdf));
            ASSERT_EQ(cards.size(), first.size());
            for (size_t r = 0; r < cards.size(); ++r)
                EXPECT_EQ(cards[r].Elements, first[r].Elements) << r;
        }
    }
}
