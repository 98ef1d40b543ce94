// Every kind of picture the decoder reads, decoded at the size of its box, looks as
// Qt's own whole decode of it (turned upright, premultiplied) smoothly scaled to the
// box does: drawn on a paper card as the designer draws it, printed, and shown in an
// electronic card's picture box. A picture turned by its EXIF orientation has its
// upright size as its own.
#include <gtest/gtest.h>

#include <QFile>

#include "../../document/cardpictures.h"
#include "../../document/picturekinds.h"
#include "document/elementlist.h"
#include "document/picture.h"
#include "document/state.h"
#include "platform/programstate.h"
#include "ecard/designer/componentcontrols.h"
#include "testsupport.h"

using namespace cardtest;

namespace {

// Pictures decoded at their box size against the whole pictures scaled to the box,
// as the photo tests hold them.
constexpr double kMeanTolerance = 0.75;
constexpr int kLargestTolerance = 12;

struct PictureCase {
    QString what;
    QByteArray bytes;
};

QByteArray FixtureBytes(const QString& name)
{
    QFile file(FixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<PictureCase> PictureCases()
{
    const QImage photo = KindsPicture(640, 480);
    const QImage clear = KindsPicture(640, 480, true);
    std::vector<PictureCase> cases = {
        {"jpeg baseline", Written(photo, "JPEG", 90)},
        {"jpeg progressive", Written(photo, "JPEG", 90, true)},
        {"jpeg grey", Written(photo.convertToFormat(QImage::Format_Grayscale8), "JPEG", 90)},
        {"jpeg cmyk", FixtureBytes(QStringLiteral("cmyk_photo.jpg"))},
        {"gif", GifBytes(IndexedPicture(640, 480, 256))},
        {"gif transparent", GifBytes(IndexedPicture(600, 400, 256), 2)},
        {"bmp 24-bit", Written(photo, "BMP")},
        {"bmp 8-bit", Written(IndexedPicture(640, 480, 256), "BMP")},
        {"bmp rle8", RunLengthBmp(IndexedPicture(640, 480, 256), 8)},
        {"bmp rle4", RunLengthBmp(IndexedPicture(630, 470, 16), 4)},
        {"tiff", Written(photo, "TIFF")},
        {"tiff alpha", Written(clear, "TIFF")},
        {"tiff turned", Written(photo, "TIFF", -1, false, QImageIOHandler::TransformationRotate90)},
        {"ico", Written(KindsPicture(240, 180, true), "ICO")},
        {"png", Written(photo, "PNG")},
        {"png alpha", Written(clear, "PNG")},
        {"png 16-bit", Written(clear.convertToFormat(QImage::Format_RGBA64), "PNG")},
        {"png indexed", Written(IndexedPicture(640, 480, 256), "PNG")},
    };
    const QByteArray upright = Written(KindsPicture(480, 320), "JPEG", 90);
    for (int orientation = 1; orientation <= 8; ++orientation)
        cases.push_back({QStringLiteral("jpeg orientation %1").arg(orientation), WithExifOrientation(upright, orientation)});
    return cases;
}

// Boxes in proportion, out of it, and across.
const QSize kBoxes[] = {{300, 225}, {123, 77}, {45, 70}};

void ExpectLooksLike(const QImage& drawn, const QImage& reference, const QString& what, const char* where, QSize box)
{
    const ChannelDifference d = CompareChannels(FlattenOnWhite(drawn), FlattenOnWhite(reference));
    EXPECT_LE(d.mean, kMeanTolerance) << what.toStdString() << ", " << where << ", " << box.width() << " x "
                                      << box.height();
    EXPECT_LE(d.largest, kLargestTolerance) << what.toStdString() << ", " << where << ", " << box.width() << " x "
                                            << box.height();
}

class PictureKinds : public StateTest {};

} // namespace

TEST_F(PictureKinds, EveryKindAtItsBoxSizeLooksAsTheWholePictureScaledOnEverySurface)
{
    for (const PictureCase& c : PictureCases()) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what.toStdString();
        ASSERT_FALSE(WholeUpright(c.bytes).isNull()) << c.what.toStdString();
        for (const QSize box : kBoxes) {
            // Each box on a fresh drawing cache: a box smaller than one drawn before is
            // scaled from the decode kept for that one, which the drawing cache's own
            // tests hold; here every surface decodes at the box.
            ResetProgramState();
            const QImage reference = ReferenceAtBox(c.bytes, box);
            const CardElement element = MakePictureElement({0, 0, box.width(), box.height()}, c.bytes);

            // (a) On a paper card, as the designer draws it.
            QImage card = WhiteCard(box.width(), box.height());
            EXPECT_TRUE(gElementList.DrawElement({0, 0, box.width(), box.height()}, element, card))
                << c.what.toStdString();
            ExpectLooksLike(card, reference, c.what, "paper card", box);

            // (b) Printed.
            const PreparedPicture printed = PreparePictureDrawing(element);
            EXPECT_EQ(printed.decoded, WholeUpright(c.bytes).size()) << c.what.toStdString();
            ExpectLooksLike(printed.image, reference, c.what, "printed", box);

            // (c) In an electronic card's picture box.
            PictureBoxControl shown(nullptr);
            shown.resize(box);
            shown.SetPicture(c.bytes);
            QImage face = WhiteCard(box.width(), box.height());
            shown.render(&face, QPoint(), QRegion(), QWidget::DrawChildren);
            ExpectLooksLike(face, reference, c.what, "picture box", box);
        }
    }
}

TEST_F(PictureKinds, ATurnedPictureHasItsUprightSizeAndKeepsItsBytes)
{
    const QByteArray upright = Written(KindsPicture(480, 320), "JPEG", 90);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QByteArray bytes = WithExifOrientation(upright, orientation);
        const QSize own = orientation >= 5 ? QSize(320, 480) : QSize(480, 320);
        ASSERT_EQ(WholeUpright(bytes).size(), own) << orientation;
        EXPECT_EQ(DecodedPictureSize(bytes, QSize(), Qt::IgnoreAspectRatio), own) << orientation;
        EXPECT_EQ(DecodePictureBytes(bytes).size(), own) << orientation;
        EXPECT_EQ(DecodePictureBytes(bytes, QSize(100, 100), Qt::KeepAspectRatio).size(),
                  own.scaled(100, 100, Qt::KeepAspectRatio))
            << orientation;
        CardElement element;
        ASSERT_TRUE(BuildPictureElement(element, bytes, QString(), QSize(200, 200))) << orientation;
        EXPECT_EQ(QSize(element.Rect.Width, element.Rect.Height), own) << orientation;
        EXPECT_EQ(element.FontName, QStringLiteral("%1;%2").arg(own.width()).arg(own.height())) << orientation;
        EXPECT_EQ(element.Data, bytes) << orientation;
        // The whole picture decoded is Qt's upright picture, pixel for pixel.
        EXPECT_EQ(DecodePictureBytes(bytes).convertToFormat(QImage::Format_RGB32),
                  WholeUpright(bytes).convertToFormat(QImage::Format_RGB32))
            << orientation;
    }
}
