// The picture effects of the processing menu on the real designer window.
#include "designerfixture.h"
#include "pictures.h"

#include <QAction>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <functional>

#include "../document/cardpictures.h"

#include "document/paperproject.h"
#include "paper/pictureeffects.h"
#include "platform/files.h"
#include "platform/picturedecoder.h"

namespace {

// Top row red, green, blue; bottom row white, black, grey.
QImage SixPixels()
{
    // Format_ARGB32 with opaque colours lets pixel() give back exactly the QRgb that was set, so
    // the list comparisons below can be exact. Index i fills column i % 3 of row i / 3; i = 4, for
    // example, lands at (1, 1), the black pixel.
    QImage image(3, 2, QImage::Format_ARGB32);
    const QColor colours[6] = {QColor(255, 0, 0),     QColor(0, 255, 0), QColor(0, 0, 255),
                               QColor(255, 255, 255), QColor(0, 0, 0),   QColor(128, 128, 128)};
    for (int i = 0; i < 6; ++i)
        image.setPixelColor(i % 3, i / 3, colours[i]);
    return image;
}

// Flattens the picture row by row, left to right, so pixel (x, y) sits at index y * width + x. For
// the 3 x 2 picture, index 2 is the top right blue and index 3 the bottom left white.
QList<QRgb> Rows(const QImage& image)
{
    QList<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out << image.pixel(x, y);
    return out;
}

// Each case gets a card with a shape as element 1 and the picture as element 2, with the picture
// selected. Menu actions are found and triggered by their object names.
class EffectTest : public DesignerTest {
protected:
    // The card with one picture of bytes, shown large, selected.
    void OpenPicture(const QByteArray& bytes)
    {
        // Dropping the window and resetting the program state first keeps a previous loop pass's
        // elements, selection and undo position out of the next case.
        if (window) { // a fresh designer for each case
            window.reset();
            ResetProgramState();
        }
        // The shape at x 600 lies clear of the picture's 300 x 200 box at the origin. A click at
        // (150, 100) therefore meets only the picture, and one at (650, 50) only the shape.
        Open({Box(600, 0, 100, 100), PictureElement(bytes, {0, 0, 300, 200})}, 100);
        QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(150, 100));
        // Element numbers here count from 1, so 2 is the picture.
        ASSERT_EQ(gSelectedElement, 2);
    }
    // Chooses the menu item and lets the window's events run until its result landed.
    void Choose(const char* item)
    {
        // Trigger returns before the pool's result lands, so Choose has to wait for placed
        // pictures before the element can be read.
        Trigger(item);
        ASSERT_TRUE(cardtest::WaitForPlacedPictures()) << item;
    }
    void Trigger(const char* item)
    {
        // The item string has to match the action's object name exactly; a missing action fails
        // the assertion instead of being dereferenced.
        auto* action = window->findChild<QAction*>(QString::fromUtf8(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    // Decodes the element's current bytes and converts them, so pixels compare the same whatever
    // format the bytes decoded to.
    QImage Picture() const { return ImageFromOwnBytes(ElementAt(2).Data).convertToFormat(QImage::Format_ARGB32); }
};

} // namespace

TEST_F(EffectTest, MirrorsMoveRowsAndColumns)
{
    const QImage six = SixPixels();
    // p holds the six pixels in Rows order: red, green, blue, white, black, grey.
    const QList<QRgb> p = Rows(six);
    const struct {
        const char* item;
        QList<QRgb> expected;
    } cases[] = {
        {"水平镜像", {p[3], p[4], p[5], p[0], p[1], p[2]}}, // the bottom row comes on top
        {"垂直镜像", {p[2], p[1], p[0], p[5], p[4], p[3]}}, // each row reversed
    };
    // Each pass reopens the unmirrored six pixels. The canvas check after the loop therefore sees
    // only the last case, which puts p[2] (blue) first. At zoom 100 each pixel covers 100 x 100 of
    // the box, so (20, 20) lies in the top left cell.
    for (const auto& c : cases) {
        OpenPicture(ImageToBytes(six, "PNG"));
        const int undoBefore = gUndoPosition;
        Choose(c.item);
        EXPECT_EQ(Rows(Picture()), c.expected) << c.item;
        // A successful effect adds exactly one undo step.
        EXPECT_EQ(gUndoPosition, undoBefore + 1);
        // The picture's own size, "width;height", is unchanged by a mirror: 3 by 2.
        EXPECT_EQ(ElementAt(2).FontName, QStringLiteral("3;2"));
        EXPECT_EQ(ElementAt(2).Content, QStringLiteral("png"));
    }
    // The canvas shows the mirrored picture: blue now at the top left.
    EXPECT_EQ(Pixel(20, 20), QColor(0, 0, 255));
}

TEST_F(EffectTest, GreyAndBrightnessChangeEachPixelAndKeepAlpha)
{
    // Worked numbers. Grey is the integer mean: 255 / 3 = 85, and (10 + 20 + 31) / 3 = 20.
    // Brightening or darkening moves a channel by 10 only when the result stays within 0..255. So
    // 245 reaches 255, while 246 and 250 stay put, and 5 cannot be darkened. Alpha (200, 77)
    // passes through untouched.
    const struct {
        const char* item;
        QColor before;
        QColor after;
    } cases[] = {
        {"黑白效果", QColor(255, 0, 0, 200), QColor(85, 85, 85, 200)},
        {"黑白效果", QColor(10, 20, 31), QColor(20, 20, 20)},
        {"增强亮度", QColor(250, 100, 5), QColor(250, 110, 15)},
        {"减弱亮度", QColor(5, 100, 250), QColor(5, 90, 240)},
        {"增强亮度", QColor(246, 245, 0, 77), QColor(246, 255, 10, 77)},
    };
    for (const auto& c : cases) {
        // A solid 4 x 4 picture makes any pixel, here (2, 1), stand for all of them.
        QImage one(4, 4, QImage::Format_ARGB32);
        one.fill(c.before);
        OpenPicture(ImageToBytes(one, "PNG"));
        Choose(c.item);
        const QImage result = Picture();
        ASSERT_EQ(result.size(), QSize(4, 4));
        EXPECT_EQ(result.pixelColor(2, 1), c.after) << c.item << " " << c.before.name(QColor::HexArgb).toStdString();
    }
}

TEST_F(EffectTest, EveryEffectWorksOnAnEmfPicture)
{
    bool read = false;
    const QByteArray emf = ReadWholeFile(FixturePath(QStringLiteral("redrectangle.emf")), &read);
    ASSERT_TRUE(read);
    // The EMF as the card shows it: a red rectangle, drawn by the decoder child.
    const QImage shown = DecodePictureBytes(emf).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(shown.isNull());
    const QPoint middle(shown.width() / 2, shown.height() / 2);
    ASSERT_EQ(shown.pixelColor(middle), QColor(255, 0, 0));
    // On the red middle, brightening leaves 255 and lifts 0 to 10, and darkening lowers 255 to 245
    // but leaves 0. The two mirrors use Qt's mirrored(horizontal, vertical) flags.
    const struct {
        const char* item;
        QImage whole;  // the whole expected picture, when given
        QColor inside; // otherwise the colour in the middle
    } cases[] = {
        {"水平镜像", shown.mirrored(false, true), {}}, {"垂直镜像", shown.mirrored(true, false), {}},
        {"黑白效果", {}, QColor(85, 85, 85)},          {"增强亮度", {}, QColor(255, 10, 10)},
        {"减弱亮度", {}, QColor(245, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        OpenPicture(emf);
        const int undoBefore = gUndoPosition;
        ScriptedAnswers answers;
        Choose(c.item);
        // The EMF is processed without any question to the user.
        EXPECT_TRUE(answers.asked.isEmpty());
        EXPECT_EQ(gUndoPosition, undoBefore + 1);
        // Whatever the input format, the stored result is PNG bytes.
        ASSERT_TRUE(ElementAt(2).Data.startsWith("\x89PNG"));
        const QImage result = Picture();
        ASSERT_EQ(result.size(), shown.size());
        if (!c.whole.isNull()) {
            EXPECT_EQ(result, c.whole);
        } else {
            EXPECT_EQ(result.pixelColor(middle), c.inside);
        }
    }
}

TEST_F(EffectTest, AJpegEndsAsPngThatSurvivesSaveAndReopenAndUndoRestoresIt)
{
    // After JPEG compression the solid colour is only near (200, 40, 40), hence the tolerance of 4
    // around (200 + 40 + 40) / 3 = 93.
    const QByteArray jpeg = PictureBytes({40, 30}, QColor(200, 40, 40), "JPEG");
    OpenPicture(jpeg);
    ASSERT_EQ(ElementAt(2).Content, QStringLiteral("jpg"));
    Choose("黑白效果");
    const QByteArray png = ElementAt(2).Data;
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    // Only the bytes become PNG; the element's format name keeps the JPEG's.
    EXPECT_EQ(ElementAt(2).Content, QStringLiteral("jpg")); // the format name stays
    const QColor grey = Picture().pixelColor(20, 15);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    EXPECT_NEAR(grey.red(), (200 + 40 + 40) / 3, 4);
    // (150, 100) on the canvas at zoom 100 falls inside the picture's box, so the canvas shows the
    // same grey.
    EXPECT_EQ(Pixel(150, 100), grey); // on the canvas too

    ElementVector reopened;
    QString size;
    // The project file is built in memory and read back. The vector counts from 0, so index 1 is
    // the picture.
    ASSERT_TRUE(ReadPaperProjectFile(BuildPaperProjectFile(gElements, gCardSize, {}), reopened, size));
    ASSERT_EQ(reopened.size(), 2u);
    EXPECT_EQ(reopened[1].Data, png);

    // A single undo restores the JPEG bytes exactly.
    QTest::mouseClick(Child<QAbstractButton>("超级按钮15"), Qt::LeftButton);
    EXPECT_EQ(ElementAt(2).Data, jpeg);
}

TEST_F(EffectTest, EachEffectIsMadeOnThePoolAndLandsAsOneUndoStepTheInputHeldUntilThen)
{
    const QByteArray photo = cardtest::PhotoJpeg(320, 240, 5);
    const struct {
        const char* item;
        PictureEffect effect;
    } cases[] = {
        {"水平镜像", PictureEffect::FlipTopBottom}, {"垂直镜像", PictureEffect::FlipLeftRight},
        {"增强亮度", PictureEffect::Brighten},      {"减弱亮度", PictureEffect::Darken},
        {"黑白效果", PictureEffect::Grey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        OpenPicture(photo);
        const CardElement before = ElementAt(2);
        const int undoBefore = gUndoPosition;
        const QColor shownBefore = Pixel(150, 100);
        ScriptedAnswers answers;
        {
            // While held is in scope the pool's work cannot land, so the window stays in the state
            // that waits for the effect.
            cardtest::HeldDecodes held;
            Trigger(c.item);
            ASSERT_TRUE(PoolWorkLanding());
            // Meanwhile: the picture as it was, a busy cursor, and clicks and keys go nowhere.
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
            // Had input got through, this click would select the shape and the Down key would move
            // the picture by one.
            QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(650, 50));
            QTest::keyClick(Canvas(), Qt::Key_Down);
            QTest::qWait(20);
            EXPECT_EQ(gSelectedElement, 2);
            EXPECT_EQ(ElementAt(2), before);
            EXPECT_EQ(gUndoPosition, undoBefore);
            EXPECT_EQ(Pixel(150, 100), shownBefore);
        }
        // Landed: the effect's PNG, one undo step, and the window takes input again.
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(answers.asked.isEmpty());
        // The bytes landed by the pool equal a direct call on the same photo, byte for byte.
        EXPECT_EQ(ElementAt(2).Data, ApplyPictureEffectToBytes(photo, c.effect));
        EXPECT_EQ(ElementAt(2).Rect, before.Rect);
        EXPECT_EQ(gUndoPosition, undoBefore + 1);
        // Drawn from the result: as the result decoded at the box.
        const QImage shown = DecodePictureBytes(ElementAt(2).Data, QSize(300, 200), Qt::IgnoreAspectRatio);
        const QColor drawn = Pixel(150, 100);
        const QColor expected = shown.pixelColor(150, 100);
        EXPECT_NEAR(drawn.red(), expected.red(), 2);
        EXPECT_NEAR(drawn.green(), expected.green(), 2);
        EXPECT_NEAR(drawn.blue(), expected.blue(), 2);
        // The picture moving by one after landing shows that input is taken again.
        QTest::keyClick(Canvas(), Qt::Key_Down);
        EXPECT_EQ(ElementAt(2).Rect.Top, before.Rect.Top + 1);
    }
}

// A drag under way when an effect starts ends where it was: what the mouse, the
// wheel and the keys do while the effect is made leaves the card as it is, and the
// effect lands on the picture where the drag left it.
TEST_F(EffectTest, TheInputHoldKeepsOutADragAndEveryInputWhileAnEffectIsMade)
{
    const QByteArray six = ImageToBytes(SixPixels(), "PNG");
    // Marked spontaneous so the window treats it as a user's wheel turn, sent straight to the
    // canvas.
    const auto wheel = [](QWidget* canvas) {
        QWheelEvent turn(QPointF(150, 100), canvas->mapToGlobal(QPointF(150, 100)), QPoint(), QPoint(0, -120),
                         Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&turn);
        QApplication::sendEvent(canvas, &turn);
    };
    const struct {
        const char* what;
        std::function<void(QWidget* canvas)> input;
    } cases[] = {
        {"the drag's moves",
         [](QWidget* canvas) {
             // Moves along the drag's own line: (172, 117) up to (232, 152).
             for (int i = 1; i <= 6; ++i)
                 QTest::mouseMove(canvas, QPoint(160 + 12 * i, 110 + 7 * i));
         }},
        {"a release and a new drag",
         [](QWidget* canvas) {
             QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(230, 150));
             QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(170, 110));
             QTest::mouseMove(canvas, QPoint(260, 170));
         }},
        {"a double click elsewhere", [](QWidget* canvas) { QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(650, 50)); }},
        {"the wheel", wheel},
        {"keys", [](QWidget* canvas) { QTest::keyClick(canvas, Qt::Key_Right); QTest::keyClick(canvas, Qt::Key_Delete); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenPicture(six);
        // The user drags the picture; the pointer is still down on it.
        QTest::mousePress(Canvas(), Qt::LeftButton, {}, QPoint(150, 100));
        // A 10-pixel move from the press makes the dragged rect differ from the opened one, which
        // the next assertion requires.
        QTest::mouseMove(Canvas(), QPoint(160, 110));
        const CardElement dragged = ElementAt(2);
        ASSERT_NE(dragged.Rect, (CardRect{0, 0, 300, 200}));
        const int undoBefore = gUndoPosition;
        ScriptedAnswers answers;
        {
            cardtest::HeldDecodes held;
            Trigger("黑白效果");
            ASSERT_TRUE(PoolWorkLanding());
            // Starting the effect ends the drag where it stood. Later moves, releases and presses
            // must not pick it up again.
            EXPECT_EQ(gCanvasDragging, 0); // the drag ended where it was
            c.input(Canvas());
            QTest::qWait(20);
            EXPECT_EQ(gElements.size(), 2u);
            EXPECT_EQ(gSelectedElement, 2);
            EXPECT_EQ(ElementAt(2), dragged);
        }
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
        EXPECT_TRUE(answers.asked.isEmpty());
        EXPECT_EQ(ElementAt(2).Data, ApplyPictureEffectToBytes(six, PictureEffect::Grey));
        EXPECT_EQ(ElementAt(2).Rect, dragged.Rect);
        // The drag's move and the effect each count as one undo step.
        EXPECT_EQ(gUndoPosition, undoBefore + 2); // the drag's move, ended where it was, and the effect
        // The release after landing must not move the picture from where the drag was ended.
        QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, QPoint(160, 110)); // the user lets go
        EXPECT_EQ(ElementAt(2).Rect, dragged.Rect);
    }
}

// A result that finds its picture changed meanwhile (by other means than the user's
// input) is not applied, and the user hears so.
TEST_F(EffectTest, AResultWhosePictureChangedMeanwhileSaysSo)
{
    const QByteArray six = ImageToBytes(SixPixels(), "PNG");
    OpenPicture(six);
    const int undoBefore = gUndoPosition;
    ScriptedAnswers answers;
    {
        cardtest::HeldDecodes held;
        Trigger("增强亮度");
        ASSERT_TRUE(PoolWorkLanding());
        // A change made straight to the element, not through the window's input, while the result
        // is still held.
        ElementAt(2).Rect.Left += 5;
    }
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    // The result is dropped with one message: the data stays the original PNG and no undo step is
    // added.
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("图片已更改，处理未应用。")});
    EXPECT_EQ(ElementAt(2).Data, six);
    EXPECT_EQ(gUndoPosition, undoBefore);
}

TEST_F(EffectTest, NothingHappensWithoutASelectedPicture)
{
    OpenPicture(ImageToBytes(SixPixels(), "PNG"));
    const int undoBefore = gUndoPosition;
    // This button deletes the selected picture, as one undo step.
    QTest::mouseClick(Child<QAbstractButton>("超级按钮13"), Qt::LeftButton); // the picture is gone
    const ElementVector afterDelete = gElements;
    const int undoAfterDelete = gUndoPosition;
    ASSERT_EQ(undoAfterDelete, undoBefore + 1);
    ScriptedAnswers noQuestions;
    // With nothing started, Choose's wait must still succeed for every item, and nothing may
    // change.
    for (const char* item : {"水平镜像", "垂直镜像", "增强亮度", "减弱亮度", "黑白效果"})
        Choose(item);
    EXPECT_EQ(gElements, afterDelete);
    EXPECT_EQ(gUndoPosition, undoAfterDelete);

    // A shape is no picture.
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(650, 50));
    ASSERT_EQ(gSelectedElement, 1);
    const int undoAfterSelect = gUndoPosition;
    for (const char* item : {"水平镜像", "垂直镜像", "增强亮度", "减弱亮度", "黑白效果"})
        Choose(item);
    EXPECT_EQ(gElements, afterDelete);
    EXPECT_EQ(gUndoPosition, undoAfterSelect);
    EXPECT_TRUE(noQuestions.asked.isEmpty());
}

TEST_F(EffectTest, APictureThatDoesNotDecodeKeepsItsDataAndSaysSo)
{
    OpenPicture(ImageToBytes(SixPixels(), "PNG"));
    // The bytes keep the PNG signature but cannot decode.
    ElementAt(2).Data = QByteArrayLiteral("\x89PNG but broken");
    const int undoBefore = gUndoPosition;
    ScriptedAnswers answers;
    Choose("增强亮度");
    // Exactly one question is asked, under the given title. The data is kept and no undo step is
    // added.
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("提示"));
    EXPECT_EQ(ElementAt(2).Data, QByteArrayLiteral("\x89PNG but broken"));
    EXPECT_EQ(gUndoPosition, undoBefore);
}

TEST(PictureEffect, PalettePicturesAreProcessedInFullColour)
{
    // A palette picture's effect is worked in full colour. Black's index brightens to (10, 10,
    // 10), which the two-entry table does not hold.
    QImage palette(2, 1, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(250, 100, 5), qRgb(0, 0, 0)});
    palette.setPixel(0, 0, 0);
    palette.setPixel(1, 0, 1);
    const QImage out =
        ImageFromOwnBytes(ApplyPictureEffectToBytes(ImageToBytes(palette, "PNG"), PictureEffect::Brighten));
    EXPECT_EQ(out.pixelColor(0, 0), QColor(250, 110, 15));
    EXPECT_EQ(out.pixelColor(1, 0), QColor(10, 10, 10));
    // Bytes that decode to nothing give empty bytes, not a picture.
    EXPECT_TRUE(ApplyPictureEffectToBytes(QByteArrayLiteral("nothing"), PictureEffect::Grey).isEmpty());
}

TEST_F(EffectTest, TheCardDrawsTheResultFromItsPixelsWithoutDecodingItAgain)
{
    // Alpha runs 40 + (x + y) % 200, so 40..239, and each colour channel varies across the
    // picture.
    QImage clear(150, 90, QImage::Format_ARGB32);
    for (int y = 0; y < clear.height(); ++y)
        for (int x = 0; x < clear.width(); ++x)
            clear.setPixel(x, y, qRgba(x, y * 2, 255 - x, 40 + (x + y) % 200));
    const struct {
        const char* what;
        QByteArray bytes;
        const char* item;
    } cases[] = {
        {"a photo larger than its box", cardtest::PhotoJpeg(640, 480, 3), "黑白效果"},
        {"a photo larger than its box", cardtest::PhotoJpeg(640, 480, 3), "垂直镜像"},
        {"a photo of odd sides", cardtest::PhotoJpeg(333, 201, 4), "水平镜像"},
        {"a picture with alpha smaller than its box", ImageToBytes(clear, "PNG"), "增强亮度"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " " << c.item);
        OpenPicture(c.bytes);
        const qint64 decodes = PicturesDecodedForDrawing();
        Choose(c.item);
        ASSERT_NE(ElementAt(2).Data, c.bytes);
        const PreparedPicture kept = SharedPicture(ElementAt(2));
        // The kept drawing was made from the effect's pixels; the decode counter has not moved.
        EXPECT_EQ(PicturesDecodedForDrawing(), decodes); // the result's PNG was never decoded
        // What a decode of the result made ready for the box gives, pixel for pixel.
        const PreparedPicture decoded = PreparePictureDrawing(ElementAt(2));
        EXPECT_GT(PicturesDecodedForDrawing(), decodes);
        EXPECT_EQ(kept.image.format(), decoded.image.format());
        EXPECT_EQ(kept.image, decoded.image);
        EXPECT_EQ(kept.decoded, decoded.decoded);
        EXPECT_EQ(kept.scaled, decoded.scaled);
    }
}

TEST(PictureEffect, EachResultHoldsThePixelsQtsOwnPassAndWriterGave)
{
    // Alpha (x * 8 + y * 15) % 256 is 0 at (0, 0), so fully clear pixels are included.
    QImage clear(33, 17, QImage::Format_ARGB32);
    for (int y = 0; y < clear.height(); ++y)
        for (int x = 0; x < clear.width(); ++x)
            clear.setPixel(x, y, qRgba(x * 7, 250 - y * 3, (x * y) % 256, (x * 8 + y * 15) % 256));
    const struct {
        const char* what;
        QByteArray bytes;
    } sources[] = {
        {"a JPEG photo", cardtest::PhotoJpeg(320, 240, 5)},
        {"a PNG with alpha", ImageToBytes(clear, "PNG")},
        {"one row", ImageToBytes(cardtest::Solid(57, 1, QColor(12, 200, 249)), "PNG")},
        {"one column of odd height", cardtest::PhotoJpeg(1, 9, 6)},
    };
    const struct {
        PictureEffect effect;
        int mirror; // 1 top to bottom, 2 left to right (Qt's mirrored), 0 none
    } effects[] = {
        {PictureEffect::FlipTopBottom, 1}, {PictureEffect::FlipLeftRight, 2}, {PictureEffect::Brighten, 0},
        {PictureEffect::Darken, 0},        {PictureEffect::Grey, 0},
    };
    for (const auto& source : sources) {
        const QImage decoded = DecodePictureBytes(source.bytes);
        ASSERT_FALSE(decoded.isNull()) << source.what;
        for (const auto& e : effects) {
            SCOPED_TRACE(testing::Message() << source.what << ", effect " << int(e.effect));
            const QImage pass = ApplyPictureEffect(decoded, e.effect);
            if (e.mirror != 0) {
                // Mirror 1 gives mirrored(false, true), top to bottom, and 2 gives mirrored(true,
                // false). Mirrors must match Qt's own on ARGB32 exactly.
                EXPECT_EQ(pass, decoded.convertToFormat(QImage::Format_ARGB32).mirrored(e.mirror == 2, e.mirror == 1));
            }
            // Written as Qt's writer wrote it at zlib's level 1: without alpha when
            // the picture has none.
            QImage stored = pass;
            // JPEG sources have no alpha. Converting to RGB32 makes the reference PNG drop alpha
            // as well.
            if (!decoded.hasAlphaChannel())
                stored.convertTo(QImage::Format_RGB32);
            const QImage qt = ImageFromOwnBytes(ImageToBytes(stored, "PNG", 80));
            const QByteArray png = ApplyPictureEffectToBytes(source.bytes, e.effect);
            ASSERT_TRUE(png.startsWith("\x89PNG"));
            // Decoded images are compared rather than bytes, so the pixels must match exactly.
            EXPECT_EQ(ImageFromOwnBytes(png), qt);
        }
    }
}
