// "打印": the laid-out pages drawn on A4 in millimetres, checked in the PDF with
// poppler's tools.
#include <QAbstractButton>
#include <QDir>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>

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
    void PrintThroughTheWindow(const QString& outputFile, ScriptedAnswers& answers)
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
        PrintLayoutWindow window;
        window.findChild<QAbstractButton*>(QStringLiteral("超级按钮1"))->click();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString pdf_;
};

TEST_F(PrintingTest, ThreeCardsFiveCopiesPrintOnTwoA4Pages)
{
    gPrintList = {SolidCard(kRed), SolidCard(kGreen), SolidCard(kBlue)};
    ScriptedAnswers answers;
    PrintThroughTheWindow(pdf_, answers);
    EXPECT_TRUE(answers.messages().isEmpty());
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
    PrintThroughTheWindow(dir_->filePath(QStringLiteral("missing/folder/cards.pdf")), answers);
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(answers.asked[0].text.startsWith(QStringLiteral("无法开始打印")));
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
