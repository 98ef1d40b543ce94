// The database batch over 1,000 Employees-like records (the nwind rows repeated in
// memory): one card per record (photo, three texts, Code 39, QR, rectangle) through
// BuildRecordCards, "开始打印" up to page 1 of the layout drawn, every card rendered,
// and the PDF of the 1,000 cards one place each (100 pages) through the print path.
// Run:
//   build/bin/bench_dbbatch --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// peak_MB is the process's peak resident memory so far: run one benchmark at a time
// (--benchmark_filter=Pdf) to read its own peak.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

#include <QtEndian>

#include "batch/dbbatchwindow.h"
#include "batch/dbodbc.h"
#include "batch/printlayout.h"
#include "batch/recordapply.h"
#include "batch/state.h"
#include "code39picture.h"
#include "codes/elementdata.h"
#include "codes/qrmaker.h"
#include "residentmemory.h"
#include "samplecard.h"
#include "shell/controltag.h"
#include "shell/state.h"

namespace {

// The nwind photo with pixels of its own for record r: the first pixels of its
// bottom rows take the bits of r, written straight into the stored bitmap, so both
// the bytes and the pixels differ from every other record's while the photo keeps
// its size and format (a 4-bit BMP in its wrapper).
QByteArray DistinctPhoto(QByteArray stored, int r)
{
    const qsizetype bitmap = stored.indexOf("BM");
    if (bitmap < 0 || stored.size() < bitmap + 14)
        return stored + QByteArray::number(r);
    const auto* header = reinterpret_cast<const uchar*>(stored.constData() + bitmap);
    const qsizetype pixels = bitmap + qsizetype(qFromLittleEndian<quint32>(header + 10));
    constexpr int kRowBytes = 8;
    constexpr int kRows = 4;
    if (stored.size() < pixels + kRows * 96)
        return stored + QByteArray::number(r);
    for (int y = 0; y < kRows; ++y) {
        for (int k = 0; k < kRowBytes; ++k)
            stored[pixels + y * 96 + k] = char(quint32(r) >> ((k % 4) * 8) ^ quint32(y * 53 + k));
    }
    return stored;
}

// The nwind Employees rows repeated to count records. With distinct set, every record
// has names and photo bytes of its own (the row number appended), so nothing made
// for one record serves another.
RecordSet EmployeesRepeated(int count, bool distinct = false)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nwind.mdb"));
    // The Access fixture of the tests (the source's own path may be relative to the
    // build folder, so it is not used to find it).
    QFile::copy(QStringLiteral(CARD_TEST_FIXTURES "/nwind.mdb"), path);
    OdbcDataSource source({path, {}});
    std::unique_ptr<RecordSet> employees =
        source.Open(nullptr) ? source.OpenTable(QStringLiteral("Employees"), nullptr) : nullptr;
    if (!employees)
        return {};
    std::vector<FieldInfo> fields;
    for (int i = 0; i < employees->FieldCount(); ++i)
        fields.push_back({employees->FieldName(i), employees->FieldType(i)});
    std::vector<std::vector<FieldValue>> rows;
    for (int r = 0; r < count; ++r) {
        employees->MoveTo(r % employees->RecordCount());
        std::vector<FieldValue> row;
        for (const FieldInfo& field : fields) {
            FieldValue value{employees->ReadText(field.name), employees->ReadBytes(field.name)};
            if (distinct && (field.name == QStringLiteral("FirstName") || field.name == QStringLiteral("LastName")))
                value.text += QString::number(r);
            if (distinct && field.name == QStringLiteral("Photo"))
                value.bytes = DistinctPhoto(value.bytes, r);
            row.push_back(std::move(value));
        }
        rows.push_back(std::move(row));
    }
    return RecordSet(std::move(fields), std::move(rows));
}

CardElement Picture(const QByteArray& bytes, const QString& tag, const CardRect& rect)
{
    CardElement e;
    e.Opacity = 100;
    BuildPictureElement(e, bytes, tag);
    e.Rect = rect;
    return e;
}

void BuildDesign()
{
    ResetProgramState();
    gCardSize = kCardSize90x55;
    const QByteArray barcode = Code39Picture();
    const QString qrData = QStringLiteral("QR;4;0;0;中;$[FirstName] [LastName]");
    QrMakerControl control;
    QrControlWrapper maker;
    maker.Bind(&control);
    maker.SetText(SplitCodeElementData(qrData).payload);
    gElements = {MakeShapeElement(kKindRectangle, {0, 530, 900, 20}, 0x804000, 255),
                 samplecard::Text({20, 20, 10, 10}, QStringLiteral("姓名"), {}, 14, QStringLiteral("粗体")),
                 samplecard::Text({20, 60, 10, 10}, QStringLiteral("职务"), {}, 10, QStringLiteral("正常")),
                 samplecard::Text({20, 90, 10, 10}, QStringLiteral("城市"), {}, 10, QStringLiteral("正常")),
                 Picture(samplecard::Photo(192, 223, "PNG"), QStringLiteral("png"), {20, 120, 150, 180}),
                 Picture(barcode, kCode39Data, {200, 340, 600, 180}),
                 Picture(maker.MakePicture(350, 350, 0), qrData, {640, 20, 240, 240})};
}

// Opens the batch window over table with every element bound.
std::unique_ptr<DatabaseBatchWindow> OpenBatch(const RecordSet& table)
{
    if (table.RecordCount() == 0) {
        // The window would stop on its "no records" message and wait for ever.
        std::fputs("bench_dbbatch: the Employees table of nwind.mdb could not be read\n", stderr);
        std::exit(1);
    }
    DataSourceFactoryHook().Install([&table](const BatchSource&) {
        return std::make_unique<MemoryDataSource>(
            std::vector<MemoryDataSource::Table>{{{QString(), QStringLiteral("Employees")}, table}});
    });
    gTableName = QStringLiteral("Employees");
    auto window = std::make_unique<DatabaseBatchWindow>();
    gBindingTemplates[1] = QStringLiteral("[FirstName] [LastName]");
    gBindingTemplates[2] = QStringLiteral("[Title]");
    gBindingTemplates[3] = QStringLiteral("[City]");
    gBindingTemplates[4] = QStringLiteral("[Photo]");
    gBindingTemplates[5] = QStringLiteral("[LastName]");
    window->ApplyRecordToAll();
    return window;
}

// The same over the nwind rows repeated to records.
std::unique_ptr<DatabaseBatchWindow> OpenBatch(int records, bool distinct = false)
{
    BuildDesign();
    static RecordSet table;
    table = EmployeesRepeated(records, distinct);
    return OpenBatch(table);
}

void NotePeakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void BuildRecordCardsOf1000(benchmark::State& state)
{
    auto window = OpenBatch(1000);
    for (auto _ : state) {
        PrintList cards = window->BuildRecordCards();
        benchmark::DoNotOptimize(cards);
    }
    NotePeakMemory(state);
}
BENCHMARK(BuildRecordCardsOf1000)->Unit(benchmark::kMillisecond);

// The same when no two records share a name or a photo: every QR code, barcode and
// photo is made afresh.
void BuildDistinctRecordCardsOf1000(benchmark::State& state)
{
    auto window = OpenBatch(1000, true);
    for (auto _ : state) {
        PrintList cards = window->BuildRecordCards();
        benchmark::DoNotOptimize(cards);
        state.PauseTiming();
        window.reset(); // a new window has made nothing yet
        window = OpenBatch(1000, true);
        state.ResumeTiming();
    }
    NotePeakMemory(state);
}
BENCHMARK(BuildDistinctRecordCardsOf1000)->Unit(benchmark::kMillisecond);

// "开始打印" up to the layout's first page drawn: every card built, then page 1 of
// the default layout (five places a card).
void StartPrintToFirstPage(benchmark::State& state)
{
    auto window = OpenBatch(1000);
    for (auto _ : state) {
        PrintList cards = window->BuildRecordCards();
        QImage page = DrawLayoutPage(1, LayoutJob{}, cards);
        benchmark::DoNotOptimize(page);
    }
    NotePeakMemory(state);
}
BENCHMARK(StartPrintToFirstPage)->Unit(benchmark::kMillisecond);

void RenderAllCardsOf1000(benchmark::State& state)
{
    auto window = OpenBatch(1000);
    const PrintList cards = window->BuildRecordCards();
    for (auto _ : state) {
        for (const PrintListEntry& card : cards) {
            QImage picture = RenderPrintCard(card);
            benchmark::DoNotOptimize(picture);
        }
    }
    NotePeakMemory(state);
}
BENCHMARK(RenderAllCardsOf1000)->Unit(benchmark::kMillisecond);

// The 1,000 cards, one place each (100 pages), printed to a PDF file.
void PdfOfAllCards(benchmark::State& state)
{
    auto window = OpenBatch(1000);
    const PrintList cards = window->BuildRecordCards();
    LayoutJob job;
    job.copies = 1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cards.pdf"));
    qint64 bytes = 0;
    for (auto _ : state) {
        QPdfWriter writer(path);
        if (!PaintLayoutPages(writer, job, cards))
            state.SkipWithError("the PDF could not be written");
        bytes = QFileInfo(path).size();
    }
    state.counters["pdf_KB"] = double(bytes) / 1024.0;
    NotePeakMemory(state);
}
BENCHMARK(PdfOfAllCards)->Unit(benchmark::kMillisecond);

// The bytes of the pictures the cards hold, each picture once, in MiB: the least the
// print list of distinct records can take. Also the bytes of each kind (photo, QR
// picture, barcode PNG) in KiB a card.
struct PictureBytes {
    double total = 0;
    double photo = 0;
    double qr = 0;
    double barcode = 0;
};

PictureBytes CardPictureBytes(const PrintList& cards)
{
    QSet<const char*> seen;
    PictureBytes bytes;
    for (const PrintListEntry& card : cards) {
        for (const CardElement& element : card.Elements) {
            if (ClassifyKind(element.Kind) != ElementFamily::Picture || seen.contains(element.Data.constData()))
                continue;
            seen.insert(element.Data.constData());
            const double size = double(element.Data.size());
            bytes.total += size;
            (IsQrElementData(element.Content)        ? bytes.qr
             : IsBarcodeElementData(element.Content) ? bytes.barcode
                                                     : bytes.photo) += size;
        }
    }
    const double perCard = cards.empty() ? 1.0 : 1024.0 * double(cards.size());
    return {bytes.total / 1024.0 / 1024.0, bytes.photo / perCard, bytes.qr / perCard, bytes.barcode / perCard};
}

// The bytes of the table's values: the benchmark's input, held before the batch
// starts.
double TableMegabytes(const RecordSet& table)
{
    double bytes = 0;
    for (int r = 0; r < table.RecordCount(); ++r) {
        for (int f = 0; f < table.FieldCount(); ++f) {
            const QString name = table.FieldName(f);
            bytes += double(table.RowAt(r).ReadBytes(name).size()) + 2.0 * table.RowAt(r).ReadText(name).size();
        }
    }
    return bytes / 1024.0 / 1024.0;
}

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The whole batch: the window opened over the table, every binding applied, then
// the print list of the cards and its PDF, one place each, made together (the cards
// of the next pages built on every core while the pages are painted). Arguments:
// the records, and whether they are distinct (a name and photo of their own each)
// or the nwind rows repeated. Reports the process's CPU seconds; the milliseconds
// the batch window takes to open over the table (open_ms); the painting
// thread's own CPU milliseconds a card and the share of the wall time it was busy;
// the PDF's size; the peak resident memory of the batch (peak_MB, the peak since
// the table was made), the table's values (table_MB) and that peak without them
// (program_peak_MB); and the pictures the cards hold (picture_floor_MB).
// Run one workload a process (--benchmark_filter=BatchToPdf/records:10000) for its
// own peak.
void BatchToPdf(benchmark::State& state)
{
    const int records = int(state.range(0));
    const bool distinct = state.range(1) != 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cards.pdf"));
    LayoutJob job;
    job.copies = 1;
    qint64 bytes = 0;
    double cpu = 0;
    double painting = 0;
    double wall = 0;
    double opening = 0;
    double tableMb = 0;
    PictureBytes floor;
    double peakMb = 0;
    double startMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BuildDesign();
        static RecordSet table;
        table = {};
        table = EmployeesRepeated(records, distinct);
        tableMb = TableMegabytes(table);
        ResetPeakMemory();
        startMb = StatusMegabytes("VmRSS");
        state.ResumeTiming();
        const double wallStart = CpuSeconds(CLOCK_MONOTONIC);
        const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        auto window = OpenBatch(table);
        opening += CpuSeconds(CLOCK_MONOTONIC) - wallStart;
        PrintList cards;
        const double paintStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        {
            MadePictureCache made;
            QPdfWriter writer(path);
            if (!PrintRecordCards(writer, job, window->CurrentBatch(), table, made, cards))
                state.SkipWithError("the PDF could not be written");
        }
        painting += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - paintStart;
        window.reset();
        cpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        wall += CpuSeconds(CLOCK_MONOTONIC) - wallStart;
        peakMb = StatusMegabytes("VmHWM");
        bytes = QFileInfo(path).size();
        state.PauseTiming();
        floor = CardPictureBytes(cards);
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["cpu_s"] = cpu / runs;
    state.counters["paint_ms_per_card"] = painting * 1000.0 / runs / records;
    state.counters["paint_busy_pct"] = wall > 0 ? 100.0 * painting / wall : 0;
    state.counters["open_ms"] = opening * 1000.0 / runs;
    state.counters["pdf_MB"] = double(bytes) / 1024.0 / 1024.0;
    state.counters["pdf_KB_per_card"] = double(bytes) / 1024.0 / records;
    state.counters["peak_MB"] = peakMb;
    state.counters["table_MB"] = tableMb;
    state.counters["program_peak_MB"] = peakMb - tableMb;
    state.counters["picture_floor_MB"] = floor.total;
    state.counters["photo_KB_per_card"] = floor.photo;
    state.counters["qr_KB_per_card"] = floor.qr;
    state.counters["barcode_KB_per_card"] = floor.barcode;
    state.counters["start_MB"] = startMb;
}
BENCHMARK(BatchToPdf)
    ->ArgNames({"records", "distinct"})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
