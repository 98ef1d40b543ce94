// The card window's background and outline pictures count against the card's bound of
// decoded pixels like the components' pictures: past it they show as a picture that
// does not decode would (only the background colour; the outline of the shape alone),
// within it they are decoded and drawn. The background counts only the part of it the
// client area shows, which is all that is decoded. A picture the user picks for either
// is weighed and decoded on the pool.
#include <QTemporaryDir>
#include <optional>

#include "../../document/picturekinds.h"
#include "creationfixture.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "shell/smalldialogs.h"

namespace {

constexpr int32_t kGreen = 0x00FF00; // stored blue-green-red
constexpr int32_t kMagentaKey = 0xFF00FF;

class WindowPictures : public CreationTest {
protected:
    CardSurfaceWindow* Surface() const { return designer->Surface(); }
    qint64 HeldPixels() const { return CardPicturePixels(designer.get()); }
    // The client area as the surface paints it once what its paint asked has landed.
    QImage PaintedClient() const { return GrabLanded(Client()).convertToFormat(QImage::Format_RGB32); }

    // Two picture boxes showing 2000 x 2000 pixels each (8 M of the card's 16 M),
    // painted once and then moved off the client area, where they keep their pixels.
    void HoldEightMegapixels()
    {
        const QByteArray huge = HugeDeclaredPng();
        for (int i = 0; i < 2; ++i) {
            const int n = Add(1, {0, 0, 2000, 2000});
            auto* box = static_cast<PictureBoxControl*>(ComponentAt(n)->Control());
            box->SetPicture(huge);
            GrabLanded(box);
            box->move(5000, 5000);
        }
        ASSERT_EQ(HeldPixels(), 2 * 2000 * 2000);
    }
    void DropHeldPictures()
    {
        for (int n = 1; n <= gComponents.size(); ++n)
            DestroyComponentControl(n);
    }
};

// Magenta with a black 100 x 50 block at (10, 20): as an outline, just the block.
QByteArray WindowPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    QPainter(&picture).fillRect(QRect(10, 20, 100, 50), Qt::black);
    return ImageToBytes(picture, "PNG");
}

// 4200 x 4200 pixels (17.6 M, past the card's 16 M) in a file of a few kilobytes.
const QByteArray& PastTheBound()
{
    static const QByteArray bytes = WindowPicture(QSize(4200, 4200));
    return bytes;
}

} // namespace

TEST_F(WindowPictures, AWindowPictureFileIsTakenOnceItDecodedAndOneThatDoesNotLeavesTheWindowAsItWas)
{
    // A PNG whose header reads but whose pixels are cut off, picked as the background
    // and as the outline picture: refused with the one message every picker says,
    // without the path.
    Open();
    QTemporaryDir dir;
    const QByteArray png = WindowPicture(QSize(200, 100));
    const QString cut = dir.filePath(QStringLiteral("cut.png"));
    ASSERT_TRUE(WriteFileAtomically(cut, png.left(png.indexOf("IDAT") + 6)));
    const QByteArray red = PictureBytes(QSize(40, 30), Qt::red);
    Surface()->SetBackgroundColour(kGreen);
    Surface()->SetBackgroundPicture(red);
    gWindowShape.picture = png;
    gWindowShape.transparentColour = kMagentaKey;
    Surface()->ShapeByPicture(png, kMagentaKey);
    ASSERT_TRUE(PicturesLanded());
    const QRegion outline = Surface()->mask();
    // The file at path picked through the window-picture dialog in mode ("0" the
    // background, "1" the outline), its decode landed; the messages shown.
    const auto pick = [](const QString& path, const char* mode) {
        ScriptedAnswers answers;
        answers.HandleModal([](QDialog& dialog) {
            dialog.findChild<QAbstractButton*>(QStringLiteral("图形按钮2"))->click();
            return dialog.result();
        });
        answers.HandleModal([path](QDialog&) {
            gDialogText = path;
            return int(QDialog::Accepted);
        });
        gDialogText = QString::fromLatin1(mode);
        WindowPictureDialog dialog;
        RunModal(dialog);
        EXPECT_TRUE(cardtest::WaitForPlacedPictures());
        return answers.messages();
    };
    for (const char* mode : {"0", "1"}) {
        EXPECT_EQ(pick(cut, mode), QStringList{QStringLiteral("无法读取这张图片，请换一张图片。")}) << mode;
        EXPECT_EQ(Surface()->BackgroundPicture(), red);
        EXPECT_EQ(PaintedClient().pixelColor(5, 5), QColor(Qt::red));
        EXPECT_EQ(gWindowShape.picture, png);
        EXPECT_EQ(Surface()->mask(), outline);
    }

    // One that decodes is taken once its decode landed: the background shows it and
    // the window is cut to its black block.
    const QByteArray block = WindowPicture(QSize(300, 200));
    const QString good = dir.filePath(QStringLiteral("good.png"));
    ASSERT_TRUE(WriteFileAtomically(good, block));
    for (const char* mode : {"0", "1"})
        EXPECT_TRUE(pick(good, mode).isEmpty()) << mode;
    EXPECT_EQ(Surface()->BackgroundPicture(), block);
    const QImage painted = PaintedClient();
    EXPECT_EQ(painted.pixelColor(5, 5), QColor(Qt::magenta));
    EXPECT_EQ(painted.pixelColor(15, 25), QColor(Qt::black));
    EXPECT_EQ(gWindowShape.picture, block);
    EXPECT_EQ(Surface()->mask().boundingRect(), QRect(10, 20, 100, 50));
}

TEST_F(WindowPictures, ABackgroundLargerThanTheBoundShowsThePartInTheClientAndHoldsOnlyThat)
{
    Open();
    Surface()->SetBackgroundColour(kGreen);
    Surface()->SetBackgroundPicture("not a picture");
    ASSERT_EQ(PaintedClient().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_FALSE(Surface()->ShowsBackgroundPicture());

    Surface()->SetBackgroundPicture(PastTheBound());
    PaintedClient();
    EXPECT_TRUE(Surface()->ShowsBackgroundPicture());
    const QImage painted = PaintedClient();
    EXPECT_EQ(painted.pixelColor(5, 5), QColor(Qt::magenta));
    EXPECT_EQ(painted.pixelColor(15, 25), QColor(Qt::black));
    EXPECT_EQ(HeldPixels(), qint64(Client()->width()) * Client()->height());
    EXPECT_EQ(Surface()->BackgroundPicture(), PastTheBound()) << "the bytes stay as they were given";
}

TEST_F(WindowPictures, ABackgroundWithinTheBoundIsDrawnAndCounts)
{
    Open();
    Surface()->SetBackgroundColour(kGreen);
    Surface()->SetBackgroundPicture(PictureBytes(QSize(40, 30), Qt::red));
    QImage painted = PaintedClient();
    EXPECT_EQ(painted.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(painted.pixelColor(60, 40), QColor(Qt::green));
    EXPECT_EQ(HeldPixels(), 40 * 30);
    // Painted again, it is neither decoded nor counted twice.
    painted = PaintedClient();
    EXPECT_EQ(painted.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(HeldPixels(), 40 * 30);
    Surface()->SetBackgroundPicture(QByteArray());
    EXPECT_EQ(HeldPixels(), 0);
    EXPECT_EQ(PaintedClient().pixelColor(5, 5), QColor(Qt::green));
}

TEST_F(WindowPictures, ABackgroundSharesTheBoundWithTheComponents)
{
    Open();
    Surface()->SetBackgroundColour(kGreen);
    HoldEightMegapixels();
    // A client of some 9 M pixels over a larger picture: alone its part fits, beside
    // the components' 8 M it does not.
    Surface()->SetOuterSize(QSize(3100, 3100));
    const qint64 client = qint64(Client()->width()) * Client()->height();
    ASSERT_GT(client, 8 << 20);
    const QByteArray background = WindowPicture(QSize(4000, 4000));
    Surface()->SetBackgroundPicture(background);
    EXPECT_EQ(PaintedClient().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(HeldPixels(), 2 * 2000 * 2000);

    DropHeldPictures();
    ASSERT_EQ(HeldPixels(), 0);
    Surface()->SetBackgroundPicture(background);
    EXPECT_EQ(PaintedClient().pixelColor(5, 5), QColor(Qt::magenta));
    EXPECT_EQ(HeldPixels(), client);
}

// An outline picture past the bound leaves the outline a picture that does not
// decode leaves: the plain window, or the shape chosen.
TEST_F(WindowPictures, AnOutlinePictureBeyondTheBoundIsTheOutlineOfOneThatDoesNotDecode)
{
    Open();
    for (const int shape : {0, 1}) {
        Surface()->SetOutlineShape(shape);
        Surface()->ShapeByPicture("not a picture", kMagentaKey);
        ASSERT_TRUE(PicturesLanded());
        const QRegion undecodable = Surface()->mask();
        EXPECT_EQ(undecodable.isEmpty(), shape == 0) << shape;

        Surface()->SetOutlineShape(shape);
        Surface()->ShapeByPicture(PastTheBound(), kMagentaKey);
        ASSERT_TRUE(PicturesLanded());
        EXPECT_EQ(Surface()->mask(), undecodable) << shape;
        EXPECT_EQ(HeldPixels(), 0) << shape;
    }
}

TEST_F(WindowPictures, AnOutlinePictureSharesTheBoundWithTheComponents)
{
    Open();
    HoldEightMegapixels();
    const QByteArray outline = WindowPicture(QSize(3000, 3000));
    Surface()->ShapeByPicture(outline, kMagentaKey);
    ASSERT_TRUE(PicturesLanded());
    EXPECT_TRUE(Surface()->mask().isEmpty()) << "the plain outline";
    EXPECT_EQ(HeldPixels(), 2 * 2000 * 2000);

    DropHeldPictures();
    Surface()->ShapeByPicture(outline, kMagentaKey);
    ASSERT_TRUE(PicturesLanded());
    EXPECT_EQ(Surface()->mask(), QRegion(10, 20, 100, 50));
    EXPECT_EQ(HeldPixels(), 3000 * 3000);
    // Back to a shape, the picture's pixels go back to the card.
    Surface()->SetOutlineShape(0);
    EXPECT_EQ(HeldPixels(), 0);
}

namespace {

// A photo-like picture of noise (JPEG) or bands (PNG): every pixel tells where it lies.
QByteArray PatternedPicture(QSize size, const char* format)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7) & 255, (y * 3) & 255, ((x ^ y) * 5) & 255));
    return ImageToBytes(picture, format, 90);
}

// The client as it was drawn with the whole picture decoded: the colour, then the
// picture tiled from the corner, centred, or at the corner.
QImage DrawnWhole(QSize client, const QImage& whole, int mode)
{
    QImage drawn(client, QImage::Format_RGB32);
    drawn.fill(Qt::green);
    QPainter p(&drawn);
    if (mode == 1)
        p.drawTiledPixmap(drawn.rect(), QPixmap::fromImage(whole));
    else if (mode == 2)
        p.drawImage(QPoint((client.width() - whole.width()) / 2, (client.height() - whole.height()) / 2), whole);
    else
        p.drawImage(QPoint(0, 0), whole);
    return drawn;
}

} // namespace

TEST_F(WindowPictures, ABackgroundDecodedInPartDrawsAsTheWholePictureInEveryMode)
{
    Open();
    Surface()->SetBackgroundColour(kGreen);
    const QSize client = Client()->size();
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a photo larger than the client", cardtest::WithExifOrientation(PatternedPicture(client + QSize(301, 203), "JPEG"), 6)},
        {"a picture narrower and taller", PatternedPicture(QSize(57, client.height() + 99), "PNG")},
        {"a picture smaller than the client", PatternedPicture(QSize(41, 33), "PNG")},
    };
    for (const Case& c : cases) {
        const QImage whole = DecodePictureBytes(c.bytes);
        ASSERT_FALSE(whole.isNull()) << c.what;
        Surface()->SetBackgroundPicture(c.bytes);
        for (const int mode : {0, 1, 2, 0}) {
            Surface()->SetBackgroundMode(mode);
            EXPECT_EQ(PaintedClient(), DrawnWhole(Client()->size(), whole, mode)) << c.what << ", mode " << mode;
            EXPECT_LE(HeldPixels(), qint64(Client()->width()) * Client()->height()) << c.what;
        }
        // The client grown past the part held and shrunk again.
        Surface()->SetBackgroundMode(2);
        for (const QSize grown : {Surface()->size() + QSize(150, 90), Surface()->size()}) {
            Surface()->SetOuterSize(grown);
            EXPECT_EQ(PaintedClient(), DrawnWhole(Client()->size(), whole, 2)) << c.what << ", resized";
        }
        Surface()->SetOuterSize(Surface()->size() - QSize(150, 90));
    }
}

// A picture picked for the window's background or outline is weighed against the
// card's room and decoded on the pool, the window thread reading not even its header;
// its answer comes once that work lands. Taken, it shows as the decoder makes it; one
// that does not decode or has no room is refused and leaves the window as it was.
TEST_F(WindowPictures, APickedWindowPictureIsWeighedAndDecodedOnThePoolAndLandsAsTheDecoderMakesIt)
{
    Open();
    Surface()->SetBackgroundColour(kGreen);
    const QByteArray photo = PatternedPicture(Client()->size() + QSize(301, 203), "JPEG");
    const QByteArray outline = WindowPicture(QSize(300, 200));
    struct Case {
        const char* what;
        bool background;
        QByteArray bytes;
        bool taken;
    };
    const Case cases[] = {
        {"a background that is no picture", true, "not a picture", false},
        {"a photo larger than the client as the background", true, photo, true},
        {"an outline past the card's room", false, PastTheBound(), false},
        {"an outline within it", false, outline, true},
        {"an outline that is no picture", false, "not a picture", false},
    };
    for (const Case& c : cases) {
        const QByteArray backgroundBefore = Surface()->BackgroundPicture();
        const QRegion outlineBefore = Surface()->mask();
        const qint64 heldBefore = HeldPixels();
        const qint64 sizesRead = PictureSizesReadOnWindowThread();
        const qint64 decoded = PicturesDecodedOnWindowThread();
        std::optional<bool> answer;
        const auto answered = [&answer](bool taken) { answer = taken; };
        if (c.background)
            Surface()->SetBackgroundPictureLater(c.bytes, answered);
        else
            Surface()->ShapeByPictureLater(c.bytes, kMagentaKey, answered);
        EXPECT_FALSE(answer.has_value()) << c.what << ": answered once the pool's work lands";
        ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 60000)) << c.what;
        EXPECT_EQ(*answer, c.taken) << c.what;
        EXPECT_EQ(PictureSizesReadOnWindowThread(), sizesRead) << c.what;
        EXPECT_EQ(PicturesDecodedOnWindowThread(), decoded) << c.what;
        if (!c.taken) {
            EXPECT_EQ(Surface()->BackgroundPicture(), backgroundBefore) << c.what;
            EXPECT_EQ(Surface()->mask(), outlineBefore) << c.what;
            EXPECT_EQ(HeldPixels(), heldBefore) << c.what;
        } else if (c.background) {
            EXPECT_EQ(Surface()->BackgroundPicture(), c.bytes);
            EXPECT_EQ(PaintedClient(), DrawnWhole(Client()->size(), DecodePictureBytes(c.bytes), 0));
        } else {
            EXPECT_EQ(Surface()->mask(), QRegion(10, 20, 100, 50));
        }
    }
}
