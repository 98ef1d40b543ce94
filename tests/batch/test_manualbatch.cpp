// The manual batch window: editors, re-measuring, the debounced preview, picture
// replacement, and how the batch ends.
#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "../document/cardpictures.h"
#include "batch/batchwindows.h"
#include "batch/manualbatchwindow.h"
#include "batch/printlayoutwindow.h"
#include "batch/state.h"
#include "batchsupport.h"
#include "document/picture.h"
#include "document/preparedpictures.h"
#include "document/textboard.h"
#include "document/undo.h"
#include "folderpicks.h"
#include "paper/designercommands.h"
#include "shell/namedentries.h"
#include "shell/state.h"

using namespace batchtest;

namespace {

// Types text into widget one character at a time, as a keyboard with an input method
// would deliver it.
void Type(QWidget* widget, const QString& text)
{
    // Each character is sent as a press and a release with key code 0 and the character as text,
    // so the editor inserts it through its normal event path and its change handlers run once per
    // character.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// The page the layout window shows once it has landed (it is drawn off the window thread).
QImage ShownLayoutPage(QDialog& dialog)
{
    auto* layout = qobject_cast<PrintLayoutWindow*>(&dialog);
    // A dialog of another type fails the expectation; otherwise qWaitFor polls, with its default
    // timeout, until the page is no longer being drawn.
    EXPECT_TRUE(layout && QTest::qWaitFor([&] { return !layout->Drawing(); }));
    // The page is read back from the label's pixmap, so it is what the window actually shows.
    return dialog.findChild<QLabel*>(QStringLiteral("画板1"))->pixmap().toImage();
}

// Two texts, one 300 x 200 picture and one shape.
ElementVector Design()
{
    // The window numbers the elements from 1: the texts are 1 and 2, the picture 3 and the box 4,
    // which is how tags and ElementAt address them.
    return {Text(QStringLiteral("张三"), {40, 40, 10, 10}), Text(QStringLiteral("经理"), {40, 200, 10, 10}),
            Picture({500, 100, 300, 200}, QColor(30, 120, 60)), Box({0, 500, 900, 50}, QColor(200, 0, 0))};
}

class ManualBatchTest : public BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        // Runs after the base set-up, so every test starts from the same four elements.
        gElements = Design();
    }
    void TearDown() override
    {
        // Registers an empty entry under each name a test may register, so one test's dialog hook
        // or real window does not reach the next test.
        for (const char* name : {"BarcodeDialog", "PrintLayoutWindow", "ManualBatchWindow"})
            RegisterNamedEntry(QString::fromUtf8(name), {});
        BatchTest::TearDown();
    }
    template <typename T> QList<T*> Tagged(ManualBatchWindow& window, const char* name)
    {
        // Only widgets carrying a "tag" property are kept, so widgets of the same name without one
        // are left out; the order is that of findChildren.
        QList<T*> out;
        for (T* widget : window.findChildren<T*>(QString::fromUtf8(name)))
            if (widget->property("tag").isValid())
                out << widget;
        return out;
    }
    QAbstractButton* Button(QWidget& window, const char* name)
    {
        return window.findChild<QAbstractButton*>(QString::fromUtf8(name));
    }
    // The thumbnails and the preview are made away from the window: waits until
    // those asked for are shown.
    static void WaitUntilDrawn(ManualBatchWindow& window)
    {
        // Allows up to 60 seconds, because the work is done off the window thread.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Drawing(); }, 60000));
    }
    QImage ShownPreview(ManualBatchWindow& window)
    {
        return window.findChild<QLabel*>(QStringLiteral("图片框1"))->pixmap().toImage();
    }
};

TEST_F(ManualBatchTest, EditorsStackInElementOrderWithoutShapes)
{
    ManualBatchWindow window;
    // The window is there at once, its preview being drawn behind the busy box.
    QWidget* busy = window.findChild<QWidget*>(QStringLiteral("外形框1"));
    // The window is built without waiting for its preview: the busy box shows and PreviewCard is
    // still null.
    EXPECT_FALSE(busy->isHidden());
    EXPECT_TRUE(window.PreviewCard().isNull());
    WaitUntilDrawn(window);
    EXPECT_TRUE(busy->isHidden());
    // Once drawn, the preview equals a direct render of the current card.
    EXPECT_EQ(window.PreviewCard(), RenderPrintCard(CurrentCardEntry()));
    const auto texts = Tagged<QGroupBox>(window, "分组框1");
    const auto pictures = Tagged<QGroupBox>(window, "分组框2");
    ASSERT_EQ(texts.size(), 2);
    ASSERT_EQ(pictures.size(), 1);
    // Editors stack 88 pixels apart and the shape gets none, so the picture editor sits at 2 × 88
    // = 176.
    EXPECT_EQ(texts[0]->y(), 0);
    EXPECT_EQ(texts[1]->y(), 88);
    EXPECT_EQ(pictures[0]->y(), 176);
    EXPECT_EQ(texts[0]->title(), QStringLiteral("文本:姓名"));
    // The tag is the element's number as text: 1 for the first text and 3 for the picture; the
    // box, element 4, has no editor.
    EXPECT_EQ(texts[0]->property("tag").toString(), QStringLiteral("1"));
    EXPECT_EQ(pictures[0]->property("tag").toString(), QStringLiteral("3"));
    auto boxes = Tagged<QPlainTextEdit>(window, "编辑框1");
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1]->toPlainText(), QStringLiteral("经理"));
    QWidget* panel = window.findChild<QWidget*>(QStringLiteral("画板2"));
    EXPECT_EQ(panel->height(), 312);
    auto* scroll = window.findChild<QScrollBar*>(QStringLiteral("纵向滚动条1"));
    EXPECT_EQ(scroll->maximum(), 176);
    // Moving the bar by 100 moves the panel to -100, one pixel per step.
    scroll->setValue(100);
    EXPECT_EQ(panel->y(), -100);
    // The thumbnail shows the picture inside 192 x 112.
    const QImage thumb = Tagged<QLabel>(window, "图片框2")[0]->pixmap().toImage();
    // The 300 × 200 picture is scaled by min(192/300, 112/200) = 0.56 to 168 × 112, and its centre
    // (84, 56) shows the picture's colour.
    EXPECT_EQ(thumb.size(), QSize(168, 112));
    EXPECT_TRUE(SameColour(thumb.pixelColor(84, 56), QColor(30, 120, 60)));
}

TEST_F(ManualBatchTest, AnEditIsMeasuredAtOnceWithoutAnUndoSnapshot)
{
    ManualBatchWindow window;
    // Kept to show that typing takes no undo snapshot.
    const int undoPosition = gUndoPosition;
    QPlainTextEdit* box = Tagged<QPlainTextEdit>(window, "编辑框1")[0];
    box->setFocus();
    // Ctrl+End puts the caret after the text, so the typed letters are appended.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    Type(box, QStringLiteral("ABC"));
    const CardElement& element = ElementAt(1);
    EXPECT_EQ(element.Content, QStringLiteral("张三ABC"));
    // Measured on a 96-dpi device: the line's advance plus one, one line height plus one.
    QImage device(1, 1, QImage::Format_RGB32);
    // Measured on a device set to the card resolution, so these metrics match the ones the window
    // uses.
    SetCardResolution(device);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(12);
    const QFontMetrics metrics(font, &device);
    EXPECT_EQ(element.Rect.Width, metrics.horizontalAdvance(QStringLiteral("张三ABC")) + 1);
    EXPECT_EQ(element.Rect.Height, metrics.height() + 1);
    EXPECT_EQ(element.Rect.Left, 40);
    EXPECT_EQ(gUndoPosition, undoPosition);
    // A second line counts once more.
    QTest::keyClick(box, Qt::Key_Return);
    Type(box, QStringLiteral("x"));
    // The stored content uses "\r\n" where the editor has a line break.
    EXPECT_EQ(ElementAt(1).Content, QStringLiteral("张三ABC\r\nx"));
    // Each line adds its height plus one, so two lines give 2 × height + 2.
    EXPECT_EQ(ElementAt(1).Rect.Height, 2 * metrics.height() + 2);
    // An emptied box measures nothing.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(ElementAt(1).Content, QString());
    EXPECT_EQ(ElementAt(1).Rect.Height, 0);
}

TEST_F(ManualBatchTest, ThePreviewWaitsForTheThirteenthTick)
{
    ManualBatchWindow window;
    WaitUntilDrawn(window);
    const QImage before = ShownPreview(window);
    const QImage card = window.PreviewCard();
    QPlainTextEdit* box = Tagged<QPlainTextEdit>(window, "编辑框1")[0];
    box->setFocus();
    Type(box, QStringLiteral("长长的名字"));
    // The ticks are driven by hand rather than by a timer; twelve of them leave both the shown
    // preview and the card untouched.
    for (int tick = 1; tick <= 12; ++tick)
        window.OnDebounceTick();
    EXPECT_FALSE(window.Drawing());
    EXPECT_EQ(ShownPreview(window), before);
    EXPECT_EQ(window.PreviewCard(), card);
    // Another keystroke starts the count again.
    Type(box, QStringLiteral("X"));
    for (int tick = 1; tick <= 12; ++tick)
        window.OnDebounceTick();
    EXPECT_EQ(window.PreviewCard(), card);
    window.OnDebounceTick();
    WaitUntilDrawn(window);
    EXPECT_NE(ShownPreview(window), before);
    EXPECT_NE(window.PreviewCard(), card);
    EXPECT_EQ(window.PreviewCard(), RenderPrintCard(CurrentCardEntry()));
}

TEST_F(ManualBatchTest, TheLinkAndAPictureGroupRenderAtOnce)
{
    ManualBatchWindow window;
    // Shown so that isVisible can report the busy box.
    window.show();
    WaitUntilDrawn(window);
    const QImage card = window.PreviewCard();
    QPlainTextEdit* box = Tagged<QPlainTextEdit>(window, "编辑框1")[1];
    Type(box, QStringLiteral("一"));
    // Clicking the link redraws at once, without waiting for the ticks.
    QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("超级链接框1")), Qt::LeftButton);
    // The busy box stands over the preview until it is drawn.
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("外形框1"))->isVisible());
    WaitUntilDrawn(window);
    const QImage afterLink = window.PreviewCard();
    EXPECT_NE(afterLink, card);
    Type(box, QStringLiteral("二"));
    // A click inside the picture group, at (250, 40), also redraws at once.
    QTest::mouseClick(Tagged<QGroupBox>(window, "分组框2")[0], Qt::LeftButton, {}, QPoint(250, 40));
    WaitUntilDrawn(window);
    EXPECT_NE(window.PreviewCard(), afterLink);
    // The busy box is hidden again once drawing ends.
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("外形框1"))->isVisible());
}

TEST_F(ManualBatchTest, ReplacingByABarcodeKeepsTheBox)
{
    // A hook stands in for the barcode dialog and sets the picture bytes and the text that the
    // window takes back.
    RegisterNamedEntry(QStringLiteral("BarcodeDialog"), [] {
        gDialogBytes = PictureBytes(400, 100, Qt::black);
        gDialogText = QStringLiteral("TX;39;0;2;50;$ABC");
    });
    ManualBatchWindow window;
    WaitUntilDrawn(window);
    ScriptedAnswers answers;
    answers.HandleModal([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("PictureSourceDialog"));
        // This button leads on to the registered BarcodeDialog hook, whose bytes and text become
        // the new picture.
        dialog.findChild<QAbstractButton*>(QStringLiteral("图形按钮5"))->click();
        return dialog.result();
    });
    const QImage before = Tagged<QLabel>(window, "图片框2")[0]->pixmap().toImage();
    Tagged<QAbstractButton>(window, "按钮1")[0]->click();
    // The new picture is placed asynchronously; the assert stops the test if it never lands.
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    WaitUntilDrawn(window);
    const CardElement& element = ElementAt(3);
    // The rectangle stays as it was although the new picture is 400 × 100.
    EXPECT_EQ(element.Rect, (CardRect{500, 100, 300, 200}));
    // The hook's text becomes the element's content.
    EXPECT_EQ(element.Content, QStringLiteral("TX;39;0;2;50;$ABC"));
    EXPECT_EQ(ImageFromOwnBytes(element.Data).size(), QSize(400, 100));
    EXPECT_NE(Tagged<QLabel>(window, "图片框2")[0]->pixmap().toImage(), before);
    // The preview shows the new picture where the old one was.
    EXPECT_TRUE(SameColour(window.PreviewCard().pixelColor(650, 200), Qt::black));
}

TEST_F(ManualBatchTest, ReplacingByAQrPictureMakesASquare)
{
    ManualBatchWindow window;
    ScriptedAnswers answers;
    answers.HandleModal([](QDialog& dialog) {
        // The handler answers the first modal with a 120 × 120 picture and QR text, and accepts
        // it.
        gDialogBytes = PictureBytes(120, 120, Qt::black);
        gDialogText = QStringLiteral("QR;0;0;0;中;$BEGIN:VCARD");
        dialog.accept();
        return int(QDialog::Accepted);
    });
    Tagged<QAbstractButton>(window, "按钮1")[0]->click();
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    // The width of 300 is kept and the height follows it to 300, giving a square instead of the
    // old 200 height.
    EXPECT_EQ(ElementAt(3).Rect, (CardRect{500, 100, 300, 300}));
    EXPECT_TRUE(ElementAt(3).Content.startsWith(QStringLiteral("QR")));
}

TEST_F(ManualBatchTest, ACancelledPictureSourceChangesNothing)
{
    ManualBatchWindow window;
    ScriptedAnswers answers;
    answers.HandleModal([](QDialog& dialog) {
        dialog.reject();
        return int(QDialog::Rejected);
    });
    Tagged<QAbstractButton>(window, "按钮1")[0]->click();
    // After a cancel the elements still equal a fresh design.
    EXPECT_EQ(gElements, Design());
}

TEST_F(ManualBatchTest, AnUnreadablePictureIsSaidAndTheBatchKeepsItsOwnWhileAReadableOneReplacesIt)
{
    ManualBatchWindow window;
    window.show();
    // Adds the card, so the list's count can be checked after each failed replacement.
    Button(window, "超级按钮4")->click(); // one card in the list
    WaitUntilDrawn(window);
    QLabel* thumb = Tagged<QLabel>(window, "图片框2")[0];
    QAbstractButton* replace = Tagged<QAbstractButton>(window, "按钮1")[0];
    const QImage thumbBefore = thumb->pixmap().toImage();
    const QImage cardBefore = window.PreviewCard();
    const ElementVector design = gElements;
    const int undoBefore = gUndoPosition;
    // Each call installs a handler that checks the dialog is the picture source, hands over the
    // bytes and accepts.
    auto answerPicture = [](ScriptedAnswers& answers, const QByteArray& bytes) {
        answers.HandleModal([bytes](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), QStringLiteral("PictureSourceDialog"));
            gDialogBytes = bytes;
            dialog.accept();
            return int(QDialog::Accepted);
        });
    };

    const QByteArray png = PictureBytes(300, 200, Qt::blue);
    const struct {
        const char* what;
        QByteArray bytes;
        bool decoded; // its header reads: it is decoded on the pool, the input held meanwhile
    } cases[] = {{"a PNG cut in half", png.left(png.size() / 2), true},
                 {"no picture at all", QByteArrayLiteral("no picture"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh ScriptedAnswers for each case keeps each case's messages apart.
        ScriptedAnswers answers;
        answerPicture(answers, c.bytes);
        // HeldDecodes keeps pool decodes from finishing until Release, so the state in between can
        // be checked.
        cardtest::HeldDecodes held;
        replace->click();
        // Only the cut PNG, whose header reads, goes to the pool; the plain text never reaches it.
        EXPECT_EQ(PoolWorkLanding(), c.decoded);
        if (c.decoded) {
            // While the decode is held, the cursor is busy and no message has been shown yet.
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
            EXPECT_TRUE(answers.messages().isEmpty());
        }
        held.Release();
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
        WaitUntilDrawn(window);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Both cases end with the same single message under the same title.
        EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("无法读取这张图片，请换一张图片。")});
        EXPECT_EQ(answers.asked.value(0).title, QStringLiteral("提示"));
        // The batch's picture, the card and the list are as they were.
        EXPECT_EQ(gElements, design);
        EXPECT_EQ(gUndoPosition, undoBefore);
        EXPECT_EQ(thumb->pixmap().toImage(), thumbBefore);
        EXPECT_EQ(window.PreviewCard(), cardBefore);
        EXPECT_EQ(RenderPrintCard(CurrentCardEntry()), cardBefore);
        // The list keeps its one card and its label still shows that count.
        EXPECT_EQ(gPrintList.size(), 1u);
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("标签2"))->text(), QStringLiteral("共1张"));
    }

    // A readable picture still replaces it.
    ScriptedAnswers answers;
    answerPicture(answers, png);
    // A readable picture now replaces the batch's own.
    replace->click();
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    WaitUntilDrawn(window);
    EXPECT_TRUE(answers.messages().isEmpty());
    EXPECT_EQ(ElementAt(3).Data, png);
    EXPECT_TRUE(SameColour(thumb->pixmap().toImage().pixelColor(84, 56), Qt::blue));
    EXPECT_TRUE(SameColour(window.PreviewCard().pixelColor(650, 200), Qt::blue));
    // Replacing the picture adds no card to the list.
    EXPECT_EQ(gPrintList.size(), 1u);
}

TEST_F(ManualBatchTest, APictureThatDoesNotReadIsSaidInTheFolderBrowserWhichStaysForTheOneTaken)
{
    ManualBatchWindow window;
    window.show();
    WaitUntilDrawn(window);
    QLabel* thumb = Tagged<QLabel>(window, "图片框2")[0];
    const QImage thumbBefore = thumb->pixmap().toImage();
    const ElementVector design = gElements;
    // The first half of a PNG, its header whole, beside a whole one.
    const QByteArray png = PictureBytes(300, 200, Qt::blue);
    QTemporaryDir folder;
    ASSERT_TRUE(WriteFileAtomically(folder.filePath(QStringLiteral("a_cut.png")), png.left(png.size() / 2)));
    ASSERT_TRUE(WriteFileAtomically(folder.filePath(QStringLiteral("b.png")), png));
    QWidget paper; // the batch is run from the paper designer, which lists every format
    paper.setObjectName(QStringLiteral("PaperDesignerWindow"));
    ScriptedAnswers answers;
    // The browser opens on the folder; the cut file is pressed first, and the check runs while the
    // browser is still open, before the whole file is taken.
    AnswerFolderBrowser(answers, folder.path(), [&](QDialog& browser) {
        PressUnreadableThenReadable(answers, browser, [&] {
            EXPECT_EQ(gElements, design);
            EXPECT_EQ(thumb->pixmap().toImage(), thumbBefore);
        });
    });
    Tagged<QAbstractButton>(window, "按钮1")[0]->click();
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    WaitUntilDrawn(window);
    // Only the cut file gave a message, and only once.
    EXPECT_EQ(answers.messages().size(), 1);
    EXPECT_EQ(ElementAt(3).Data, png);
    EXPECT_TRUE(SameColour(thumb->pixmap().toImage().pixelColor(84, 56), Qt::blue));
}

TEST_F(ManualBatchTest, EveryOtherWayOutRestoresTheDesignAndEmptiesTheList)
{
    // Three ways out: two buttons named as they stand and the Escape key.
    for (const char* way : {"超级按钮5", "关闭框", "Esc"}) {
        // Reset on each pass, since the typing below changes the first text.
        gElements = Design();
        ManualBatchWindow window;
        window.show();
        QPlainTextEdit* box = Tagged<QPlainTextEdit>(window, "编辑框1")[0];
        for (const QString& name : {QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六")}) {
            // selectAll makes the typing replace the name, and each name is added as a card of its
            // own.
            box->selectAll();
            Type(box, name);
            Button(window, "超级按钮4")->click();
        }
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("标签2"))->text(), QStringLiteral("共3张")) << way;
        EXPECT_EQ(gPrintList.size(), 3u) << way;
        if (QString::fromUtf8(way) == QLatin1String("Esc"))
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            Button(window, way)->click();
        EXPECT_FALSE(window.isVisible()) << way;
        // Each way out empties the list, restores the design and clears the backup.
        EXPECT_TRUE(gPrintList.empty()) << way;
        EXPECT_EQ(gElements, Design()) << way;
        EXPECT_TRUE(gBatchBackup.empty()) << way;
    }
}

TEST_F(ManualBatchTest, OpeningEmptiesTheList)
{
    // A card left in the list beforehand is dropped when the window opens.
    gPrintList = {SolidCard(Qt::red)};
    ManualBatchWindow window;
    EXPECT_TRUE(gPrintList.empty());
    // Printing with nothing added does nothing.
    Button(window, "超级按钮2")->click();
    EXPECT_EQ(gElements, Design());
}

TEST_F(ManualBatchTest, TwoAddedCardsAreLaidOutAndTheDesignComesBack)
{
    ManualBatchWindow window;
    QPlainTextEdit* box = Tagged<QPlainTextEdit>(window, "编辑框1")[0];
    box->selectAll();
    Type(box, QStringLiteral("李四"));
    Button(window, "超级按钮4")->click();
    box->selectAll();
    // The second name differs from the first, so the two cards render differently.
    Type(box, QStringLiteral("王五五五五五"));
    Button(window, "超级按钮4")->click();

    ScriptedAnswers answers;
    QImage page;
    QString label;
    answers.HandleModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("PrintLayoutWindow"));
        // The design is back while the layout is open; the list holds both cards.
        EXPECT_EQ(gElements, Design());
        label = dialog.findChild<QLabel*>(QStringLiteral("透明标签1"))->text();
        page = ShownLayoutPage(dialog);
        // The layout is closed through its own 超级按钮2, so the manual batch can carry on to its end.
        dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮2"))->click();
        return dialog.result();
    });
    Button(window, "超级按钮2")->click();
    EXPECT_EQ(label, QStringLiteral("共1页.当前第1页"));
    // On the 336 × 475 page each place is 144 × 88; the columns start at x 9 and 172, and the
    // fifth and sixth places start at y 188, two rows of 93 below the first.
    ASSERT_EQ(page.size(), QSize(336, 475));
    const QRect first(9, 2, 144, 88), sixth(172, 188, 144, 88), fifth(9, 188, 144, 88);
    // Place one equals place five, in the same column, and differs from place six, its neighbour
    // in the row.
    EXPECT_EQ(page.copy(first), page.copy(fifth));
    EXPECT_NE(page.copy(first), page.copy(sixth));
    EXPECT_TRUE(gPrintList.empty());
    EXPECT_EQ(gElements, Design());
}

TEST_F(ManualBatchTest, WithoutAViewerTheDemoLinkGivesTheHelpPageAddress)
{
    // The offscreen desktop has no viewer: the user is told where the page lies.
    ManualBatchWindow window;
    window.show();
    ScriptedAnswers answers;
    QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("超级链接框3")), Qt::LeftButton);
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("提示"));
    // section('\n', 1) keeps what follows the first line break, which is the path.
    const QString path = answers.asked[0].text.section(QLatin1Char('\n'), 1);
    EXPECT_TRUE(path.endsWith(QStringLiteral("help/batch.html")));
    EXPECT_TRUE(QFileInfo(path).isAbsolute());
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(ManualBatchTest, TheDesignersPrintHoldsOneCardEachTime)
{
    // With the batch windows registered, PrintCurrentCard opens the real layout window.
    RegisterBatchWindows();
    // One red box covers the whole 900 × 550 card, so any place showing the card reads red.
    gElements = {Box({0, 0, 900, 550}, QColor(255, 0, 0))};
    // Run twice: the second print must list only its own card and not the first run's.
    for (int run = 1; run <= 2; ++run) {
        ScriptedAnswers answers;
        QString label;
        size_t listed = 0;
        QColor place5, place6;
        answers.HandleModal([&](QDialog& dialog) {
            listed = gPrintList.size();
            label = dialog.findChild<QLabel*>(QStringLiteral("透明标签1"))->text();
            const QImage page = ShownLayoutPage(dialog);
            // (80, 230) lies inside the fifth place and (240, 230) inside the sixth; with one
            // card, the fifth shows it and the sixth stays white.
            place5 = page.pixelColor(80, 230);
            place6 = page.pixelColor(240, 230);
            dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮2"))->click();
            return dialog.result();
        });
        PrintCurrentCard();
        EXPECT_EQ(listed, 1u) << run;
        EXPECT_EQ(label, QStringLiteral("共1页.当前第1页")) << run;
        EXPECT_TRUE(SameColour(place5, Qt::red)) << run;
        EXPECT_EQ(place6, QColor(Qt::white)) << run;
        EXPECT_TRUE(gPrintList.empty()) << run;
    }
}

TEST_F(ManualBatchTest, TheBatchChooserOpensTheRealWindow)
{
    // RunNamedEntry then opens the real ManualBatchWindow modally.
    RegisterBatchWindows();
    ScriptedAnswers answers;
    QString opened;
    answers.HandleModal([&](QDialog& dialog) {
        opened = dialog.objectName();
        EXPECT_EQ(Tagged<QGroupBox>(static_cast<ManualBatchWindow&>(dialog), "分组框1").size(), 2);
        // Leaving through 超级按钮5 ends the batch and closes the dialog.
        dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮5"))->click();
        return dialog.result();
    });
    RunNamedEntry(QStringLiteral("ManualBatchWindow"));
    EXPECT_EQ(opened, QStringLiteral("ManualBatchWindow"));
}

} // namespace

TEST_F(ManualBatchTest, APreparedPictureBeingMadeIsFinishedBeforeTheBatchTakesTheDesign)
{
    // The copy is passed to RedrawSelectedElement as the element before the change.
    const CardElement before = ElementAt(3);
    gSelectedElement = 3;
    ElementAt(3).Rotation = 90;
    // Rotating the picture and redrawing it starts work on its processed form, which is still
    // pending here.
    RedrawSelectedElement(ElementAt(3), &before);
    ASSERT_TRUE(PreparedPicturesPending());
    ManualBatchWindow window;
    // Building the window finishes the pending work before the design is taken.
    EXPECT_FALSE(PreparedPicturesPending());
    // The backup holds all four elements; index 2 is element 3, since the backup counts from 0 and
    // ElementAt from 1.
    ASSERT_EQ(gBatchBackup.size(), 4u);
    // The backed-up processed picture already has the 90° rotated canvas of 300 × 200, so the
    // rotation was in place before the backup was taken.
    EXPECT_EQ(ImageHeaderSize(gBatchBackup[2].ProcessedPicture), RotatedCanvasSize(QSize(300, 200), 90));
    EXPECT_EQ(gBatchBackup[2].ProcessedPicture, ElementAt(3).ProcessedPicture);
}
