// Pictures from outside (the card window's background and outline pictures, the
// graphic-button face files) go through the one picture decoder: a small file that
// declares a huge picture is refused as the decoder refuses it, never decoded whole
// on a path of its own, and an EMF picture shows as the decoder's child draws it.
#include "creationfixture.h"
#include "ecard/designer/facesets.h"
#include "platform/files.h"

namespace {

class OutsidePictures : public CreationTest {};

// The client area's background as painted, on a board of its size.
// The client's background as painted once the picture its first paint asked for
// landed.
QImage PaintedBackground(const CardSurfaceWindow& surface, QSize size)
{
    surface.ShownBackground();
    EXPECT_TRUE(PicturesLanded());
    QImage board(size, QImage::Format_RGB32);
    board.fill(Qt::black);
    QPainter p(&board);
    surface.PaintClientBackground(p);
    return board;
}

} // namespace

TEST_F(OutsidePictures, AHugeDeclaredPictureIsRefusedWhereASmallOneShows)
{
    Open();
    CardSurfaceWindow* surface = designer->Surface();
    surface->SetBackgroundColour(0xFFFFFF);
    const QSize area(120, 60);
    const QByteArray small = PictureBytes(QSize(20, 10), Qt::red);
    const QByteArray huge = HugeDeclaredPng();
    // Qt's readers may make nothing beyond 16 MB: only a decode that would hold the
    // whole 5600 x 5600 picture fails.
    const ScopedPictureAllocationLimit limit(16);

    surface->SetBackgroundPicture(small);
    EXPECT_EQ(PaintedBackground(*surface, area).pixelColor(5, 5), QColor(Qt::red));
    surface->SetBackgroundPicture(huge);
    EXPECT_EQ(surface->BackgroundPicture(), huge) << "the bytes are kept as the user gave them";
    EXPECT_EQ(PaintedBackground(*surface, area).pixelColor(5, 5), QColor(Qt::white)) << "only the colour shows";

    // A drawing of a 100 x 50 red rectangle, read by the decoder's EMF child.
    bool read = false;
    const QByteArray emf = ReadWholeFile(FixturePath(QStringLiteral("redrectangle.emf")), &read);
    ASSERT_TRUE(read);
    surface->SetBackgroundPicture(emf);
    EXPECT_EQ(PaintedBackground(*surface, area).pixelColor(50, 25), QColor(Qt::red));

    surface->ShapeByPicture(small, 0x00FF00FF);

    ASSERT_TRUE(PicturesLanded());
    EXPECT_FALSE(surface->mask().isEmpty());
    surface->ShapeByPicture(huge, 0x00FF00FF);
    ASSERT_TRUE(PicturesLanded());
    EXPECT_TRUE(surface->mask().isEmpty()) << "the plain outline stays";

    const FaceTitle title{QStringLiteral("按钮"), SongFont(9), Qt::black};
    EXPECT_EQ(RenderFaceImage(small, title).size(), QSize(20, 10));
    EXPECT_TRUE(RenderFaceImage(huge, title).isNull());
}
