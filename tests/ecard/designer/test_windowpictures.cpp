// The card window's background and outline pictures count against the card's bound of
// decoded pixels like the components' pictures: past it they show as a picture that
// does not decode would (only the background colour; the outline of the shape alone),
// within it they are decoded and drawn.
#include <QTemporaryDir>

#include "creationfixture.h"
#include "platform/files.h"
#include "shell/smalldialogs.h"

namespace {

constexpr int32_t kGreen = 0x00FF00; // stored blue-green-red
constexpr int32_t kMagentaKey = 0xFF00FF;

class WindowPictures : public CreationTest {
protected:
    CardSurfaceWindow* Surface() const { return designer->Surface(); }
    qint64 HeldPixels() const { return CardPicturePixels(designer.get()); }
    // The client area as the surface paints it, components and all.
    QImage PaintedClient() const { return Client()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Two picture boxes showing 2000 x 2000 pixels each (8 M of the card's 16 M),
    // painted once and then moved off the client area, where they keep their pixels.
    void HoldEightMegapixels()
    {
        const QByteArray huge = HugeDeclaredPng();
        for (int i = 0; i < 2; ++i) {
            const int n = Add(1, {0, 0, 2000, 2000});
            auto* box = static_cast<PictureBoxControl*>(ComponentAt(n)->Control());
            box->SetPicture(huge);
            box->grab();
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

TEST_F(WindowPictures, AWindowPictureFileWhoseDataDoesNotDecodeLeavesTheWindowAsItWas)
{
    // A PNG whose header reads but whose pixels are cut off, picked as the background
    // and as the outline picture: refused with the chooser's message.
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
    const QRegion outline = Surface()->mask();
    for (const char* mode : {"0", "1"}) {
        ScriptedAnswers answers;
        answers.HandleModal([](QDialog& dialog) {
            dialog.findChild<QAbstractButton*>(QStringLiteral("图形按钮2"))->click();
            return dialog.result();
        });
        answers.HandleModal([cut](QDialog&) {
            gDialogText = cut;
            return int(QDialog::Accepted);
        });
        gDialogText = QString::fromLatin1(mode);
        WindowPictureDialog dialog;
        RunModal(dialog);
        EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("无法读取图片文件:\n") + cut}) << mode;
        EXPECT_EQ(Surface()->BackgroundPicture(), red);
        EXPECT_EQ(PaintedClient().pixelColor(5, 5), QColor(Qt::red));
        EXPECT_EQ(gWindowShape.picture, png);
        EXPECT_EQ(Surface()->mask(), outline);
    }
}

TEST_F(WindowPictures, ABackgroundPastTheBoundShowsOnlyTheColour)
{
    Open();
    Surface()->SetBackgroundColour(kGreen);
    Surface()->SetBackgroundPicture("not a picture");
    const QImage undecodable = PaintedClient();
    ASSERT_EQ(undecodable.pixelColor(5, 5), QColor(Qt::green));

    Surface()->SetBackgroundPicture(PastTheBound());
    EXPECT_EQ(PaintedClient(), undecodable);
    EXPECT_EQ(HeldPixels(), 0);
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
    // 3000 x 3000 is 9 M: alone it fits, beside the components' 8 M it does not.
    const QByteArray background = WindowPicture(QSize(3000, 3000));
    Surface()->SetBackgroundPicture(background);
    EXPECT_EQ(PaintedClient().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(HeldPixels(), 2 * 2000 * 2000);

    DropHeldPictures();
    ASSERT_EQ(HeldPixels(), 0);
    Surface()->SetBackgroundPicture(background);
    EXPECT_EQ(PaintedClient().pixelColor(5, 5), QColor(Qt::magenta));
    EXPECT_EQ(HeldPixels(), 3000 * 3000);
}

// An outline picture past the bound leaves the outline a picture that does not
// decode leaves: the plain window, or the shape chosen.
TEST_F(WindowPictures, AnOutlinePictureBeyondTheBoundIsTheOutlineOfOneThatDoesNotDecode)
{
    Open();
    for (const int shape : {0, 1}) {
        Surface()->SetOutlineShape(shape);
        Surface()->ShapeByPicture("not a picture", kMagentaKey);
        const QRegion undecodable = Surface()->mask();
        EXPECT_EQ(undecodable.isEmpty(), shape == 0) << shape;

        Surface()->SetOutlineShape(shape);
        Surface()->ShapeByPicture(PastTheBound(), kMagentaKey);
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
    EXPECT_TRUE(Surface()->mask().isEmpty()) << "the plain outline";
    EXPECT_EQ(HeldPixels(), 2 * 2000 * 2000);

    DropHeldPictures();
    Surface()->ShapeByPicture(outline, kMagentaKey);
    EXPECT_EQ(Surface()->mask(), QRegion(10, 20, 100, 50));
    EXPECT_EQ(HeldPixels(), 3000 * 3000);
    // Back to a shape, the picture's pixels go back to the card.
    Surface()->SetOutlineShape(0);
    EXPECT_EQ(HeldPixels(), 0);
}
