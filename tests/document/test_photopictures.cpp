// Photos on a paper card: drawn from pictures decoded at the size of their box, they
// look as the whole pictures scaled to the box do, and the card's files keep their
// bytes.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cardpictures.h"
#include "document/elementlist.h"
#include "document/paperproject.h"
#include "document/picture.h"
#include "document/state.h"
#include "platform/files.h"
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
