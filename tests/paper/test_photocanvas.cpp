// Photos on the designer's canvas at every zoom look as their whole pictures scaled to
// their boxes do; the window thread draws them from what is kept and the pool makes
// the sharp ones.
#include "designerfixture.h"
#include "panelfixture.h"
#include "pictures.h"

#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "../document/cardpictures.h"
#include "document/drawnpictures.h"
#include "document/repaint.h"
#include "document/undo.h"
#include "paper/insertion.h"
#include "drawingchildren.h"
#include "platform/files.h"
#include "platform/picturedecoder.h"
#include "scopedhook.h"

using namespace cardtest;

class PhotoCanvas : public DesignerTest {};

TEST_F(PhotoCanvas, PhotosShowAsTheirWholePicturesAtEveryZoom)
{
    // Large enough that the JPEG reader decodes them at a fraction of their size.
    const QByteArray landscape = PhotoJpeg(1600, 1200, 21);
    const QByteArray portrait = PhotoJpeg(1200, 1600, 22);
    const ElementVector card = {
        Picture({30, 30, 200, 150}, landscape),
        Picture({260, 40, 120, 300}, portrait),
        Picture({420, 60, 450, 330}, landscape),
    };
    Open(card, 50);
    const QImage reference = WholePictureCard(gElements, QSize(WholeCardRect().Width, WholeCardRect().Height));
    for (const int zoom : {50, 100, 200}) {
        if (zoom > 100) {
            // Beyond what the zoom box takes (it puts 100 in its place): set directly.
            gZoomPercent = zoom;
            window->LayOutCanvasAndRulers();
        } else if (zoom != gZoomPercent) {
            SetZoom(zoom);
        }
        const QImage& shown = CanvasPicture(*window);
        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        PaintRegionOnCanvas(expected, reference, expected.rect());
        // Mean and largest difference over every channel, as the document's drawing
        // allows (tests/document/test_photopictures.cpp).
        const ChannelDifference d = CompareChannels(shown, expected);
        EXPECT_LE(d.mean, 0.75) << "zoom " << zoom;
        EXPECT_LE(d.largest, 12) << "zoom " << zoom;
    }
}

namespace {

class PhotoCanvasPanel : public PanelTest {
protected:
    // The canvas as shown now, whatever is still on its way.
    QImage ShownNow() const { return window->findChild<CanvasBoard*>(QStringLiteral("显示画板"))->Picture(); }
};

} // namespace

TEST_F(PhotoCanvasPanel, AWidthTypedUndoneAndZoomedDecodesNothingOnTheWindowThreadAndTheSharpPictureLandsAfter)
{
    const QByteArray photo = PhotoJpeg(1600, 1200, 23);
    Open({Picture({30, 30, 200, 150}, photo)}, 100);
    Select(1);
    const qint64 decodes = PicturesDecodedForDrawing();
    HeldDecodes held([](const CardElement&) { return PreparedPicture(); }); // the job itself decodes
    // Each keystroke a commit: 4, 43 and 430 wide, each a newer size of the same photo.
    Retype("编辑框2", QStringLiteral("430"));
    ASSERT_EQ(ElementAt(1).Rect.Width, 430);
    EXPECT_TRUE(PicturesBeingDrawn());
    EXPECT_EQ(PicturesDecodedForDrawing(), decodes); // the window thread decoded nothing
    // Meanwhile the box shows the photo kept, stretched over it: no white in it.
    const QImage meanwhile = ShownNow();
    EXPECT_NE(meanwhile.pixelColor(400, 100), QColor(Qt::white));

    held.Release();
    ASSERT_TRUE(WaitForDrawnPictures());
    EXPECT_EQ(held.OnWindowThread(), 0);
    EXPECT_GE(held.Jobs(), 1);
    EXPECT_EQ(PicturesDecodedForDrawing(), decodes + 1); // only the newest size was decoded
    // Landed: the card as the whole photo scaled to the box looks.
    const auto matches = [&] {
        const QImage& shown = CanvasPicture(*window);
        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        PaintRegionOnCanvas(expected, WholePictureCard(gElements, QSize(WholeCardRect().Width, WholeCardRect().Height)),
                            expected.rect());
        const ChannelDifference d = CompareChannels(shown, expected);
        EXPECT_LE(d.mean, 0.75) << gZoomPercent;
        EXPECT_LE(d.largest, 12) << gZoomPercent;
    };
    matches();

    // Undone, and at another zoom: drawn from what is kept, nothing asked of the pool.
    const qint64 landed = PicturesDecodedForDrawing();
    for (const int width : {43, 4, 200}) { // each keystroke was a step
        QTest::mouseClick(Child<QAbstractButton>("超级按钮15"), Qt::LeftButton);
        ASSERT_EQ(ElementAt(1).Rect.Width, width);
        EXPECT_FALSE(PicturesBeingDrawn()) << width;
    }
    SetZoom(50);
    EXPECT_FALSE(PicturesBeingDrawn());
    EXPECT_EQ(PicturesDecodedForDrawing(), landed);
    matches();
}

TEST_F(PhotoCanvasPanel, ADrawingChildThatNeverEndsLeavesTheWindowAnsweringBesideACardEdit)
{
    CardElement drawing;
    drawing.Opacity = 100;
    ASSERT_TRUE(BuildPictureElement(drawing, ReadWholeFile(FixturePath(QStringLiteral("redrectangle.emf"))), {}));
    drawing.Rect = {50, 50, 200, 100};
    Open({drawing}, 100);
    Select(1);
    // From now on the drawing child is a stand-in that never ends of itself; only
    // its clock ends it.
    const std::unique_ptr<QTemporaryDir> dir = FreshTempDir();
    const ScopedHook<EmfDecoderChild> child(EmfDecoderChildHook(), {StandInChild(*dir, "exec sleep 600"), 1500});

    Retype("编辑框2", QStringLiteral("300")); // the drawing at a new size: its child hangs
    ASSERT_EQ(ElementAt(1).Rect.Width, 300);
    ASSERT_TRUE(PicturesBeingDrawn());
    // The window answers meanwhile: its timers fire and the user's keys move the drawing.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks += PicturesBeingDrawn() ? 1 : 0; });
    timer.start(10);
    QTest::keyClick(Canvas(), Qt::Key_Down);
    EXPECT_EQ(ElementAt(1).Rect.Top, 51);
    // The child is ended by its limits and the drawing lands, or is refused.
    ASSERT_TRUE(WaitForDrawnPictures());
    EXPECT_GE(ticks, 1);
    EXPECT_EQ(ElementAt(1).Rect, (CardRect{50, 51, 300, 100}));
}

TEST_F(PhotoCanvasPanel, TheDrawingOfAnElementTheCardNoLongerShowsEndsItsChild)
{
    const QByteArray emf = ReadWholeFile(FixturePath(QStringLiteral("redrectangle.emf")));
    ASSERT_FALSE(emf.isEmpty());
    const QByteArray blue = PictureBytes({40, 20}, Qt::blue);
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Case> cases{
        {"deleted", [&] { QTest::keyClick(Canvas(), Qt::Key_Delete); }},
        {"undone past its insert",
         [&] {
             while (ElementCount() > 0 && CanUndo())
                 QTest::mouseClick(Child<QAbstractButton>("超级按钮15"), Qt::LeftButton);
             ASSERT_EQ(ElementCount(), 0);
         }},
        {"given another picture",
         [&] {
             ScriptedAnswers answers;
             AnswerPictureSource(answers, blue);
             ReplacePicture();
             ASSERT_TRUE(WaitForPlacedPictures());
             ASSERT_EQ(ElementAt(1).Data, blue);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open({}, 100);
        {
            // Inserted as the user does: drawn by the real child to learn its size.
            ScriptedAnswers answers;
            AnswerPictureSource(answers, emf);
            InsertPictureElement();
            ASSERT_TRUE(WaitForPlacedPictures());
            ASSERT_EQ(ElementCount(), 1);
        }
        Select(1);
        // From now on the drawing child is a stand-in that never ends of itself, and
        // its clock is longer than the wait here: only the drawing being dropped ends it.
        const std::unique_ptr<QTemporaryDir> dir = FreshTempDir();
        const ScopedHook<EmfDecoderChild> child(EmfDecoderChildHook(), {StandInChild(*dir, "exec sleep 600"), 600000});
        const StartedDrawingChildren started;
        Retype("编辑框2", QStringLiteral("300")); // the drawing at a new size: its child hangs
        ASSERT_EQ(ElementAt(1).Rect.Width, 300);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !started.SoFar().isEmpty() && DrawingChildrenRunning() >= 1; }, 60000));
        const QList<qint64> drawingIt = started.SoFar();
        c.act();
        for (const qint64 processId : drawingIt)
            EXPECT_TRUE(QTest::qWaitFor([processId] { return ChildGone(processId); }, 60000));
        EXPECT_TRUE(QTest::qWaitFor([] { return DrawingChildrenRunning() == 0; }, 60000));
        EXPECT_TRUE(WaitForDrawnPictures());
    }
}
