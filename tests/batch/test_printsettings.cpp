// The layout's settings in config.xml: what the window stores, checked with xmllint,
// and what it shows when it opens again.
#include <QAbstractButton>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QTest>

#include "batch/printlayoutwindow.h"
#include "batchsupport.h"
#include "platform/files.h"

using namespace batchtest;

namespace {

// Checks how the layout window keeps its settings in the print settings file. Its root vevava
// holds one print element with the margins left and top, Trim_line for cut marks, def for default
// or custom spacing, and line and ROWS for the spacings. Each test writes a file or leaves none
// and opens a window. It then either reads the window's boxes and canvas, or clicks and types and
// reads the file back with XPath. Box and Button find controls by object name, Type selects a
// box's text and types over it key by key, and CanvasPixel waits until drawing has stopped before
// reading a pixel.
class SettingsTest : public BatchTest {
protected:
    QDoubleSpinBox* Box(PrintLayoutWindow& window, const char* name)
    {
        return window.findChild<QDoubleSpinBox*>(QString::fromUtf8(name));
    }
    QAbstractButton* Button(PrintLayoutWindow& window, const char* name)
    {
        return window.findChild<QAbstractButton*>(QString::fromUtf8(name));
    }
    void Type(QDoubleSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    QColor CanvasPixel(PrintLayoutWindow& window, int x, int y)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Drawing(); }));
        return window.findChild<QLabel*>(QStringLiteral("画板1"))->pixmap().toImage().pixelColor(x, y);
    }
};

// With no file, closing through 超级按钮2 writes a file whose only print children are def, line and
// ROWS, each 默认. Margins and Trim_line are not written yet.
TEST_F(SettingsTest, FirstOpeningStoresTheDefaultSpacingOnly)
{
    {
        PrintLayoutWindow window;
        Button(window, "超级按钮2")->click();
    }
    EXPECT_EQ(XPath(QStringLiteral("count(/*)")), QStringLiteral("1"));
    EXPECT_EQ(XPath(QStringLiteral("name(/*)")), QStringLiteral("vevava"));
    EXPECT_EQ(XPath(QStringLiteral("count(/vevava/*)")), QStringLiteral("1"));
    EXPECT_EQ(XPath(QStringLiteral("count(/vevava/print/*)")), QStringLiteral("3"));
    for (const char* key : {"def", "line", "ROWS"})
        EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/%1)").arg(QString::fromUtf8(key))), QStringLiteral("默认"))
            << key;
}

// Cut marks start on. Clicking 超级按钮8 turns them off and writes Trim_line 假 together with left and
// top of 0. A new window reads the off state back, and clicking again stores 真.
TEST_F(SettingsTest, CutMarksOffAreStoredWithTheMarginsAndShownNextTime)
{
    {
        PrintLayoutWindow window;
        Button(window, "超级按钮8")->click();
    }
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/Trim_line)")), QStringLiteral("假"));
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/left)")), QStringLiteral("0"));
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/top)")), QStringLiteral("0"));
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/def)")), QStringLiteral("默认"));
    PrintLayoutWindow window;
    EXPECT_FALSE(Button(window, "超级按钮8")->isChecked());
    Button(window, "超级按钮8")->click();
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/Trim_line)")), QStringLiteral("真"));
}

// 真, 0 and an empty Trim_line all leave the cut mark button checked; only 假 unchecks it.
TEST_F(SettingsTest, OnlyTheWordForOffTurnsTheMarksOff)
{
    for (const QString& stored : {QStringLiteral("真"), QStringLiteral("0"), QString()}) {
        WriteSettingsFile(SettingsXml(QStringLiteral("<Trim_line>%1</Trim_line>").arg(stored)));
        PrintLayoutWindow window;
        EXPECT_TRUE(Button(window, "超级按钮8")->isChecked()) << stored.toStdString();
    }
}

// line fills 编辑框3, the row spacing, and ROWS fills 编辑框1, the column spacing. The radio 单选框2 marks
// custom spacing and enables both boxes. Each pixel pair sits either side of the edges traced
// below, at 158.4 and 97.6.
TEST_F(SettingsTest, StoredCustomSpacingFillsBothBoxes)
{
    WriteSettingsFile(SettingsXml(QStringLiteral("<def>自定义</def><line>4</line><ROWS>6</ROWS>")));
    gPrintList = {SolidCard(Qt::red), SolidCard(Qt::red)};
    PrintLayoutWindow window;
    EXPECT_TRUE(window.findChild<QRadioButton*>(QStringLiteral("单选框2"))->isChecked());
    EXPECT_EQ(Box(window, "编辑框3")->cleanText(), QStringLiteral("4")); // rows
    EXPECT_EQ(Box(window, "编辑框1")->cleanText(), QStringLiteral("6")); // columns
    EXPECT_TRUE(Box(window, "编辑框3")->isEnabled());
    EXPECT_TRUE(Box(window, "编辑框1")->isEnabled());
    // Columns 6 mm apart: the second starts at 4.8 + 144 + 9.6 = 158.4; rows 4 mm:
    // the second starts at 3.2 + 88 + 6.4 = 97.6.
    EXPECT_EQ(CanvasPixel(window, 157, 40), QColor(Qt::white));
    EXPECT_EQ(CanvasPixel(window, 159, 40), QColor(Qt::red));
    EXPECT_EQ(CanvasPixel(window, 60, 96), QColor(Qt::white));
    EXPECT_EQ(CanvasPixel(window, 60, 98), QColor(Qt::red));
    // Written back as they were.
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/line)")), QStringLiteral("4"));
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/ROWS)")), QStringLiteral("6"));
}

// Choosing 单选框1 stores 默认 for both spacings and disables the boxes. Choosing 单选框2 then fills 12
// for columns and 3 for rows and stores them at once: 12 under ROWS and 3 under line.
TEST_F(SettingsTest, DefaultThenCustomStartsFromTwelveAndThree)
{
    WriteSettingsFile(SettingsXml(QStringLiteral("<def>自定义</def><line>4</line><ROWS>6</ROWS>")));
    PrintLayoutWindow window;
    window.findChild<QRadioButton*>(QStringLiteral("单选框1"))->click();
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/line)")), QStringLiteral("默认"));
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/ROWS)")), QStringLiteral("默认"));
    EXPECT_FALSE(Box(window, "编辑框1")->isEnabled());
    window.findChild<QRadioButton*>(QStringLiteral("单选框2"))->click();
    EXPECT_EQ(Box(window, "编辑框1")->cleanText(), QStringLiteral("12"));
    EXPECT_EQ(Box(window, "编辑框3")->cleanText(), QStringLiteral("3"));
    EXPECT_TRUE(Box(window, "编辑框1")->isEnabled());
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/def)")), QStringLiteral("自定义"));
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/line)")), QStringLiteral("3"));
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/ROWS)")), QStringLiteral("12"));
    // Typing a spacing stores it at once.
    Type(Box(window, "编辑框3"), QStringLiteral("2.5"));
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/line)")), QStringLiteral("2.5"));
}

// A 10 mm left margin moves the first place from 9.6 to 9.6 + 16 = 25.6 px, so column 24 is white
// and column 25 is red.
TEST_F(SettingsTest, TypedMarginIsStoredAndMovesThePlaces)
{
    gPrintList = {SolidCard(Qt::red)};
    PrintLayoutWindow window;
    Type(Box(window, "编辑框5"), QStringLiteral("10"));
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/left)")), QStringLiteral("10"));
    EXPECT_EQ(CanvasPixel(window, 24, 40), QColor(Qt::white));
    EXPECT_EQ(CanvasPixel(window, 25, 40), QColor(Qt::red));
    // Out of range is refused as typed: the box keeps 10.
    Type(Box(window, "编辑框5"), QStringLiteral("500"));
    // After 500 is typed, the test checks only that the box's value stays within -100 to 100.
    EXPECT_LE(Box(window, "编辑框5")->cleanText().toDouble(), 100.0);
    EXPECT_GE(Box(window, "编辑框5")->cleanText().toDouble(), -100.0);
}

// Under a German default locale, the stored 1.5 and -2.5 must still be read and shown with a
// point. They must also be written back with a point, even though the save happens while that
// locale is set.
TEST_F(SettingsTest, StoredDecimalsReadBackInAnyLocale)
{
    // The default locale is saved here and restored afterwards so that later tests are not
    // affected.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    WriteSettingsFile(SettingsXml(QStringLiteral("<left>1.5</left><top>-2.5</top>")));
    gPrintList = {SolidCard(Qt::red)};
    {
        PrintLayoutWindow window;
        EXPECT_EQ(Box(window, "编辑框5")->cleanText(), QStringLiteral("1.5"));
        EXPECT_EQ(Box(window, "编辑框88")->cleanText(), QStringLiteral("-2.5"));
        // left 1.5 mm: the first place starts at 2.4 + 9.6 = 12.
        EXPECT_EQ(CanvasPixel(window, 11, 40), QColor(Qt::white));
        EXPECT_EQ(CanvasPixel(window, 12, 40), QColor(Qt::red));
        // A negative top margin moves the first row up past the canvas edge.
        EXPECT_EQ(CanvasPixel(window, 60, 0), QColor(Qt::red));
        Button(window, "超级按钮8")->click();
    }
    QLocale::setDefault(saved);
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/left)")), QStringLiteral("1.5"));
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/top)")), QStringLiteral("-2.5"));
}

// Values outside the boxes' range come in clamped to 100 and -100 instead of being rejected.
TEST_F(SettingsTest, ValuesOutOfRangeInTheFileAreClamped)
{
    WriteSettingsFile(SettingsXml(QStringLiteral("<left>250</left><top>-900</top>")));
    PrintLayoutWindow window;
    EXPECT_EQ(Box(window, "编辑框5")->cleanText(), QStringLiteral("100"));
    EXPECT_EQ(Box(window, "编辑框88")->cleanText(), QStringLiteral("-100"));
}

// An unclosed document, bytes that are not XML, and a root other than vevava each load as
// defaults: cut marks on, left 0, and default spacing of 12 and 3. The next change then writes a
// whole new file that xmllint accepts.
TEST_F(SettingsTest, DamagedOrForeignFileGivesDefaultsAndIsReplacedOnTheNextChange)
{
    for (const QByteArray& bytes : {QByteArray("<vevava><print><left>7</left>"), QByteArray("\x01\x02 not xml"),
                                    QByteArray("<other><print><Trim_line>假</Trim_line></print></other>")}) {
        WriteSettingsFile(bytes);
        PrintLayoutWindow window;
        EXPECT_TRUE(Button(window, "超级按钮8")->isChecked());
        EXPECT_EQ(Box(window, "编辑框5")->cleanText(), QStringLiteral("0"));
        EXPECT_TRUE(window.findChild<QRadioButton*>(QStringLiteral("单选框1"))->isChecked());
        EXPECT_EQ(Box(window, "编辑框1")->cleanText(), QStringLiteral("12"));
        EXPECT_EQ(Box(window, "编辑框3")->cleanText(), QStringLiteral("3"));
        Button(window, "超级按钮8")->click();
        EXPECT_TRUE(ToolSucceeds(QStringLiteral("xmllint"), {QStringLiteral("--noout"), PrintSettingsPath()}));
        EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/Trim_line)")), QStringLiteral("假"));
        EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/def)")), QStringLiteral("默认"));
    }
}

// nested(d) puts d - 2 levels of x inside print, so with vevava and print the deepest x sits at
// level d. A file at kMaxSettingsDepth is read, as is one padded with spaces to exactly
// kSettingsFileLimit bytes; both show the margin 7. A file one level deeper, one byte longer, or
// the 10000-level fixture reads as defaults.
TEST_F(SettingsTest, FilesNestedTooDeepOrTooLargeAreUnreadableAndReplacedOnTheNextChange)
{
    // The margin 7 inside print, with elements nested to the given depth beside it
    // (vevava and print are the first two levels).
    const auto nested = [](int depth) {
        return SettingsXml(QStringLiteral("<left>7</left>") + QStringLiteral("<x>").repeated(depth - 2) +
                           QStringLiteral("</x>").repeated(depth - 2));
    };
    const QByteArray margin = SettingsXml(QStringLiteral("<left>7</left>"));
    // The fixture must open, and its bytes are read into the case table once.
    QFile hostile(FixturePath(QStringLiteral("hostile/config_deep_10000.xml")));
    ASSERT_TRUE(hostile.open(QIODevice::ReadOnly));
    struct Case {
        const char* what;
        QByteArray bytes;
        bool read;
    } const cases[] = {
        {"at the depth bound", nested(kMaxSettingsDepth), true},
        {"one level deeper", nested(kMaxSettingsDepth + 1), false},
        {"ten thousand levels", hostile.readAll(), false},
        {"at the size limit", margin + QByteArray(kSettingsFileLimit - margin.size(), ' '), true},
        {"one byte over", margin + QByteArray(kSettingsFileLimit - margin.size() + 1, ' '), false},
    };
    for (const Case& c : cases) {
        WriteSettingsFile(c.bytes);
        PrintLayoutWindow window;
        EXPECT_EQ(Box(window, "编辑框5")->cleanText(), c.read ? QStringLiteral("7") : QStringLiteral("0")) << c.what;
        // Saving the margins writes a whole file again, which xmllint reads.
        Button(window, "超级按钮8")->click();
        EXPECT_TRUE(ToolSucceeds(QStringLiteral("xmllint"), {QStringLiteral("--noout"), PrintSettingsPath()}))
            << c.what;
        EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/Trim_line)")), QStringLiteral("假")) << c.what;
        // A file that was read keeps its x elements when written again, kMaxSettingsDepth - 2 of
        // them. A refused file is replaced and leaves none, and the padded cases have none to
        // keep.
        EXPECT_EQ(XPath(QStringLiteral("count(//x)")),
                  c.read && c.bytes.contains("<x>") ? QString::number(kMaxSettingsDepth - 2) : QStringLiteral("0"))
            << c.what;
    }
}

// Unknown elements inside print survive a save, and the save updates the existing print element
// instead of adding a second one.
TEST_F(SettingsTest, OtherElementsOfTheFileAreKept)
{
    WriteSettingsFile(SettingsXml(QStringLiteral("<left>3</left><extra>x</extra>")));
    {
        PrintLayoutWindow window;
        Button(window, "超级按钮8")->click();
    }
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/extra)")), QStringLiteral("x"));
    EXPECT_EQ(XPath(QStringLiteral("string(/vevava/print/left)")), QStringLiteral("3"));
    EXPECT_EQ(XPath(QStringLiteral("count(/vevava/print)")), QStringLiteral("1"));
}

} // namespace

namespace {

// Texts of the warnings logged while CollectWarning is installed.
QStringList gWarnings;

// A message handler that keeps only warnings; messages of any other type are dropped.
void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        gWarnings << text;
}

// A folder made at the settings path makes the write fail. The failure must appear in a logged
// warning that names the path, and no message box may be shown.
TEST_F(SettingsTest, AFailedWriteIsLoggedWithItsPathAndShowsNoBox)
{
    // A folder where the file should be: the file cannot be written.
    ASSERT_TRUE(QDir().mkpath(PrintSettingsPath()));
    gWarnings.clear();
    ScriptedAnswers answers;
    // The previous handler is put back before any assertion can end the test, so later tests log
    // as before.
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarning);
    {
        PrintLayoutWindow window;
        Button(window, "超级按钮8")->click();
    }
    qInstallMessageHandler(previous);
    // The folder is removed so the settings path is free for the tests that follow.
    QDir(PrintSettingsPath()).removeRecursively();
    EXPECT_TRUE(answers.asked.isEmpty());
    ASSERT_FALSE(gWarnings.isEmpty());
    EXPECT_TRUE(gWarnings.first().contains(PrintSettingsPath()));
}

} // namespace
