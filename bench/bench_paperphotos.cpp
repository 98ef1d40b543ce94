// A paper card of camera photos (4000 x 3000 JPEG of about 1.5 MB each, in boxes of
// 200 x 150 card units): opening it through the new-card chooser until the designer's
// canvas holds the card, then changing the zoom and undoing an edit on it. Run:
//   build/bin/bench_paperphotos --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// The open reports what the process holds more once the card is painted than before
// the open: heap_MB (bytes in use by malloc, mallinfo2) and rss_MB (resident set,
// /proc/self/statm).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <malloc.h>
#include <map>
#include <memory>
#include <unistd.h>

#include "document/elementbuilders.h"
#include "document/elementlist.h"
#include "document/paperproject.h"
#include "document/picture.h"
#include "document/state.h"
#include "paper/designerwidgets.h"
#include "paper/designerwindow.h"
#include "paper/elementcommands.h"
#include "paper/insertion.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/programstate.h"
#include "samplecard.h"
#include "scopedhook.h"
#include "shell/newproject.h"
#include "shell/projectfiles.h"
#include "shell/state.h"

namespace {

// A camera-sized photo: a gradient under strong noise, so that its JPEG is about as
// large as a phone's. Made once per run.
const QByteArray& CameraPhoto()
{
    static const QByteArray photo = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, image.width(), image.height());
        gradient.setColorAt(0, QColor(30, 90, 160));
        gradient.setColorAt(1, QColor(240, 200, 80));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        QRandomGenerator random(11);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] ^= random.bounded(32u) * 0x010101u;
        }
        return ImageToBytes(image, "JPEG");
    }();
    return photo;
}

QByteArray NumberedPhoto(int index)
{
    return samplecard::NumberedPhoto(CameraPhoto(), index);
}

// The name text, first on the card: the edit that the undo takes back moves it.
constexpr int kNameIndex = 1;

// A 9.0 x 5.5 cm card with a name and count photos in boxes of 200 x 150, four to a row.
ElementVector PhotoCard(int count)
{
    ElementVector card{samplecard::Text({40, 500, 300, 30}, QStringLiteral("张三丰"), TextAlignment::Left, 16,
                                        QStringLiteral("粗体"))};
    for (int i = 0; i < count; ++i) {
        CardElement photo;
        BuildPictureElement(photo, NumberedPhoto(i), QString(), QSize(200, 150));
        photo.Rect = {20 + (i % 4) * 215, 20 + (i / 4) * 160, 200, 150};
        photo.Opacity = 100; // as placed, without effects
        card.push_back(photo);
    }
    return card;
}

// The project file of a card of count photos, written once per run with the
// program's own writer into a temporary folder.
QString ProjectWithPhotos(int count)
{
    static QTemporaryDir folder;
    static std::map<int, QString> written;
    QString& path = written[count];
    if (path.isEmpty()) {
        const QString file = folder.filePath(QStringLiteral("photos%1.vtb").arg(count));
        if (WriteFileAtomically(file, BuildPaperProjectFile(PhotoCard(count), kCardSize90x55, {})))
            path = file;
    }
    return path;
}

// What the process holds, in bytes.
struct Held {
    double heap = 0;
    double resident = 0;
};

Held HeldNow()
{
    const struct mallinfo2 info = mallinfo2();
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return {double(info.uordblks + info.hblkhd), double(resident) * double(sysconf(_SC_PAGESIZE))};
}

// A designer opened on the project at path as the start window does it: the
// new-card chooser opens the file and the designer lays out and paints the card, its
// pictures made on the pool. seconds receives the time from the chooser's open to the
// card on the canvas with every picture drawn.
std::unique_ptr<PaperDesignerWindow> OpenThroughChooser(const QString& path, double* seconds = nullptr)
{
    auto window = std::make_unique<PaperDesignerWindow>();
    QElapsedTimer clock;
    {
        // A file the reader refuses ends the open with its message, answered.
        const ScopedHook<AskResponder> messages(AskResponderHook(), [](const AskRequest&) {
            return AskAnswer{true, QString()};
        });
        const ScopedHook<ModalResponder> chooser(ModalResponderHook(), [&](QDialog& dialog) {
            auto* newCard = qobject_cast<NewPaperCardDialog*>(&dialog);
            if (!newCard)
                return int(QDialog::Rejected);
            gDialogText = path;
            clock.start();
            newCard->LoadPaperProject();
            return dialog.result();
        });
        window->InitPaperDesigner();
        // Until the pictures made on the pool are drawn.
        samplecard::WaitForPlacedPictures();
    }
    if (seconds)
        *seconds = double(clock.nsecsElapsed()) / 1e9;
    return window;
}

// Whether the canvas shows the card: some of the photo's pixels are not white.
bool CardShown(const PaperDesignerWindow& window)
{
    const auto* canvas = window.findChild<const CanvasBoard*>(QStringLiteral("显示画板"));
    if (!canvas || canvas->Picture().isNull())
        return false;
    const QImage& picture = canvas->Picture();
    return picture.pixelColor(picture.width() / 8, picture.height() / 8) != QColor(Qt::white);
}

void OpenPhotoCard(benchmark::State& state)
{
    const QString path = ProjectWithPhotos(int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("the project file could not be written");
        return;
    }
    double heap = 0, resident = 0;
    for (auto _ : state) {
        // A fresh start: nothing of an earlier open is held.
        ResetProgramState();
        malloc_trim(0);
        const Held before = HeldNow();
        double seconds = 0;
        const std::unique_ptr<PaperDesignerWindow> window = OpenThroughChooser(path, &seconds);
        const Held after = HeldNow();
        state.SetIterationTime(seconds);
        heap += after.heap - before.heap;
        resident += after.resident - before.resident;
        if (!CardShown(*window)) {
            state.SkipWithError("the card was not painted");
            return;
        }
    }
    const double megabyte = 1024.0 * 1024.0;
    state.counters["heap_MB"] = benchmark::Counter(heap / megabyte, benchmark::Counter::kAvgIterations);
    state.counters["rss_MB"] = benchmark::Counter(resident / megabyte, benchmark::Counter::kAvgIterations);
    state.counters["photo_MB"] = double(CameraPhoto().size()) / megabyte;
}
BENCHMARK(OpenPhotoCard)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Zoom 100 and 50 in turn, chosen in the zoom box, on the opened card.
void ChangeZoom(benchmark::State& state)
{
    ResetProgramState();
    const std::unique_ptr<PaperDesignerWindow> window = OpenThroughChooser(ProjectWithPhotos(int(state.range(0))));
    int item = 0;
    for (auto _ : state) {
        window->SelectZoom(item);
        item = 3 - item;
    }
    if (!CardShown(*window))
        state.SkipWithError("the card was not painted");
}
BENCHMARK(ChangeZoom)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);

// Moves the name text on the open card, then times the undo of that move; the redo
// that brings the move back again is not timed.
void TimeUndoOfMove(benchmark::State& state)
{
    gSelectedElement = kNameIndex;
    gLastSelectionRect = ElementAt(kNameIndex).Rect;
    ElementAt(kNameIndex).Rect.Left += 20;
    RedrawSelectedElement(ElementAt(kNameIndex));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        UndoEdit();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        RedoEdit();
    }
}

void UndoMove(benchmark::State& state)
{
    ResetProgramState();
    const std::unique_ptr<PaperDesignerWindow> window = OpenThroughChooser(ProjectWithPhotos(int(state.range(0))));
    TimeUndoOfMove(state);
    if (!CardShown(*window))
        state.SkipWithError("the card was not painted");
}
BENCHMARK(UndoMove)->Arg(3)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- a card of photos made by the designer ------------------------------------
//
// Ten photos inserted through the picture sources of 超级按钮5 and committed as the
// panel commits an edit: each moved into a box of 200 x 150, three of them faded to
// opacity 50 and two turned by 15 degrees, so that committing prepares their pictures.
// The card is saved with the designer's save and opened again through the chooser.

constexpr int kDesignedPhotos = 10;

struct DesignedCard {
    QString path; // the project file saved
    qint64 fileBytes = 0;
    qint64 photoBytes = 0;    // the photos' own files
    qint64 preparedBytes = 0; // the prepared pictures of the faded and turned photos
    double saveSeconds = 0;   // the designer's save
    ElementVector elements;   // the card as committed
};

// Inserts the photo through the picture sources, as a user choosing a file does.
void InsertPhoto(const QByteArray& photo)
{
    const ScopedHook<ModalResponder> sources(ModalResponderHook(), [&](QDialog& dialog) {
        if (dialog.objectName() != QStringLiteral("PictureSourceDialog"))
            return int(QDialog::Rejected);
        gDialogBytes = photo;
        gDialogText.clear();
        dialog.accept();
        return dialog.result();
    });
    InsertPictureElement();
    samplecard::WaitForPlacedPictures();
}

// The card designed once per run; an empty path when any step failed.
const DesignedCard& DesignedPhotoCard()
{
    static QTemporaryDir folder;
    static const DesignedCard designed = [] {
        DesignedCard card;
        ResetProgramState();
        gCardSize = kCardSize90x55;
        gElements = PhotoCard(0); // the name alone
        {
            PaperDesignerWindow window;
            window.StartWithCurrentCard();
            for (int i = 0; i < kDesignedPhotos; ++i) {
                const QByteArray photo = NumberedPhoto(i);
                InsertPhoto(photo);
                if (!HasSelectedElement() || ElementAt(gSelectedElement).Data != photo)
                    return card;
                card.photoBytes += photo.size();
                CardElement edited = ElementAt(gSelectedElement);
                gLastSelectionRect = edited.Rect;
                edited.Rect = {20 + (i % 4) * 215, 20 + (i / 4) * 160, 200, 150};
                if (i % 4 == 1)
                    edited.Opacity = 50;
                if (i == 2 || i == 7)
                    edited.Rotation = 15;
                CommitSelectedElement(edited);
            }
            const AskResponder answer = [&](const AskRequest& request) {
                if (request.kind == AskKind::Text)
                    return AskAnswer{true, QStringLiteral("photos")};
                return AskAnswer{true, folder.path()};
            };
            const ScopedHook<AskResponder> answers(AskResponderHook(), answer);
            QElapsedTimer clock;
            clock.start();
            SavePaperProject();
            card.saveSeconds = double(clock.nsecsElapsed()) / 1e9;
        }
        for (const CardElement& e : gElements)
            if (e.Opacity != 100 || e.Rotation != 0)
                card.preparedBytes += e.ProcessedPicture.size();
        card.elements = gElements;
        const QString path = folder.filePath(QStringLiteral("photos.vtb"));
        card.fileBytes = QFileInfo(path).size();
        if (card.fileBytes > 0)
            card.path = path;
        return card;
    }();
    return designed;
}

// The designed card; null (and the benchmark skipped) when it could not be designed
// and saved.
const DesignedCard* DesignedOrSkip(benchmark::State& state)
{
    const DesignedCard& card = DesignedPhotoCard();
    if (card.path.isEmpty()) {
        state.SkipWithError("the card could not be designed and saved");
        return nullptr;
    }
    return &card;
}

// Whether the card open holds every picture's bytes as they were committed.
bool KeepsEveryPicture(const DesignedCard& card)
{
    if (gElements.size() != card.elements.size())
        return false;
    for (size_t i = 0; i < gElements.size(); ++i)
        if (gElements[i].Data != card.elements[i].Data ||
            gElements[i].ProcessedPicture != card.elements[i].ProcessedPicture)
            return false;
    return true;
}

// The designed card's file against the photos' own bytes and the prepared pictures'
// bytes (the faded and turned photos); the time is that of the designer's save,
// made once.
void SaveDesignedCard(benchmark::State& state)
{
    const DesignedCard* designed = DesignedOrSkip(state);
    if (!designed)
        return;
    const DesignedCard& card = *designed;
    for (auto _ : state)
        state.SetIterationTime(card.saveSeconds);
    const double megabyte = 1024.0 * 1024.0;
    state.counters["file_MB"] = double(card.fileBytes) / megabyte;
    state.counters["photos_MB"] = double(card.photoBytes) / megabyte;
    state.counters["prepared_MB"] = double(card.preparedBytes) / megabyte;
    state.counters["over_MB"] = double(card.fileBytes - card.photoBytes - card.preparedBytes) / megabyte;
}
BENCHMARK(SaveDesignedCard)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Opening the designed card through the chooser until the canvas shows it, with every
// picture's bytes as committed.
void OpenDesignedCard(benchmark::State& state)
{
    const DesignedCard* card = DesignedOrSkip(state);
    if (!card)
        return;
    for (auto _ : state) {
        ResetProgramState();
        malloc_trim(0);
        double seconds = 0;
        const std::unique_ptr<PaperDesignerWindow> window = OpenThroughChooser(card->path, &seconds);
        state.SetIterationTime(seconds);
        if (!CardShown(*window) || !KeepsEveryPicture(*card)) {
            state.SkipWithError("the saved card did not open with every picture's bytes");
            return;
        }
    }
}
BENCHMARK(OpenDesignedCard)->UseManualTime()->Unit(benchmark::kMillisecond);

// The designed card's first paint on a fresh designer, from the elements as committed:
// the drawing part of the open (every prepared picture decoded at its box size on
// every core), whatever the file reader takes.
void PaintDesignedCard(benchmark::State& state)
{
    const DesignedCard* card = DesignedOrSkip(state);
    if (!card)
        return;
    for (auto _ : state) {
        ResetProgramState();
        gCardSize = kCardSize90x55;
        gElements = card->elements;
        auto window = std::make_unique<PaperDesignerWindow>();
        QElapsedTimer clock;
        clock.start();
        window->StartWithCurrentCard();
        samplecard::WaitForPlacedPictures(); // until the pictures made on the pool are drawn
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!CardShown(*window)) {
            state.SkipWithError("the designed card was not painted");
            return;
        }
    }
}
BENCHMARK(PaintDesignedCard)->UseManualTime()->Unit(benchmark::kMillisecond);

// The designed card on the designer: opened from its file when that gives it back
// whole, else as it was committed (the drawing is the same). Null (and the benchmark
// skipped) when neither shows it.
std::unique_ptr<PaperDesignerWindow> OpenDesigned(benchmark::State& state)
{
    const DesignedCard& card = DesignedPhotoCard();
    std::unique_ptr<PaperDesignerWindow> window;
    if (!card.path.isEmpty()) {
        ResetProgramState();
        window = OpenThroughChooser(card.path);
        if (!CardShown(*window) || !KeepsEveryPicture(card)) {
            ResetProgramState();
            gCardSize = kCardSize90x55;
            gElements = card.elements;
            window = std::make_unique<PaperDesignerWindow>();
            window->StartWithCurrentCard();
            samplecard::WaitForPlacedPictures();
        }
    }
    if (!window || !CardShown(*window)) {
        state.SkipWithError("the designed card was not painted");
        return nullptr;
    }
    return window;
}

void ChangeZoomOnDesigned(benchmark::State& state)
{
    const std::unique_ptr<PaperDesignerWindow> window = OpenDesigned(state);
    if (!window)
        return;
    int item = 0;
    for (auto _ : state) {
        window->SelectZoom(item);
        item = 3 - item;
    }
}
BENCHMARK(ChangeZoomOnDesigned)->Unit(benchmark::kMillisecond);

void UndoMoveOnDesigned(benchmark::State& state)
{
    const std::unique_ptr<PaperDesignerWindow> window = OpenDesigned(state);
    if (!window)
        return;
    TimeUndoOfMove(state);
}
BENCHMARK(UndoMoveOnDesigned)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
