// Inserting texts and pictures and replacing pictures on the real designer window.
#include "designerfixture.h"
#include "pictures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>

#include "../document/cardpictures.h"
#include "../document/picturekinds.h"
#include "document/drawnpictures.h"
#include "document/textmeasure.h"
#include "folderpicks.h"
#include "paper/insertion.h"
#include "scopedentry.h"
#include "platform/files.h"
#include "platform/picturedecoder.h"
#include "scopedhook.h"
#include "shell/state.h"
#include "shell/textpropertiesdialog.h"
#include "shell/windownames.h"

namespace {

// PictureBytes fills with these flat colours and Content reads png for them, so pixels compare
// exactly; only the JPEG test needs Near.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

// Adds helpers for pressing window buttons by object name, inserting a picture through the
// scripted picture source, and checking where the grips are drawn.
class InsertionTest : public DesignerTest {
protected:
    QAbstractButton* Button(const char* name) const { return Child<QAbstractButton>(name); }
    void InsertPicture(const QByteArray& bytes, const QString& text = {})
    {
        // answers must outlive the click, which is where the picture source is asked. The wait
        // then lets the decode land before the caller inspects the card.
        ScriptedAnswers answers;
        AnswerPictureSource(answers, bytes, text);
        QTest::mouseClick(Button("超级按钮5"), Qt::LeftButton);
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    }
    // The grips sit around rect at the current zoom.
    void ExpectGripsAround(const CardRect& rect) const
    {
        const QPoint origin = CanvasOrigin(*window);
        // z is the zoom as a fraction; each card value is scaled and truncated on its own.
        const double z = gZoomPercent / 100.0;
        EXPECT_TRUE(Child("标签6")->isVisible());
        EXPECT_EQ(GripPos("标签6"), origin + QPoint(int(rect.Left * z) - 6, int(rect.Top * z) - 6));
        // Left and width are truncated separately before adding, so at zoom 75 a rect with Left 1
        // and Width 1 expects int(0.75) + int(0.75) = 0, not int(1.5) = 1. The bottom-right grip
        // starts exactly at that corner, while the top-left one sits 6 pixels outside.
        EXPECT_EQ(GripPos("标签9"),
                  origin + QPoint(int(rect.Left * z) + int(rect.Width * z), int(rect.Top * z) + int(rect.Height * z)));
    }
};

// The style a confirmed text dialog hands back when nothing was changed in it.
TextStyle DialogDefaults()
{
    TextStyle style;
    style.content = QStringLiteral("文本");
    style.fontName = QStringLiteral("新宋体");
    style.fontSize = 38;
    style.colour = 0;
    style.fontStyle = QStringLiteral("正常");
    style.textType = QStringLiteral("其他");
    return style;
}

// A PNG whose header reads (format and size) but whose pixel data is no deflate
// stream: only decoding it finds that out.
QByteArray PngWithBrokenData(QSize size)
{
    QByteArray png = PictureBytes(size, kBlue);
    // In a PNG each chunk is a 4-byte big-endian length, then a 4-byte type, then the data. The
    // length therefore sits just before "IDAT", and the data starts 4 bytes after it.
    const qsizetype type = png.indexOf("IDAT");
    const auto length = qsizetype(qFromBigEndian<quint32>(png.constData() + type - 4));
    // Only the first IDAT chunk's data is overwritten. The signature, IHDR and lengths stay
    // intact, which is why ImageHeaderSize still reads the size.
    std::fill(png.begin() + type + 4, png.begin() + type + 4 + length, char(0xFF));
    return png;
}

bool Near(QColor drawn, QColor colour)
{
    // A colour matches only if all three channels are within 12, which absorbs JPEG compression
    // error.
    return qAbs(drawn.red() - colour.red()) <= 12 && qAbs(drawn.green() - colour.green()) <= 12 &&
           qAbs(drawn.blue() - colour.blue()) <= 12;
}

} // namespace

TEST_F(InsertionTest, APhotoIsInsertedAtItsUprightSizeAndDrawnFromOneDecode)
{
    // At zoom 100, canvas pixels and card units coincide.
    Open({}, 100);
    // Stored 400 x 300, top half red and bottom half blue; orientation 6 turns it a
    // quarter clockwise, so upright it is 300 x 400 with the red half on the right.
    QImage stored(400, 300, QImage::Format_RGB32);
    stored.fill(kBlue);
    for (int y = 0; y < 150; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(stored.scanLine(y)), 400, kRed.rgb());
    const QByteArray photo = cardtest::WithExifOrientation(ImageToBytes(stored, "JPEG", 95), 6);
    // Read before and after, so only the decodes this insert causes are counted.
    const qint64 decodesBefore = PicturesDecodedForDrawing();
    InsertPicture(photo);
    ASSERT_EQ(ElementCount(), 1);
    const CardElement& e = ElementAt(1);
    // Content carries the source format and FontName the upright size after the orientation is
    // applied, while Data keeps the photo bytes as given.
    EXPECT_EQ(e.Content, QStringLiteral("jpg"));
    EXPECT_EQ(e.FontName, QStringLiteral("300;400"));
    EXPECT_EQ(e.Rect, (CardRect{0, 0, 300, 400}));
    EXPECT_EQ(e.Data, photo);
    // (20, 200) lies in the left half of the upright 300-wide picture and (280, 200) in the right
    // half, where the rotation puts the red.
    EXPECT_TRUE(Near(Pixel(20, 200), kBlue)) << Pixel(20, 200).name().toStdString();
    EXPECT_TRUE(Near(Pixel(280, 200), kRed)) << Pixel(280, 200).name().toStdString();
    // Checked and drawn by one decode at its box.
    EXPECT_EQ(PicturesDecodedForDrawing() - decodesBefore, 1);
}

TEST_F(InsertionTest, WhileAPictureDecodesTheCardStaysAsItWasAndTakesNoInputThenShowsIt)
{
    // One pass inserts, the other replaces the selected picture. Each pass reopens the card, so
    // neither sees the other's result.
    for (const bool replace : {false, true}) {
        Open({PictureElement(PictureBytes({300, 100}, kRed), {200, 200, 300, 100})}, 100);
        if (replace) {
            QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(300, 250));
            ASSERT_EQ(gSelectedElement, 1);
        }
        const CardElement before = ElementAt(1);
        const int undoBefore = gUndoPosition;
        const QByteArray picture = PictureBytes(replace ? QSize(600, 200) : QSize(400, 300), kBlue);
        ScriptedAnswers answers;
        // While held lives, decodes wait until Release, so the state between click and landing can
        // be inspected.
        cardtest::HeldDecodes held;
        AnswerPictureSource(answers, picture);
        QTest::mouseClick(replace ? Child<QAbstractButton>("按钮888") : Button("超级按钮5"), Qt::LeftButton);
        ASSERT_TRUE(PoolWorkLanding()) << replace;

        // Meanwhile: the card as it was, a busy cursor, and clicks and keys go nowhere.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        // Each input would change something if it got through. (5, 5) is bare card and would
        // deselect in the replace pass; (300, 250) is on the picture and would select it in the
        // insert pass; Down would nudge a selection.
        QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(replace ? 5 : 300, replace ? 5 : 250));
        QTest::keyClick(Canvas(), Qt::Key_Down);
        // Lets queued events be delivered before checking that they were ignored.
        QTest::qWait(20);
        EXPECT_EQ(gSelectedElement, replace ? 1 : 0);
        EXPECT_EQ(ElementCount(), 1);
        EXPECT_EQ(ElementAt(1), before);
        EXPECT_EQ(gUndoPosition, undoBefore);
        EXPECT_EQ(Pixel(5, 5), kWhite);
        EXPECT_EQ(Pixel(300, 250), kRed);

        // Landed: placed (one undo step) and drawn, and the window takes input again.
        held.Release();
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(answers.messages().isEmpty());
        EXPECT_EQ(ElementCount(), replace ? 1 : 2);
        EXPECT_EQ(ElementAt(ElementCount()).Data, picture);
        // The undo position moves one step but never past kUndoDepth.
        EXPECT_EQ(gUndoPosition, std::min(undoBefore + 1, kUndoDepth));
        // The inserted 400 x 300 picture lands at the corner, over (5, 5). The replacing 600 x 200
        // one is fitted into the old 300 x 100 place, which covers (300, 250) but not the corner.
        EXPECT_EQ(Pixel(5, 5), replace ? kWhite : kBlue);
        EXPECT_EQ(Pixel(300, 250), kBlue);
        const CardRect placed = ElementAt(ElementCount()).Rect;
        // The nudge now moves the placed element down one unit, so keys reach the canvas again.
        QTest::keyClick(Canvas(), Qt::Key_Down);
        EXPECT_EQ(ElementAt(ElementCount()).Rect.Top, placed.Top + 1);
    }
}

TEST_F(InsertionTest, ADrawingIsDrawnByItsChildOnThePoolForInsertAndReplaceTheWindowAnswering)
{
    Open({PictureElement(PictureBytes({300, 100}, kRed), {200, 200, 300, 100})}, 100);
    const QByteArray emf = ReadWholeFile(FixturePath(QStringLiteral("redrectangle.emf")));
    ASSERT_FALSE(emf.isEmpty());
    // The stand-in child answers a while after it is asked, and notes that it did.
    const std::unique_ptr<QTemporaryDir> dir = FreshTempDir();
    const QString png = dir->filePath(QStringLiteral("blue.png"));
    ASSERT_TRUE(WriteFileAtomically(png, PictureBytes({40, 20}, kBlue)));
    const QString answered = dir->filePath(QStringLiteral("answered"));
    // The child command discards its input, waits 0.3 seconds, touches answered, then writes the
    // 40 x 20 blue PNG. The file being absent right after the call proves the call returned before
    // the child answered.
    const ScopedHook<EmfDecoderChild> child(
        EmfDecoderChildHook(), {StandInChild(*dir, "cat >/dev/null; sleep 0.3; touch " + QFile::encodeName(answered) +
                                                       "; cat " + QFile::encodeName(png)),
                                20000});
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        // Removed each pass so the checks see only this pass's answer.
        QFile::remove(answered);
        if (replace) {
            QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(300, 250));
            ASSERT_EQ(gSelectedElement, 1);
        }
        const int undoBefore = gUndoPosition;
        const int countBefore = ElementCount();
        ScriptedAnswers answers;
        AnswerPictureSource(answers, emf);
        if (replace)
            ReplacePicture();
        else
            InsertPictureElement();
        // The window went on before the child answered, its input held.
        EXPECT_FALSE(QFile::exists(answered));
        EXPECT_TRUE(PoolWorkLanding());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
        EXPECT_TRUE(QFile::exists(answered));
        EXPECT_TRUE(answers.messages().isEmpty());
        EXPECT_EQ(ElementCount(), replace ? countBefore : countBefore + 1);
        // The element keeps the EMF bytes as given, while FontName takes 40;20, the size of the
        // PNG the child returned.
        EXPECT_EQ(ElementAt(replace ? 1 : ElementCount()).Data, emf);
        EXPECT_EQ(ElementAt(replace ? 1 : ElementCount()).FontName, QStringLiteral("40;20"));
        // Exactly one step here, with no kUndoDepth cap.
        EXPECT_EQ(gUndoPosition, undoBefore + 1);
    }
}

TEST_F(InsertionTest, APhotoWhoseHeaderReadsButWhoseDataDoesNotIsRefusedByInsertAndReplace)
{
    Open({PictureElement(PictureBytes({300, 100}, kRed), {200, 200, 300, 100})}, 100);
    const QByteArray broken = PngWithBrokenData({600, 400});
    // The header check passes, so the refusal must come from the full decode.
    ASSERT_TRUE(ImageHeaderSize(broken).isValid());
    // Captured once for both passes: a refused insert must leave the element exactly as it was, so
    // the replace pass finds it unchanged too.
    const CardElement before = ElementAt(1);
    for (const bool replace : {false, true}) {
        if (replace) {
            QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(300, 250));
            ASSERT_EQ(gSelectedElement, 1);
        }
        const int undoBefore = gUndoPosition;
        ScriptedAnswers answers;
        AnswerPictureSource(answers, broken);
        if (replace)
            ReplacePicture();
        else
            InsertPictureElement();
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
        EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("无法读取这张图片，请换一张图片。")}) << replace;
        EXPECT_EQ(ElementCount(), 1);
        EXPECT_EQ(ElementAt(1), before);
        EXPECT_EQ(gUndoPosition, undoBefore);
        // The corner still white and the picture still red show that nothing new was drawn.
        EXPECT_EQ(Pixel(5, 5), kWhite);
        EXPECT_EQ(Pixel(300, 250), kRed);
    }
}

TEST_F(InsertionTest, APictureThatDoesNotReadIsSaidInTheFolderBrowserWhichStaysForTheOneInserted)
{
    Open({PictureElement(PictureBytes({300, 100}, kRed), {200, 200, 300, 100})}, 100);
    const CardElement before = ElementAt(1);
    const int undoBefore = gUndoPosition;
    // The first half of a PNG, its header whole, beside a whole one.
    const QByteArray png = PictureBytes({600, 400}, kBlue);
    QTemporaryDir folder;
    // Holds the first half of the PNG bytes, header whole, so it fails only once decoded.
    ASSERT_TRUE(WriteFileAtomically(folder.filePath(QStringLiteral("a_cut.png")), png.left(png.size() / 2)));
    ASSERT_TRUE(WriteFileAtomically(folder.filePath(QStringLiteral("b.png")), png));
    ScriptedAnswers answers;
    // The inner checks run from within the browser handling, so they see the card before any
    // picture is placed: one element, unchanged, no undo step, nothing drawn.
    AnswerFolderBrowser(answers, folder.path(), [&](QDialog& browser) {
        PressUnreadableThenReadable(answers, browser, [&] {
            EXPECT_EQ(ElementCount(), 1);
            EXPECT_EQ(ElementAt(1), before);
            EXPECT_EQ(gUndoPosition, undoBefore);
            EXPECT_EQ(Pixel(5, 5), kWhite);
        });
    });
    QTest::mouseClick(Button("超级按钮5"), Qt::LeftButton);
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    // Exactly one message, for the cut file; the whole one inserts without a second.
    EXPECT_EQ(answers.messages().size(), 1);
    ASSERT_EQ(ElementCount(), 2);
    EXPECT_EQ(ElementAt(1), before);
    EXPECT_EQ(ElementAt(2).Data, png);
    EXPECT_EQ(gUndoPosition, std::min(undoBefore + 1, kUndoDepth));
    EXPECT_EQ(Pixel(5, 5), kBlue);
}

TEST_F(InsertionTest, PicturesAreFittedToTheCardAtEveryZoom)
{
    Open({});
    // Traced from the expected sizes, a picture wider than 900 is scaled to width 900: 1800 x 1100
    // by 0.5 to 900 x 550, and 1000 x 900 by 0.9 to 900 x 810, its height left above 550.
    // Otherwise a picture taller than 550 goes to height 550: 500 x 2000 by 0.275 to 137.5, kept
    // as 137. 600 x 400 stays as it is, and the case with a code keeps 2000 x 300.
    const struct {
        QSize pixels;
        QString code;
        QSize expected;
    } cases[] = {
        {{1800, 1100}, {}, {900, 550}}, {{500, 2000}, {}, {137, 550}},
        {{600, 400}, {}, {600, 400}},   {{1000, 500}, {}, {900, 450}},
        {{1000, 900}, {}, {900, 810}},  {{2000, 300}, QStringLiteral("TX;1;0;2;60;$CARD42"), {2000, 300}},
    };
    // The same card units are expected at every zoom, so fitting does not depend on the window
    // pixels.
    for (const int zoom : {50, 75, 100}) {
        SetZoom(zoom);
        for (const auto& c : cases) {
            const int undoBefore = gUndoPosition;
            InsertPicture(PictureBytes(c.pixels, kBlue), c.code);
            // Each insert selects the new element, which is the last one.
            ASSERT_EQ(gSelectedElement, ElementCount());
            const CardElement& e = ElementAt(ElementCount());
            EXPECT_EQ(e.Rect, (CardRect{0, 0, c.expected.width(), c.expected.height()}))
                << "zoom " << zoom << ", " << c.pixels.width() << "x" << c.pixels.height();
            EXPECT_EQ(e.Kind, kKindPicture);
            EXPECT_EQ(e.Opacity, 100);
            // FontName keeps the source pixel size even when the rect is scaled.
            EXPECT_EQ(e.FontName, QStringLiteral("%1;%2").arg(c.pixels.width()).arg(c.pixels.height()));
            EXPECT_EQ(e.Content, c.code.isEmpty() ? QStringLiteral("png") : c.code);
            EXPECT_EQ(gUndoPosition, std::min(undoBefore + 1, kUndoDepth));
            // Each new picture lands at 0, 0 on top of the earlier ones, so the corner is blue
            // after every insert.
            EXPECT_EQ(Pixel(3, 3), kBlue); // drawn at the card's top-left corner
        }
    }
}

TEST_F(InsertionTest, AnInsertedPictureIsWhatTheNextEditActsOn)
{
    Open({Box(300, 200, 100, 100)}, 100);
    // (350, 250) is inside the box at 300, 200, 100, 100.
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(350, 250));
    ASSERT_EQ(gSelectedElement, 1);
    InsertPicture(PictureBytes({600, 400}, kBlue));
    ASSERT_EQ(gSelectedElement, 2);
    EXPECT_EQ(gLastSelectionRect, (CardRect{0, 0, 600, 400}));
    ExpectGripsAround({0, 0, 600, 400});
    // (599, 399) is the picture's last pixel, and (350, 250) shows that the picture is drawn over
    // the box.
    EXPECT_EQ(Pixel(599, 399), kBlue);
    EXPECT_EQ(Pixel(350, 250), kBlue); // over the box

    // A nudge moves the picture, not the box, and leaves no picture behind.
    QTest::keyClick(Canvas(), Qt::Key_Down);
    // Down moves the selected picture by one card unit and leaves FontName as it was.
    EXPECT_EQ(ElementAt(2).Rect, (CardRect{0, 1, 600, 400}));
    EXPECT_EQ(ElementAt(2).FontName, QStringLiteral("600;400"));
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{300, 200, 100, 100}));
    // Row 0 is bare card again, so the picture is not left drawn at its old place, and row 400 is
    // newly covered.
    EXPECT_EQ(Pixel(300, 0), kWhite);
    EXPECT_EQ(Pixel(300, 400), kBlue);
}

TEST_F(InsertionTest, CancelledOrUnreadablePicturesInsertNothing)
{
    Open({Box(100, 50, 200, 100)});
    const int undoBefore = gUndoPosition;
    {
        ScriptedAnswers answers;
        // Empty bytes mean the source was cancelled: no message and no decode to wait for.
        AnswerPictureSource(answers, {});
        QTest::mouseClick(Button("超级按钮5"), Qt::LeftButton);
        EXPECT_TRUE(answers.messages().isEmpty());
    }
    {
        ScriptedAnswers answers;
        AnswerPictureSource(answers, QByteArrayLiteral("not a picture at all"));
        QTest::mouseClick(Button("超级按钮5"), Qt::LeftButton);
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
        // Unreadable bytes bring exactly one prompt, titled 提示.
        ASSERT_EQ(answers.asked.size(), 1);
        EXPECT_EQ(answers.asked[0].title, QStringLiteral("提示"));
    }
    // Neither attempt adds an element, an undo step or any drawing.
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_EQ(gUndoPosition, undoBefore);
    EXPECT_EQ(Pixel(5, 5), kWhite);
}

TEST_F(InsertionTest, ATextFromTheDialogGoesOnTopAtTheCornerAndOneUndoRemovesIt)
{
    Open({Box(0, 0, 300, 200, 0xFFFFFF - 0x00FF00)}, 100); // magenta ground
    int opened = 0;
    // The hook runs instead of the text dialog and sets what a confirmed dialog would: the result
    // style, the confirmed flag and one 0x01 byte in gDialogBytes.
    const ScopedHook<TextDialogOpener> dialog(TextDialogOpenerHook(), [&] {
        ++opened;
        EXPECT_EQ(gTextDialogConfirmed, 0); // the insert asks afresh
        gTextDialogResult = DialogDefaults();
        gTextDialogConfirmed = 1;
        gDialogBytes = QByteArray(1, '\x01');
    });
    const int undoBefore = gUndoPosition;
    QTest::mouseClick(Button("超级按钮4"), Qt::LeftButton);
    ASSERT_EQ(opened, 1);
    ASSERT_EQ(ElementCount(), 2);
    EXPECT_EQ(gSelectedElement, 2);
    const CardElement& e = ElementAt(2);
    EXPECT_EQ(e.Kind, QStringLiteral("文本"));
    EXPECT_EQ(e.Content, QStringLiteral("文本"));
    EXPECT_EQ(e.FontSize, 38);
    EXPECT_EQ(e.FontName, QStringLiteral("新宋体"));
    EXPECT_EQ(e.FontStyle, QStringLiteral("正常"));
    // textType from the dialog lands in Category, and colour in Colour.
    EXPECT_EQ(e.Category, QStringLiteral("其他"));
    EXPECT_EQ(e.Colour, 0);
    EXPECT_TRUE(e.Data.isEmpty()); // left-aligned
    EXPECT_EQ(e.Rect.Left, 0);
    EXPECT_EQ(e.Rect.Top, 0);
    // Two 38-point characters: wider than tall, about one line high.
    EXPECT_GT(e.Rect.Width, 80);
    EXPECT_GT(e.Rect.Height, 40);
    EXPECT_LT(e.Rect.Height, 80);
    EXPECT_EQ(gUndoPosition, undoBefore + 1);
    EXPECT_EQ(gLastSelectionRect, e.Rect);
    ExpectGripsAround(e.Rect);
    // Counts dark pixels, lightness under 60, inside the text box. Magenta and white are far
    // lighter, so only the glyph strokes count.
    int ink = 0;
    for (int y = 0; y < e.Rect.Height; ++y)
        for (int x = 0; x < e.Rect.Width; ++x)
            ink += Pixel(x, y).lightness() < 60;
    EXPECT_GT(ink, 100); // black strokes over the magenta ground

    // A click on 超级按钮15 removes the text, and (20, 20), inside its old box, shows the magenta box
    // again.
    QTest::mouseClick(Button("超级按钮15"), Qt::LeftButton);
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_EQ(Pixel(20, 20), QColor(255, 0, 255));
}

TEST_F(InsertionTest, ACancelledOrClosedTextDialogInsertsNothing)
{
    Open({});
    const ScopedHook<TextDialogOpener> dialog(TextDialogOpenerHook(), [] {
        gTextDialogResult = DialogDefaults();
        gDialogBytes.clear(); // cancelled: the flag stays 0
    });
    const int undoBefore = gUndoPosition;
    QTest::mouseClick(Button("超级按钮4"), Qt::LeftButton);
    // Nothing is inserted while the confirmed flag stays 0.
    EXPECT_TRUE(gElements.empty());
    EXPECT_EQ(gUndoPosition, undoBefore);
}

TEST_F(InsertionTest, AnEmptyTextMeasuresNothingAndDrawsNothing)
{
    Open({}, 100);
    const ScopedHook<TextDialogOpener> dialog(TextDialogOpenerHook(), [] {
        gTextDialogResult = DialogDefaults();
        // A confirmed dialog with empty content still inserts one element, but with a zero rect
        // and nothing drawn.
        gTextDialogResult.content.clear();
        gTextDialogConfirmed = 1;
    });
    QTest::mouseClick(Button("超级按钮4"), Qt::LeftButton);
    ASSERT_EQ(ElementCount(), 1);
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{0, 0, 0, 0}));
    EXPECT_EQ(Pixel(0, 0), kWhite);
}

// The text button opens the registered text dialog itself, in paper mode.
class RealTextDialogTest : public InsertionTest {
protected:
    void SetUp() override
    {
        InsertionTest::SetUp();
        // After this, the text button opens the real dialog, which HandleModal answers.
        RegisterTextPropertiesDialog();
    }
    // Presses 插入文字 and answers the dialog: fill may change it, then 确认 or 取消.
    // messages receives the messages shown.
    QString InsertThroughDialog(bool confirm, const std::function<void(QDialog&)>& fill = {},
                                QStringList* messages = nullptr)
    {
        ScriptedAnswers answers;
        QString shown;
        answers.HandleModal([&](QDialog& dialog) {
            shown = dialog.objectName();
            // Before fill runs, the combo 组合框3 must be shown and 编辑框1 must start at 38.
            EXPECT_FALSE(dialog.findChild<QComboBox*>(QStringLiteral("组合框3"))->isHidden());
            EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->text(), QStringLiteral("38"));
            if (fill)
                fill(dialog);
            dialog.findChild<QAbstractButton*>(confirm ? QStringLiteral("超级按钮1") : QStringLiteral("超级按钮3"))
                ->click();
            // The dialog's result is handed back as the modal's return value.
            return dialog.result();
        });
        QTest::mouseClick(Button("超级按钮4"), Qt::LeftButton);
        // Copied after the click, so messages shown during the insert are included.
        if (messages)
            *messages = answers.messages();
        return shown;
    }
    int PanelPage() const { return Child<QTabWidget>("选择夹2")->currentIndex(); }
};

TEST_F(RealTextDialogTest, TheDialogsDefaultsInsertASelectedTextOnTop)
{
    Open({Box(100, 100, 200, 100)}, 100);
    const int undoBefore = gUndoPosition;
    // The object name shows that the registered dialog opened; a confirmed dialog leaves one 0x01
    // byte in gDialogBytes.
    EXPECT_EQ(InsertThroughDialog(true), kTextPropertiesDialog);
    EXPECT_EQ(gDialogBytes, QByteArray(1, '\x01'));
    ASSERT_EQ(ElementCount(), 2);
    EXPECT_EQ(gSelectedElement, 2);
    const CardElement& e = ElementAt(2);
    EXPECT_EQ(e.Kind, QStringLiteral("文本"));
    EXPECT_EQ(e.Content, QString());
    EXPECT_EQ(e.FontSize, 38);
    EXPECT_EQ(e.FontName, QStringLiteral("新宋体"));
    EXPECT_EQ(e.FontStyle, QStringLiteral("正常"));
    EXPECT_EQ(e.Category, QStringLiteral("其他"));
    EXPECT_EQ(e.Colour, 0);
    EXPECT_EQ(e.Rect, (CardRect{0, 0, 0, 0})); // an empty text measures nothing
    EXPECT_EQ(PanelPage(), 1);                 // the text page
    // 编辑框6 shows the new text's size, 38.
    EXPECT_EQ(Child<QLineEdit>("编辑框6")->text(), QStringLiteral("38"));
    EXPECT_EQ(gUndoPosition, undoBefore + 1);
    QTest::mouseClick(Button("超级按钮15"), Qt::LeftButton);
    EXPECT_EQ(ElementCount(), 1);
}

TEST_F(RealTextDialogTest, ATypedTextGetsItsMeasuredBoxAndCancelInsertsNothing)
{
    Open({}, 100);
    InsertThroughDialog(true, [](QDialog& dialog) {
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("编辑框2"))->setPlainText(QStringLiteral("张三\n经理"));
    });
    ASSERT_EQ(ElementCount(), 1);
    const CardElement& e = ElementAt(1);
    // The typed newline is stored as CR LF.
    EXPECT_EQ(e.Content, QStringLiteral("张三\r\n经理"));
    // The box comes from MeasureTextBox with the current italic extra width and is anchored at 0,
    // 0; two lines of size 38 make it taller than 76.
    EXPECT_EQ(e.Rect, MeasureTextBox(e, gItalicExtraWidth));
    EXPECT_EQ(e.Rect.Left, 0);
    EXPECT_EQ(e.Rect.Top, 0);
    EXPECT_GT(e.Rect.Height, 2 * 38);
    ExpectGripsAround(e.Rect);

    const int undoBefore = gUndoPosition;
    InsertThroughDialog(false);
    // Cancel leaves gDialogBytes empty, and nothing is inserted.
    EXPECT_TRUE(gDialogBytes.isEmpty());
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_EQ(gUndoPosition, undoBefore);
}

TEST_F(RealTextDialogTest, ASizeOutsideOneTo500IsRefusedAndInsertsNothing)
{
    // Sizes below 1 or above 500, and non-numeric text, are refused; 12.7 is accepted as 12.
    const struct {
        QString typed;
        int inserted; // 0: refused
    } cases[] = {
        {QStringLiteral("999"), 0}, {QStringLiteral("0"), 0},     {QStringLiteral("abc"), 0},
        {QStringLiteral("-3"), 0},  {QStringLiteral("501"), 0},   {QStringLiteral("12.7"), 12},
        {QStringLiteral("1"), 1},   {QStringLiteral("500"), 500},
    };
    Open({}, 100);
    for (const auto& c : cases) {
        const int countBefore = ElementCount();
        const int undoBefore = gUndoPosition;
        QStringList messages;
        InsertThroughDialog(
            true,
            [&](QDialog& dialog) {
                auto* size = dialog.findChild<QLineEdit*>(QStringLiteral("编辑框1"));
                // Selecting all first makes the typed text replace the 38 already in the field.
                size->selectAll();
                QTest::keyClicks(size, c.typed);
            },
            &messages);
        SCOPED_TRACE(c.typed.toStdString());
        // A refusal shows only the range message and leaves the count and the undo position as
        // they were.
        if (c.inserted == 0) {
            EXPECT_EQ(messages, QStringList{QStringLiteral("文本大小应在1到500之间")});
            EXPECT_EQ(ElementCount(), countBefore);
            EXPECT_EQ(gUndoPosition, undoBefore);
        } else {
            EXPECT_TRUE(messages.isEmpty());
            ASSERT_EQ(ElementCount(), countBefore + 1);
            EXPECT_EQ(ElementAt(ElementCount()).FontSize, c.inserted);
        }
        // The dialog hands back the typed size as it reads it, refused or not.
        EXPECT_EQ(gTextDialogResult.fontSize, c.typed == QStringLiteral("abc") ? 0 : int(c.typed.toDouble()));
    }
}

TEST_F(InsertionTest, ThePanelsChangePictureButtonReplacesTheSelectedPicture)
{
    Open({PictureElement(PictureBytes({300, 100}, kRed), {40, 20, 300, 100})}, 100);
    // (100, 50) is inside the picture at 40, 20, 300, 100.
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(100, 50));
    ASSERT_EQ(gSelectedElement, 1);
    {
        ScriptedAnswers answers;
        AnswerPictureSource(answers, PictureBytes({600, 200}, kBlue));
        QTest::mouseClick(Child<QAbstractButton>("按钮888"), Qt::LeftButton);
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    }
    // 600 x 200 has the old 3:1 proportion, so it fills the old place exactly; only FontName takes
    // its pixel size.
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{40, 20, 300, 100}));
    EXPECT_EQ(ElementAt(1).FontName, QStringLiteral("600;200"));
    EXPECT_EQ(Pixel(100, 50), kBlue);
}

TEST_F(InsertionTest, ReplacedPicturesAreFittedIntoTheOldPlace)
{
    Open({PictureElement(PictureBytes({300, 100}, kRed), {40, 20, 300, 100})}, 100);
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(100, 50));
    ASSERT_EQ(gSelectedElement, 1);
    // Each replacement is fitted into the old 300 x 100 place and centred. 600 x 200 and 60 x 20
    // both become 300 x 100, the small one enlarged. 200 x 600 is limited by height: 100 × 200 /
    // 600 = 33.3, kept as 33, at left 40 + (300 - 33) / 2 = 173.
    const struct {
        QSize pixels;
        CardRect expected;
    } cases[] = {
        {{600, 200}, {40, 20, 300, 100}},
        {{60, 20}, {40, 20, 300, 100}},
        {{200, 600}, {173, 20, 33, 100}},
    };
    for (const auto& c : cases) {
        // Saved to check that one undo brings these bytes back.
        const QByteArray before = ElementAt(1).Data;
        const int undoBefore = gUndoPosition;
        {
            ScriptedAnswers answers;
            AnswerPictureSource(answers, PictureBytes(c.pixels, kBlue));
            ReplacePicture();
            ASSERT_TRUE(cardtest::WaitForPlacedPictures());
        }
        const CardElement& e = ElementAt(1);
        EXPECT_EQ(e.Rect, c.expected) << c.pixels.width() << "x" << c.pixels.height();
        EXPECT_EQ(e.FontName, QStringLiteral("%1;%2").arg(c.pixels.width()).arg(c.pixels.height()));
        EXPECT_EQ(e.Opacity, 100);
        EXPECT_EQ(gSelectedElement, 1);
        EXPECT_EQ(gUndoPosition, std::min(undoBefore + 1, kUndoDepth));
        ExpectGripsAround(c.expected);
        // x = Left + 2 and y = 60 fall inside the new picture in every case.
        EXPECT_EQ(Pixel(c.expected.Left + 2, 60), kBlue);
        // One undo brings the previous picture back.
        QTest::mouseClick(Button("超级按钮15"), Qt::LeftButton);
        EXPECT_EQ(ElementAt(1).Data, before);
        // These clicks leave element 1 selected again for the next case.
        QTest::mouseClick(Button("超级按钮16"), Qt::LeftButton);
        QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(c.expected.Left + 10, 50));
        ASSERT_EQ(gSelectedElement, 1);
    }
    // The narrow picture leaves the rest of the old place white.
    EXPECT_EQ(Pixel(100, 50), kWhite);
}

TEST_F(InsertionTest, ABarcodeIsReplacedThroughTheBarcodeDialogAtItsPixelSize)
{
    const QString oldData = QStringLiteral("TX;1;0;2;60;$CARD42");
    const QString newData = QStringLiteral("TX;1;0;2;60;$NEW7");
    Open({PictureElement(PictureBytes({500, 75}, kRed), {40, 20, 250, 40}, oldData)}, 100);
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(60, 30));
    ASSERT_EQ(gSelectedElement, 1);
    QString seenByBarcodeDialog;
    // For this test the BarcodeDialog entry records the text it is given, then hands back a 400 x
    // 120 blue picture and the new code through gDialogBytes and gDialogText.
    const ScopedEntry barcodeDialog(QStringLiteral("BarcodeDialog"), [&] {
        seenByBarcodeDialog = gDialogText;
        gDialogBytes = PictureBytes({400, 120}, kBlue);
        gDialogText = newData;
    });
    {
        ScriptedAnswers answers;
        answers.HandleModal([&](QDialog& sources) {
            // Pressing 图形按钮5 in the source dialog takes the barcode route.
            QTest::mouseClick(sources.findChild<QAbstractButton*>(QStringLiteral("图形按钮5")), Qt::LeftButton);
            return sources.result();
        });
        ReplacePicture();
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    }
    // The barcode dialog saw the old code. The element keeps its old top-left and takes the new
    // picture's unfitted pixel size, 400 x 120, so (430, 130) lies inside it.
    EXPECT_EQ(seenByBarcodeDialog, oldData);
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{40, 20, 400, 120}));
    EXPECT_EQ(ElementAt(1).Content, newData);
    EXPECT_EQ(Pixel(430, 130), kBlue);
}

TEST_F(InsertionTest, ReplaceActsOnlyOnASelectedPictureAndNotOnUnreadableBytes)
{
    Open({Box(0, 0, 100, 100), PictureElement(PictureBytes({300, 100}, kRed), {200, 200, 300, 100})}, 100);
    {
        ScriptedAnswers noDialog; // any picture source opened would fail the test
        ReplacePicture();         // nothing selected
        QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(50, 50));
        ASSERT_EQ(gSelectedElement, 1);
        ReplacePicture(); // a shape
    }

    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(300, 250));
    ASSERT_EQ(gSelectedElement, 2);
    const CardElement before = ElementAt(2);
    const int undoBefore = gUndoPosition;
    ScriptedAnswers answers;
    // Bytes with a GIF signature that decode to nothing get the same prompt and leave the picture
    // and undo position unchanged.
    AnswerPictureSource(answers, QByteArrayLiteral("GIF89a but not really"));
    ReplacePicture();
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("提示"));
    EXPECT_EQ(ElementAt(2), before);
    EXPECT_EQ(gUndoPosition, undoBefore);
}
