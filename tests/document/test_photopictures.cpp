// Photos on a paper card: drawn from pictures decoded at the size of their box, they
// look as the whole pictures scaled to the box do, and the card's files keep their
// bytes.
#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "cardpictures.h"
#include "document/canvas.h"
#include "document/elementlist.h"
#include "document/paperproject.h"
#include "document/picture.h"
#include "document/state.h"
#include "document/undo.h"
#include "platform/decodewanted.h"
#include "platform/files.h"
#include "scopedhook.h"
#include "testsupport.h"

using namespace cardtest;

namespace {

// Pictures decoded at their box size against the whole pictures scaled to the box:
// over every channel of the card, the mean difference and the largest one allowed.
// JPEG decoded at 1/2, 1/4 or 1/8 of its size averages its blocks before the smooth
// scaler does: measured, a mean of about 0.3 and at most 6 steps of 255.
constexpr double kMeanTolerance = 0.75;
constexpr int kLargestTolerance = 12;

// Photos large enough that the JPEG reader decodes them at a fraction of their size.
const QByteArray& Photo(int index)
{
    static const QByteArray photos[] = {PhotoJpeg(1600, 1200, 1), PhotoJpeg(1600, 1200, 2), PhotoJpeg(1200, 1600, 3),
                                        PhotoJpeg(160, 120, 4)};
    return photos[index];
}

// Photos in boxes of several shapes: in proportion, out of it, larger than the picture,
// and one picture twice in boxes of different sizes.
ElementVector PhotoCard()
{
    return {
        Picture({20, 20, 200, 150}, Photo(0)),   Picture({240, 20, 333, 250}, Photo(1)),
        Picture({600, 10, 120, 300}, Photo(2)),  Picture({20, 300, 400, 240}, Photo(3)),
        Picture({500, 330, 380, 200}, Photo(0)),
    };
}

// A canvas that keeps the last card picture painted over it whole.
class CardPictureCanvas : public CardCanvas {
public:
    QImage shown;
    QSize CanvasPixelSize() const override
    {
        const CardRect card = WholeCardRect();
        return {CardToScreen(card.Width, gZoomPercent), CardToScreen(card.Height, gZoomPercent)};
    }
    void PaintCardPicture(const QImage& picture, const QRect&) override { shown = picture; }
    void PlaceResizeGrips(const CardRect&) override {}
    void LoadSelectionIntoPanel() override {}
};

// Photos faded and turned as the designer commits them: each carries its prepared
// picture, a PNG of the size its box needs.
ElementVector PreparedPhotoCard()
{
    ElementVector card = {
        MakePictureElement({20, 20, 200, 150}, Photo(0), 50, 0),
        MakePictureElement({240, 20, 333, 250}, Photo(1), 100, 15),
        MakePictureElement({600, 10, 120, 300}, Photo(2), 70, 30),
    };
    for (CardElement& e : card)
        e.ProcessedPicture = PreparePicture(e);
    return card;
}

// The same element with bytes of its own: equal bytes in other memory, as a card read
// again from its file holds them.
CardElement WithOwnBytes(CardElement e)
{
    e.Data = QByteArray(e.Data.constData(), e.Data.size());
    e.ProcessedPicture = QByteArray(e.ProcessedPicture.constData(), e.ProcessedPicture.size());
    return e;
}

// The card with each picture decoded afresh at the size of its box, as the first
// drawing of a card decodes it.
QImage FreshDecodeCard(const ElementVector& elements, QSize card)
{
    QImage picture = WhiteCard(card.width(), card.height());
    QPainter painter(&picture);
    for (const CardElement& e : elements) {
        const QSize box(e.Rect.Width, e.Rect.Height);
        const QImage decoded = DecodePictureBytes(PreparedPictureBytes(e), box, Qt::IgnoreAspectRatio);
        if (!decoded.isNull())
            painter.drawImage(QPoint(e.Rect.Left, e.Rect.Top),
                              decoded.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return picture;
}

class PhotoPictures : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        gCardSize = kCardSize90x55;
    }
    static QSize CardSize() { return {WholeCardRect().Width, WholeCardRect().Height}; }
};

} // namespace

TEST_F(PhotoPictures, PhotosLookAsTheirWholePicturesScaledToTheBox)
{
    gElements = PhotoCard();
    const QImage reference = WholePictureCard(gElements, CardSize());
    // Drawn twice: the pictures kept from the first drawing give the same card.
    for (int drawing = 1; drawing <= 2; ++drawing) {
        const QImage card = gElementList.RenderCard(WholeCardRect());
        const ChannelDifference d = CompareChannels(card, reference);
        EXPECT_LE(d.mean, kMeanTolerance) << "drawing " << drawing;
        EXPECT_LE(d.largest, kLargestTolerance) << "drawing " << drawing;
    }
    // A region repaint gets the pixels of the whole card.
    const CardRect region{150, 100, 300, 250};
    const QImage part = gElementList.RenderRegion(region, 0);
    EXPECT_EQ(part, gElementList.RenderCard(WholeCardRect()).copy(150, 100, 300, 250));
}

TEST_F(PhotoPictures, PrintedPicturesAreMadeAtTheBoxSizeAndKnowTheirOwnSize)
{
    for (const CardElement& e : PhotoCard()) {
        const PreparedPicture printed = PreparePictureDrawing(e);
        const QImage whole = DecodePictureBytes(e.Data);
        EXPECT_EQ(printed.decoded, whole.size());
        ASSERT_TRUE(printed.scaled);
        const QImage expected =
            whole.scaled(e.Rect.Width, e.Rect.Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const ChannelDifference d = CompareChannels(printed.image, expected);
        EXPECT_LE(d.mean, kMeanTolerance) << e.Rect.Width << " x " << e.Rect.Height;
        EXPECT_LE(d.largest, kLargestTolerance) << e.Rect.Width << " x " << e.Rect.Height;
    }
}

TEST_F(PhotoPictures, SavedAndReopenedPicturesKeepEveryByte)
{
    ElementVector card = PhotoCard();
    // A faded, turned photo keeps its prepared picture too.
    CardElement turned = MakePictureElement({300, 280, 160, 120}, PhotoJpeg(400, 300, 5), 60, 30);
    turned.ProcessedPicture = PreparePicture(turned);
    ASSERT_FALSE(turned.ProcessedPicture.isEmpty());
    card.push_back(turned);
    gElements = card;
    const QImage drawn = gElementList.RenderCard(WholeCardRect());

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photos.vtb"));
    ASSERT_TRUE(WriteFileAtomically(path, BuildPaperProjectFile(gElements, gCardSize, RenderProjectPreview())));
    bool readable = false;
    const QByteArray file = ReadWholeFile(path, &readable);
    ASSERT_TRUE(readable);
    ElementVector reopened;
    QString size;
    ASSERT_TRUE(ReadPaperProjectFile(file, reopened, size));
    ASSERT_EQ(reopened.size(), card.size());
    for (size_t i = 0; i < card.size(); ++i) {
        EXPECT_EQ(reopened[i].Data, card[i].Data) << "element " << i + 1;
        EXPECT_EQ(reopened[i].ProcessedPicture, card[i].ProcessedPicture) << "element " << i + 1;
    }
    gElements = reopened;
    EXPECT_EQ(gElementList.RenderCard(WholeCardRect()), drawn);
}

TEST_F(PhotoPictures, UndecodablePicturesStillDrawNothing)
{
    // A PNG declaring a camera-sized picture, cut short in its pixels.
    const QByteArray png = SolidPng(4000, 3000, qRgb(200, 0, 0));
    const QByteArray headerOnly = png.left(png.indexOf("IDAT") + 16);
    ASSERT_EQ(DecodedPictureSize(headerOnly, QSize(), Qt::IgnoreAspectRatio), QSize(4000, 3000));
    struct Case {
        const char* what;
        QByteArray bytes;
    } const cases[] = {
        {"not a picture", "not a picture"},
        {"header only", headerOnly},
        {"a cut photo header", Photo(0).left(20)},
    };
    gElements = {Shape(kKindRectangle, {0, 0, 900, 550}, 0x336699)};
    const QImage without = gElementList.RenderCard(WholeCardRect());
    for (const Case& c : cases) {
        const CardElement picture = Picture({100, 100, 200, 150}, c.bytes);
        QImage card = without;
        EXPECT_FALSE(gElementList.DrawElement(WholeCardRect(), picture, card)) << c.what;
        EXPECT_EQ(card, without) << c.what;
        gElements = {gElements.front(), picture};
        EXPECT_EQ(gElementList.RenderCard(WholeCardRect()), without) << c.what;
        gElements.resize(1);
    }
}

TEST_F(PhotoPictures, PreparedPicturesAreDecodedOnceForZoomsAndUndos)
{
    gElements = PreparedPhotoCard();
    for (const CardElement& e : gElements)
        ASSERT_FALSE(e.ProcessedPicture.isEmpty());
    const QImage reference = FreshDecodeCard(gElements, CardSize());
    CardPictureCanvas canvas;
    const ScopedHook<CardCanvas*> onCanvas(CardCanvasHook(), &canvas);
    const auto expectLikeWholePictures = [&](const char* step) {
        ASSERT_FALSE(canvas.shown.isNull()) << step;
        const ChannelDifference d = CompareChannels(canvas.shown, reference);
        EXPECT_LE(d.mean, kMeanTolerance) << step;
        EXPECT_LE(d.largest, kLargestTolerance) << step;
    };
    gZoomPercent = 50;
    // The canvas draws the card at once from what is kept, and again once the
    // pictures made on the pool have landed.
    RedrawWholeCard();
    ASSERT_TRUE(QTest::qWaitFor([] { return !PicturesBeingDrawn(); }, 60000));
    RedrawWholeCard();
    expectLikeWholePictures("opened");
    EXPECT_EQ(PicturesDecodedForDrawing(), qint64(gElements.size()));
    PushUndoSnapshot(gElements);

    const qint64 decoded = PicturesDecodedForDrawing();
    for (const int zoom : {100, 75, 200, 50}) {
        gZoomPercent = zoom;
        RedrawWholeCard();
        expectLikeWholePictures("zoom");
    }
    // An edit and its undo bring back the snapshot's elements.
    ElementAt(1).Rect.Left += 30;
    PushUndoSnapshot(gElements);
    ASSERT_TRUE(StepUndo(gElements));
    RedrawWholeCard();
    expectLikeWholePictures("undone");
    // Equal bytes in other memory are the same pictures.
    for (CardElement& e : gElements)
        e = WithOwnBytes(e);
    RedrawWholeCard();
    expectLikeWholePictures("bytes of their own");
    EXPECT_EQ(PicturesDecodedForDrawing(), decoded);
}

TEST_F(PhotoPictures, TheWindowDrawsWhatIsKeptAndThePicturesItLacksLandAfter)
{
    gElements = PhotoCard();
    // The pool's jobs held until the gate opens; each notes whether it was still
    // wanted then, and on which thread it ran.
    struct Noted {
        std::mutex lock;
        std::vector<bool> wanted;
        int onWindowThread = 0;
    };
    auto noted = std::make_shared<Noted>();
    const auto gate = std::make_shared<QSemaphore>();
    const ScopedHook<PoolDrawingJob> job(PoolDrawingJobHook(), [gate, noted](const CardElement&) {
        gate->acquire();
        gate->release();
        const std::lock_guard<std::mutex> locker(noted->lock);
        noted->wanted.push_back(DecodeStillWanted());
        noted->onWindowThread += QThread::currentThread() == QCoreApplication::instance()->thread();
        return PreparedPicture();
    });
    const auto notedJobs = [noted] {
        const std::lock_guard<std::mutex> locker(noted->lock);
        return noted->wanted.size();
    };
    // Lets the jobs go, until jobs of them have passed the gate and none is on its way.
    const auto landed = [&](size_t jobs) {
        gate->release(1 << 20);
        EXPECT_TRUE(QTest::qWaitFor([&] { return notedJobs() == jobs && !PicturesBeingDrawn(); }, 60000));
        gate->acquire(gate->available()); // closed again
    };
    const auto wantedThen = [&] {
        const std::lock_guard<std::mutex> locker(noted->lock);
        std::vector<bool> wanted = std::exchange(noted->wanted, {});
        std::sort(wanted.begin(), wanted.end());
        return wanted;
    };

    // Nothing kept: the window draws no picture and decodes nothing.
    EXPECT_EQ(gElementList.RenderCard(WholeCardRect(), CardPictures::Kept), WhiteCard(CardSize().width(), CardSize().height()));
    EXPECT_TRUE(PicturesBeingDrawn());
    EXPECT_EQ(PicturesDecodedForDrawing(), 0);
    landed(4);
    EXPECT_EQ(wantedThen(), std::vector<bool>(4, true)); // one job a picture file
    EXPECT_EQ(PicturesDecodedForDrawing(), 4);
    EXPECT_EQ(gElementList.RenderCard(WholeCardRect(), CardPictures::Kept), gElementList.RenderCard(WholeCardRect()));
    EXPECT_FALSE(PicturesBeingDrawn());

    // A newer size asked while the older is being made: the older is no longer wanted.
    ElementAt(1).Rect.Width = 450; // larger than any decode of its photo kept
    const QImage stretched = gElementList.RenderCard(WholeCardRect(), CardPictures::Kept);
    EXPECT_NE(stretched.pixelColor(250, 100), QColor(Qt::white)); // the photo kept, stretched
    ElementAt(1).Rect.Width = 500;
    gElementList.RenderCard(WholeCardRect(), CardPictures::Kept);
    EXPECT_EQ(PicturesDecodedForDrawing(), 4);
    landed(2);
    EXPECT_EQ(wantedThen(), (std::vector<bool>{false, true}));
    EXPECT_EQ(PicturesDecodedForDrawing(), 5);
    EXPECT_EQ(gElementList.RenderCard(WholeCardRect(), CardPictures::Kept), gElementList.RenderCard(WholeCardRect()));

    // The card closed: what is on its way is no longer wanted, and nothing lands.
    ElementAt(1).Rect.Width = 520;
    gElementList.RenderCard(WholeCardRect(), CardPictures::Kept);
    DropPicturesBeingDrawn();
    EXPECT_FALSE(PicturesBeingDrawn());
    landed(1);
    EXPECT_EQ(wantedThen(), std::vector<bool>{false});
    EXPECT_EQ(noted->onWindowThread, 0);
}

TEST_F(PhotoPictures, SmallerBoxesAreScaledFromTheLargestDecodeKept)
{
    gElements = PreparedPhotoCard();
    gElementList.RenderCard(WholeCardRect());
    const qint64 opened = PicturesDecodedForDrawing();
    CardElement& faded = ElementAt(1);
    // Resized as the grips do: larger decodes the picture at the new size once, the
    // way back and smaller sizes are made from that decode.
    struct Step {
        QSize box;
        qint64 decodes;
    } const steps[] = {
        {{400, 300}, 1}, {{200, 150}, 0}, {{300, 225}, 0}, {{120, 90}, 0}, {{401, 300}, 1}, {{400, 300}, 0},
    };
    for (const Step& step : steps) {
        const qint64 before = PicturesDecodedForDrawing();
        faded.Rect.Width = step.box.width();
        faded.Rect.Height = step.box.height();
        const QImage card = gElementList.RenderCard(WholeCardRect());
        EXPECT_EQ(PicturesDecodedForDrawing() - before, step.decodes) << step.box.width() << " x " << step.box.height();
        const ChannelDifference d = CompareChannels(card, FreshDecodeCard(gElements, CardSize()));
        EXPECT_LE(d.mean, kMeanTolerance) << step.box.width() << " x " << step.box.height();
        EXPECT_LE(d.largest, kLargestTolerance) << step.box.width() << " x " << step.box.height();
    }
    EXPECT_EQ(PicturesDecodedForDrawing() - opened, 2);
}

TEST_F(PhotoPictures, APictureInSeveralBoxesIsDecodedOnce)
{
    gElements = PhotoCard();
    gElementList.RenderCard(WholeCardRect());
    // Photo 0 is drawn in two boxes.
    EXPECT_EQ(PicturesDecodedForDrawing(), qint64(gElements.size()) - 1);
}

TEST_F(PhotoPictures, PicturesBeyondTheCacheLeaveThoseThatFitKept)
{
    // Thirty pictures in boxes of 1200 x 1200, more pixels than the drawing keeps:
    // after a few drawings those that fit stay, and each drawing makes only the others
    // again (kept least recently used first, every picture would push out the
    // one drawn next, and each drawing would decode all thirty).
    constexpr int kCount = 30;
    ElementVector card;
    for (int i = 0; i < kCount; ++i)
        card.push_back(Picture({i * 10, 0, 1200, 1200}, Encoded(Solid(1200, 1200, QColor(i * 8, 0, 255 - i * 8)))));
    gElements = card;
    std::vector<qint64> decodes;
    for (int drawing = 0; drawing < 8; ++drawing) {
        const qint64 before = PicturesDecodedForDrawing();
        gElementList.RenderCard(WholeCardRect());
        decodes.push_back(PicturesDecodedForDrawing() - before);
    }
    EXPECT_EQ(decodes.front(), kCount);
    for (size_t d = 1; d < decodes.size(); ++d)
        EXPECT_LE(decodes[d], decodes[d - 1]) << "drawing " << d + 1;
    EXPECT_GT(decodes.back(), 0);
    EXPECT_LT(decodes.back(), kCount / 2);
    EXPECT_EQ(decodes.back(), decodes[decodes.size() - 2]);
}
