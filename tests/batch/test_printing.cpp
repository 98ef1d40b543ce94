// "打印": the laid-out pages drawn on A4 in millimetres, checked in the PDF with
// poppler's tools.
#include <QAbstractButton>
#include <QCompleter>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include "batch/printlayout.h"
#include "batch/printlayoutwindow.h"
#include "batchsupport.h"
#include "platform/files.h"

using namespace batchtest;

namespace {

const QColor kRed(255, 0, 0), kGreen(0, 160, 0), kBlue(0, 0, 255);
constexpr int kDpi = 100;

class PrintingTest : public BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        dir_ = FreshTempDir();
        pdf_ = dir_->filePath(QStringLiteral("cards.pdf"));
    }
    QString PdfInfo(const QString& key)
    {
        const QStringList lines = RunTool(QStringLiteral("pdfinfo"), {pdf_}).split(QLatin1Char('\n'));
        for (const QString& line : lines)
            if (line.startsWith(key + QLatin1Char(':')))
                return line.mid(key.size() + 1).trimmed();
        return {};
    }
    QImage PageImage(int page)
    {
        const QString prefix = dir_->filePath(QStringLiteral("page"));
        const QString number = QString::number(page);
        EXPECT_TRUE(
            ToolSucceeds(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-f"),
                          number, QStringLiteral("-l"), number, QStringLiteral("-singlefile"), pdf_, prefix}));
        return QImage(prefix + QStringLiteral(".png"));
    }
    static QColor At(const QImage& page, double xMm, double yMm)
    {
        return page.pixelColor(int(xMm * kDpi / 25.4), int(yMm * kDpi / 25.4));
    }
    // "打印" with the PDF file chosen in the print dialog; when the file can be
    // written, the pages are painted behind the progress window, which closes itself.
    void PrintThroughTheWindow(const QString& outputFile, ScriptedAnswers& answers, bool writable = true)
    {
        answers.HandleModal([outputFile](QDialog& dialog) {
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            EXPECT_NE(print, nullptr);
            if (!print)
                return int(QDialog::Rejected);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(outputFile);
            return int(QDialog::Accepted);
        });
        if (writable) {
            answers.HandleModal([this](QDialog& progress) {
                EXPECT_EQ(progress.objectName(), QStringLiteral("打印进度"));
                progress.reject(); // refused: the window waits for the last page
                // A timer of the window thread fires while the pages are painted.
                int ticks = 0;
                QTimer timer;
                QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
                timer.start(0);
                if (auto* bar = progress.findChild<QProgressBar*>(QStringLiteral("进度条1")))
                    QObject::connect(bar, &QProgressBar::valueChanged, &progress,
                                     [&](int value) { progressShown_.append({value, ticks}); });
                EXPECT_TRUE(QTest::qWaitFor([&] { return !progress.isVisible(); }, 120000));
                return progress.result();
            });
        }
        PrintLayoutWindow window;
        window.findChild<QAbstractButton*>(QStringLiteral("超级按钮1"))->click();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString pdf_;
    QList<QPair<int, int>> progressShown_; // the progress bar's values, with the timer's ticks by then
};

TEST_F(PrintingTest, ThreeCardsFiveCopiesPrintOnTwoA4Pages)
{
    gPrintList = {SolidCard(kRed), SolidCard(kGreen), SolidCard(kBlue)};
    ScriptedAnswers answers;
    PrintThroughTheWindow(pdf_, answers);
    EXPECT_TRUE(answers.messages().isEmpty());
    // At most a page at a time (the first page's ten cards shown alone), the
    // window answering in between.
    QList<int> shown;
    for (const auto& [value, ticks] : progressShown_)
        shown.append(value);
    ASSERT_TRUE(shown.contains(10)) << shown.size();
    ASSERT_EQ(shown.last(), 15);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(progressShown_.last().second, progressShown_[shown.indexOf(10)].second);
    EXPECT_EQ(PdfInfo(QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_TRUE(PdfInfo(QStringLiteral("Page size")).contains(QStringLiteral("(A4)")))
        << PdfInfo(QStringLiteral("Page size")).toStdString();

    const QImage first = PageImage(1);
    ASSERT_FALSE(first.isNull());
    // The first place: 6 mm from the left, 1.5 mm from the top, 90 x 55 mm.
    EXPECT_TRUE(SameColour(At(first, 6.6, 2.1), kRed));
    EXPECT_TRUE(SameColour(At(first, 95.4, 56.0), kRed));
    EXPECT_TRUE(SameColour(At(first, 51, 29), kRed));
    EXPECT_EQ(At(first, 5.2, 29), QColor(Qt::white));
    EXPECT_EQ(At(first, 96.8, 29), QColor(Qt::white));
    EXPECT_EQ(At(first, 51, 57.4), QColor(Qt::white));
    // White between the columns (96 to 108 mm); the second column holds card 1 too.
    for (double x : {97.0, 102.0, 107.0})
        EXPECT_EQ(At(first, x, 29), QColor(Qt::white)) << x;
    EXPECT_TRUE(SameColour(At(first, 153, 29), kRed));
    // Place 6 (row 3, column 2) holds card 2; the third row starts at 1.5 + 2 x 58 mm.
    EXPECT_TRUE(SameColour(At(first, 153, 117.5 + 27), kGreen));

    const QImage second = PageImage(2);
    EXPECT_TRUE(SameColour(At(second, 51, 29), kBlue));
    EXPECT_EQ(At(second, 153, 117.5 + 27), QColor(Qt::white));
}

TEST_F(PrintingTest, TextsStayTextAndASharedPictureIsEmbeddedOnce)
{
    PrintListEntry card = SolidCard(Qt::white);
    card.Elements.push_back(Picture({500, 50, 300, 200}, QColor(20, 90, 200)));
    card.Elements.push_back(Text(QStringLiteral("王小明"), {60, 60, 200, 40}, 14));
    PrintList list = {card, card};
    QPdfWriter writer(pdf_);
    LayoutJob job;
    ASSERT_TRUE(PaintLayoutPages(writer, job, list));

    const QString text = RunTool(QStringLiteral("pdftotext"), {pdf_, QStringLiteral("-")});
    EXPECT_EQ(text.count(QStringLiteral("王小明")), 10);

    bool ok = false;
    const QStringList rows = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf_}, &ok)
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_TRUE(ok);
    // Two heading lines, then one line per image drawn; every drawing refers to one
    // picture object.
    QSet<QString> objects;
    int drawn = 0;
    for (const QString& row : rows.mid(2)) {
        const QStringList columns = row.simplified().split(QLatin1Char(' '));
        if (columns.size() > 11 && columns[2] == QLatin1String("image")) {
            ++drawn;
            objects.insert(columns[10]);
            EXPECT_EQ(columns[3], QStringLiteral("300")); // its own pixels, not resampled
            EXPECT_EQ(columns[4], QStringLiteral("200"));
        }
    }
    EXPECT_EQ(drawn, 10);
    EXPECT_EQ(objects.size(), 1);
}

TEST_F(PrintingTest, PortraitCardsArePrintedTurnedClockwise)
{
    gCardSize = kCardSize55x90;
    PrintList list = {{{Box({0, 0, 150, 150}, kRed)}, kCardSize55x90}};
    LayoutJob job;
    job.copies = 1;
    job.cardSize = kCardSize55x90;
    job.cutMarks = false;
    QPdfWriter writer(pdf_);
    ASSERT_TRUE(PaintLayoutPages(writer, job, list));
    const QImage page = PageImage(1);
    // The card's 15 mm corner lies at the top right of the 90 x 55 mm place.
    EXPECT_TRUE(SameColour(At(page, 6 + 90 - 5, 1.5 + 5), kRed));
    EXPECT_EQ(At(page, 6 + 5, 1.5 + 5), QColor(Qt::white));
    EXPECT_EQ(At(page, 6 + 90 - 5, 1.5 + 50), QColor(Qt::white));
}

TEST_F(PrintingTest, AnOutputThatCannotBeWrittenIsReported)
{
    gPrintList = {SolidCard(kRed)};
    ScriptedAnswers answers;
    PrintThroughTheWindow(dir_->filePath(QStringLiteral("missing/folder/cards.pdf")), answers, false);
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(answers.asked[0].text.startsWith(QStringLiteral("无法开始打印")));
}

// Ends the test program should the window thread stay blocked past a minute: a
// test of a wait that must end never hangs the run.
class Watchdog {
public:
    explicit Watchdog(const char* what)
        : thread_([this, what] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::minutes(1), [this] { return done_; })) {
                  std::fprintf(stderr, "the window thread stayed blocked: %s\n", what);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

// The print dialog's output file field suggests paths from the folder typed: typing
// the path of a named pipe, or a path under /proc (whose files a reader may wait on
// for ever), lists the folder by its names and the window goes on.
TEST_F(PrintingTest, OutputFileFieldTakesPathsOfPipesAndProcWithoutBlocking)
{
    const QString pipe = dir_->filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    gPrintList = {SolidCard(kRed)};
    const Watchdog watchdog("typing into the print dialog's output file field");
    ScriptedAnswers answers;
    answers.HandleModal([&](QDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        EXPECT_NE(field, nullptr);
        if (!field)
            return int(QDialog::Rejected);
        auto* model = field->completer() ? qobject_cast<QFileSystemModel*>(field->completer()->model()) : nullptr;
        EXPECT_NE(model, nullptr) << "the field suggests no paths";
        QStringList listed; // folders whose listing reached the window thread
        if (model) {
            QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                             [&listed](const QString& folder) { listed.append(QDir(folder).absolutePath()); });
        }
        field->setEnabled(true);
        field->setFocus();
        for (const QString& path : {pipe, QStringLiteral("/proc/"), QStringLiteral("/proc/k")}) {
            const QString folder = QDir(path.left(path.lastIndexOf(QLatin1Char('/')) + 1)).absolutePath();
            field->clear();
            QTest::keyClicks(field, path);
            // The folder's listing comes to the window thread, and a timer fires after it.
            int ticks = 0;
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
            timer.start(10);
            EXPECT_TRUE(QTest::qWaitFor([&] { return (!model || listed.contains(folder)) && ticks >= 3; }, 30000))
                << path.toStdString();
            EXPECT_EQ(field->text(), path);
        }
        return int(QDialog::Rejected);
    });
    PrintLayoutWindow window;
    window.findChild<QAbstractButton*>(QStringLiteral("超级按钮1"))->click();
    EXPECT_TRUE(answers.messages().isEmpty());
}

TEST_F(PrintingTest, NothingToPrintIsSaidWithoutAPrintDialog)
{
    ScriptedAnswers answers;
    PrintLayoutWindow window;
    window.findChild<QAbstractButton*>(QStringLiteral("超级按钮1"))->click();
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("提示"));
}

} // namespace
