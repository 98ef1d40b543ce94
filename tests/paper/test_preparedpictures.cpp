// Prepared pictures (opacity and rotation baked into the picture) as the designer
// makes, keeps and saves them.
#include <QTemporaryDir>

#include "document/drawnpictures.h"
#include "document/paperproject.h"
#include "document/preparedpictures.h"
#include "panelfixture.h"
#include "paper/designercommands.h"
#include "paper/elementcommands.h"
#include "paper/state.h"
#include "pictures.h"
#include "platform/decodebudget.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"

using namespace panel;

namespace {

// A photo-like picture (a gradient under noise), so JPEG and PNG have real work.
QByteArray Photo(int w, int h)
{
    return cardtest::PhotoJpeg(w, h, 3);
}

class PreparedTest : public PanelTest {
protected:
    // Takes the handle of the slider, moves it by pixels and lets it go: one commit.
    void DragStep(QSlider* slider, int pixels)
    {
        const QPoint from = HandleCentre(slider);
        QTest::mousePress(slider, Qt::LeftButton, {}, from);
        QTest::mouseMove(slider, from + QPoint(pixels, 0));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, from + QPoint(pixels, 0));
    }
    // Saves the card as a project through the save command; the path of the file.
    QString SaveProject(const QString& name)
    {
        ScriptedAnswers answers;
        answers.HandleModal([](QDialog& chooser) {
            chooser.findChild<QAbstractButton*>(QStringLiteral("图形按钮1"))->click();
            return chooser.result();
        });
        answers.Answer(true, name);
        answers.Answer(true, folder.path());
        SaveProjectOrPicture(window.get(), Child("外形框2"));
        EXPECT_EQ(answers.messages().value(0), QStringLiteral("恭喜,保存成功"));
        return folder.filePath(name + QStringLiteral(".vtb"));
    }
    ElementVector Reopened(const QString& path)
    {
        bool readable = false;
        ElementVector elements;
        QString size;
        EXPECT_TRUE(ReadPaperProjectFile(ReadWholeFile(path, &readable), elements, size));
        return elements;
    }
    // The card's picture at card resolution.
    QImage Card() { return gElementList.RenderCard(WholeCardRect()); }

    QTemporaryDir folder;
};

// The PNG an earlier save stored for a plain picture: its pixels, re-encoded.
QByteArray PngOfPixels(const QByteArray& picture)
{
    return ImageToBytes(DecodePictureBytes(picture), "PNG");
}

} // namespace

TEST_F(PreparedTest, APlainPictureCarriesNoPreparedPictureAndDrawsAsItsPngDid)
{
    Open({}, 100);
    const QByteArray photo = Photo(320, 240);
    {
        ScriptedAnswers answers;
        AnswerPictureSource(answers, photo);
        QTest::mouseClick(Child<QAbstractButton>("超级按钮5"), Qt::LeftButton);
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    }
    ASSERT_EQ(ElementCount(), 1);
    EXPECT_TRUE(ElementAt(1).ProcessedPicture.isEmpty());
    Select(1);
    Retype("编辑框3", QStringLiteral("50")); // a commit
    ASSERT_EQ(ElementAt(1).Rect.Left, 50);
    EXPECT_TRUE(ElementAt(1).ProcessedPicture.isEmpty());
    EXPECT_FALSE(PreparedPicturesPending());

    // The same pixels as when the picture carried its PNG.
    const QImage drawn = Card();
    ElementAt(1).ProcessedPicture = PngOfPixels(photo);
    EXPECT_EQ(Card(), drawn);
}

TEST_F(PreparedTest, AFilesPngOfAPlainPictureIsKeptUntilItsElementIsCommitted)
{
    CardElement plain = PictureElement(Photo(200, 150), {100, 100, 400, 300});
    const QByteArray png = PngOfPixels(plain.Data);
    plain.ProcessedPicture = png;
    const QString path = folder.filePath(QStringLiteral("旧.vtb"));
    ASSERT_TRUE(WriteFileAtomically(path, BuildPaperProjectFile({plain}, kCardSize90x55, {})));
    Open(Reopened(path), 100);
    EXPECT_EQ(ElementAt(1).ProcessedPicture, png);
    const QImage shown = CanvasPicture(*window).copy();
    const QImage drawn = Card();
    ElementAt(1).ProcessedPicture.clear();
    EXPECT_EQ(Card(), drawn) << "the PNG and the source draw the same pixels";
    ElementAt(1).ProcessedPicture = png;

    // Saved again untouched, it keeps its bytes.
    EXPECT_EQ(Reopened(SaveProject(QStringLiteral("未改")))[0].ProcessedPicture, png);
    // Committed (moved by its left box), it drops the PNG and draws the same.
    Select(1);
    Retype("编辑框3", QStringLiteral("100"));
    EXPECT_TRUE(ElementAt(1).ProcessedPicture.isEmpty());
    EXPECT_EQ(CanvasPicture(*window), shown);
    EXPECT_TRUE(Reopened(SaveProject(QStringLiteral("已改")))[0].ProcessedPicture.isEmpty());
}

TEST_F(PreparedTest, AfterASliderDragTheSavedPreparedPictureIsTheLastValues)
{
    Open({PictureElement(Photo(200, 100), {100, 100, 400, 200})}, 100);
    Select(1);
    auto* slider = Child<QSlider>("滑块条1");
    const int madeBefore = PreparedPicturesMade();
    // Five steps in a row, the window given no time between them.
    for (int step = 0; step < 5; ++step)
        DragStep(slider, -6);
    const int last = slider->value();
    ASSERT_LT(last, 100);
    ASSERT_EQ(ElementAt(1).Opacity, last);
    EXPECT_TRUE(PreparedPicturesPending());

    // The save waits for the picture of the last value, and only that one is made.
    const ElementVector saved = Reopened(SaveProject(QStringLiteral("滑动")));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Opacity, last);
    const QImage stored = ImageFromOwnBytes(saved[0].ProcessedPicture);
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.convertToFormat(QImage::Format_ARGB32),
              ImageFromOwnBytes(PreparePicture(saved[0])).convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(PreparedPicturesMade() - madeBefore, 1);
    EXPECT_FALSE(PreparedPicturesPending());
}

TEST_F(PreparedTest, TheRotationSliderShowsTheTurnedPictureOnceMade)
{
    Open({PictureElement(PictureBytes({200, 100}, Qt::red), {100, 100, 400, 200})}, 100);
    Select(1);
    auto* slider = Child<QSlider>("滑块条2");
    while (slider->value() < 90)
        DragStep(slider, 4);
    ASSERT_TRUE(cardtest::WaitForPreparedPictures());
    const int turned = ElementAt(1).Rotation;
    EXPECT_EQ(ImageHeaderSize(ElementAt(1).ProcessedPicture),
              RotatedCanvasSize(QSize(200, 100), turned));
    // Turned by about a right angle onto a canvas of the picture's aspect: the corners
    // of the box show the white card.
    EXPECT_EQ(Pixel(104, 104), QColor(Qt::white));
    EXPECT_EQ(Pixel(300, 200), QColor(Qt::red));
}

// The picture made on the pool is kept ready to draw from the pixels it was made of:
// the repaint that shows it decodes nothing, and what it shows is what its PNG,
// decoded for the box as a reopened card does, shows.
TEST_F(PreparedTest, APictureMadeOnThePoolShowsWithoutDecodingAndAsItsPngDraws)
{
    Open({PictureElement(Photo(640, 400), {100, 100, 320, 200})}, 100);
    Select(1);
    Card();
    const qint64 decoded = PicturesDecodedForDrawing();
    DragStep(Child<QSlider>("滑块条1"), -30);
    DragStep(Child<QSlider>("滑块条2"), 20);
    ASSERT_TRUE(cardtest::WaitForPreparedPictures());
    const CardElement& photo = ElementAt(1);
    ASSERT_LT(photo.Opacity, 100);
    ASSERT_NE(photo.Rotation, 0);
    const QImage shown = SharedPicture(photo).image;
    Card();
    EXPECT_EQ(PicturesDecodedForDrawing(), decoded);

    const QImage fromPng = PreparePictureDrawing(photo).image; // decodes the PNG
    EXPECT_EQ(PicturesDecodedForDrawing(), decoded + 1);
    ASSERT_EQ(shown.size(), QSize(320, 200));
    ASSERT_EQ(fromPng.size(), shown.size());
    ASSERT_EQ(shown.format(), fromPng.format());
    const cardtest::ChannelDifference colours = cardtest::CompareChannels(shown, fromPng);
    EXPECT_LT(colours.mean, 0.5);
    EXPECT_LE(colours.largest, 3);
    int alpha = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            alpha = std::max(alpha, std::abs(qAlpha(shown.pixel(x, y)) - qAlpha(fromPng.pixel(x, y))));
    EXPECT_LE(alpha, 3);
}

// A photo larger than its prepared picture needs is decoded ahead once selected, at
// the size its prepared picture starts from: a fade let go after that decode was made
// decodes nothing more, and one let go at once waits for it. Either way the prepared
// picture is the one made afresh from the photo.
TEST_F(PreparedTest, ASelectedPhotoIsDecodedAheadForItsFirstFade)
{
    const QByteArray photo = Photo(2000, 1500); // 2.4 times a box of 400 x 300 is 960 x 720
    for (const bool letGoAtOnce : {false, true}) {
        Open({PictureElement(photo, {50, 50, 400, 300})}, 100);
        Card();
        Select(1);
        if (!letGoAtOnce) {
            ASSERT_TRUE(QTest::qWaitFor([] { return !DecodingAhead(); }, 30000));
        }
        TakePeakDecodeRoom();
        DragStep(Child<QSlider>("滑块条1"), -30);
        ASSERT_TRUE(cardtest::WaitForPreparedPictures());
        Card();
        const CardElement& faded = ElementAt(1);
        ASSERT_LT(faded.Opacity, 100) << letGoAtOnce;
        if (!letGoAtOnce) {
            EXPECT_EQ(TakePeakDecodeRoom(), 0);
        }
        EXPECT_EQ(ImageHeaderSize(faded.ProcessedPicture), QSize(960, 720)) << letGoAtOnce;
        EXPECT_EQ(faded.ProcessedPicture, PreparePicture(faded)) << letGoAtOnce;
    }
}

TEST_F(PreparedTest, MovesAndResizesKeepThePreparedBytesAndMakeNothing)
{
    CardElement faded = PictureElement(Photo(200, 100), {100, 100, 400, 200});
    faded.Opacity = 40;
    faded.ProcessedPicture = PreparePicture(faded);
    Open({faded}, 100);
    Select(1);
    const QByteArray prepared = ElementAt(1).ProcessedPicture;
    const int madeBefore = PreparedPicturesMade();
    Retype("编辑框3", QStringLiteral("120"));
    Retype("编辑框888", QStringLiteral("80"));
    Retype("编辑框2", QStringLiteral("300"));
    Retype("编辑框1", QStringLiteral("150"));
    QTest::keyClick(Canvas(), Qt::Key_Right);
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{121, 80, 300, 150}));
    EXPECT_EQ(ElementAt(1).ProcessedPicture.constData(), prepared.constData()) << "the very same bytes";
    EXPECT_FALSE(PreparedPicturesPending());
    QCoreApplication::processEvents();
    EXPECT_EQ(PreparedPicturesMade(), madeBefore);
}

TEST_F(PreparedTest, UndoAndCopyTakeFinishedPictures)
{
    Open({PictureElement(Photo(120, 60), {100, 100, 240, 120})}, 100);
    Select(1);
    auto* slider = Child<QSlider>("滑块条1");
    DragStep(slider, -30);
    const int first = ElementAt(1).Opacity;
    DragStep(slider, -30);
    const int second = ElementAt(1).Opacity;
    ASSERT_LT(second, first);
    ASSERT_TRUE(PreparedPicturesPending());

    // Copied while its picture is made: the copy holds the finished one.
    CopySelectedElement();
    ASSERT_TRUE(gClipboardElement.has_value());
    EXPECT_EQ(gClipboardElement->Opacity, second);
    EXPECT_EQ(ImageFromOwnBytes(gClipboardElement->ProcessedPicture),
              ImageFromOwnBytes(PreparePicture(*gClipboardElement)));

    // Back to the first step, whose picture was never made (the second one replaced
    // it before it started): undo asks for it again.
    UndoEdit();
    ASSERT_EQ(ElementAt(1).Opacity, first);
    ASSERT_TRUE(cardtest::WaitForPreparedPictures());
    EXPECT_EQ(ImageFromOwnBytes(ElementAt(1).ProcessedPicture), ImageFromOwnBytes(PreparePicture(ElementAt(1))));
    RedoEdit();
    EXPECT_EQ(ElementAt(1).Opacity, second);
    EXPECT_EQ(ImageFromOwnBytes(ElementAt(1).ProcessedPicture), ImageFromOwnBytes(PreparePicture(ElementAt(1))));

    // Back at full opacity the picture is plain again.
    Select(1);
    while (slider->value() < 100)
        DragStep(slider, 30);
    EXPECT_EQ(ElementAt(1).Opacity, 100);
    EXPECT_TRUE(ElementAt(1).ProcessedPicture.isEmpty());
    EXPECT_FALSE(PreparedPicturesPending());
}

// A prepared picture is made for its box: a move, a shrink and a growth it still
// covers keep it; a resize past what it covers makes it again, on the pool.
TEST_F(PreparedTest, AResizePastWhatThePreparedPictureCoversMakesItAgain)
{
    CardElement faded = PictureElement(Photo(1600, 1200), {100, 100, 200, 150});
    faded.Opacity = 40;
    faded.ProcessedPicture = PreparePicture(faded);
    ASSERT_EQ(ImageHeaderSize(faded.ProcessedPicture), QSize(480, 360));
    Open({faded}, 100);
    Select(1);
    const QByteArray prepared = ElementAt(1).ProcessedPicture;
    const int madeBefore = PreparedPicturesMade();
    Retype("编辑框3", QStringLiteral("120")); // moved
    Retype("编辑框2", QStringLiteral("150")); // narrower
    Retype("编辑框2", QStringLiteral("400")); // wider, but its height still decides
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{120, 100, 400, 150}));
    EXPECT_EQ(ElementAt(1).ProcessedPicture.constData(), prepared.constData()) << "the very same bytes";
    EXPECT_FALSE(PreparedPicturesPending());
    QCoreApplication::processEvents();
    EXPECT_EQ(PreparedPicturesMade(), madeBefore);

    Retype("编辑框1", QStringLiteral("300")); // higher: past what it covers
    ASSERT_TRUE(cardtest::WaitForPreparedPictures());
    EXPECT_EQ(PreparedPicturesMade() - madeBefore, 1);
    EXPECT_EQ(ImageHeaderSize(ElementAt(1).ProcessedPicture), QSize(960, 720));
    EXPECT_EQ(ImageFromOwnBytes(ElementAt(1).ProcessedPicture), ImageFromOwnBytes(PreparePicture(ElementAt(1))));
}

// A card saved before prepared pictures were made for their box keeps its whole-size
// ones, whatever the box becomes, until a commit changes the picture's effects.
TEST_F(PreparedTest, AFilesWholePreparedPictureIsKeptUntilItsEffectsChange)
{
    CardElement faded = PictureElement(Photo(1600, 1200), {100, 100, 200, 150});
    faded.Opacity = 40;
    const QByteArray whole = PreparePictureBytes(faded.Data, 40, 0, QSize(0, 0));
    ASSERT_EQ(ImageHeaderSize(whole), QSize(1600, 1200));
    faded.ProcessedPicture = whole;
    const QString path = folder.filePath(QStringLiteral("旧.vtb"));
    ASSERT_TRUE(WriteFileAtomically(path, BuildPaperProjectFile({faded}, kCardSize90x55, {})));
    Open(Reopened(path), 100);
    EXPECT_EQ(ElementAt(1).ProcessedPicture, whole);
    Select(1);
    const int madeBefore = PreparedPicturesMade();
    Retype("编辑框2", QStringLiteral("400"));
    Retype("编辑框1", QStringLiteral("300"));
    Retype("编辑框3", QStringLiteral("120"));
    EXPECT_EQ(ElementAt(1).ProcessedPicture, whole);
    EXPECT_FALSE(PreparedPicturesPending());
    EXPECT_EQ(Reopened(SaveProject(QStringLiteral("未改")))[0].ProcessedPicture, whole);
    EXPECT_EQ(PreparedPicturesMade(), madeBefore);

    DragStep(Child<QSlider>("滑块条1"), -6);
    ASSERT_LT(ElementAt(1).Opacity, 40);
    ASSERT_TRUE(cardtest::WaitForPreparedPictures());
    EXPECT_EQ(ImageHeaderSize(ElementAt(1).ProcessedPicture), QSize(960, 720));
}
