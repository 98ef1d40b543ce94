// The one picture decoder at the size a picture is shown.
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "testsupport.h"

class PictureDecoder : public StateTest {};

TEST_F(PictureDecoder, DecodesWithinTheSizeShownAndNeverLarger)
{
    const QByteArray huge = HugeDeclaredPng();
    ASSERT_EQ(ImageHeaderSize(huge), QSize(5600, 5600));
    QImage small(8, 6, QImage::Format_RGB32);
    small.fill(QColor(10, 200, 30));
    const QByteArray png = ImageToBytes(small, "PNG");
    const QByteArray jpeg = ImageToBytes(QImage(800, 600, QImage::Format_RGB32), "JPEG");

    // Qt's readers may make nothing beyond 16 MB: the whole huge picture fails, so a
    // decode that succeeds below never held it.
    const ScopedPictureAllocationLimit limit(16);
    EXPECT_TRUE(DecodePictureBytes(huge).isNull());
    struct Case {
        const char* what;
        QByteArray bytes;
        QSize shown;
        Qt::AspectRatioMode mode;
        QSize decoded;
    } const cases[] = {
        {"huge, stretched", huge, QSize(200, 150), Qt::IgnoreAspectRatio, QSize(200, 150)},
        {"huge, in proportion", huge, QSize(200, 150), Qt::KeepAspectRatio, QSize(150, 150)},
        {"huge, one pixel", huge, QSize(0, 0), Qt::IgnoreAspectRatio, QSize(1, 1)},
        {"small, shown larger", png, QSize(200, 150), Qt::IgnoreAspectRatio, QSize(8, 6)},
        {"small, one side smaller", png, QSize(4, 100), Qt::IgnoreAspectRatio, QSize(4, 6)},
        {"small, in proportion", png, QSize(4, 100), Qt::KeepAspectRatio, QSize(4, 3)},
        {"small, own size", png, QSize(), Qt::IgnoreAspectRatio, QSize(8, 6)},
        {"jpeg", jpeg, QSize(80, 80), Qt::KeepAspectRatio, QSize(80, 60)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodedPictureSize(c.bytes, c.shown, c.mode), c.decoded) << c.what;
        QByteArray format;
        const QImage image = DecodePictureBytes(c.bytes, c.shown, c.mode, &format);
        EXPECT_EQ(image.size(), c.decoded) << c.what;
        EXPECT_FALSE(format.isEmpty()) << c.what;
    }
    // Scaled down, the small picture keeps its colour.
    EXPECT_EQ(DecodePictureBytes(png, QSize(4, 3), Qt::KeepAspectRatio).pixelColor(2, 1), QColor(10, 200, 30));
    EXPECT_FALSE(DecodedPictureSize("not a picture", QSize(10, 10), Qt::KeepAspectRatio).isValid());
    EXPECT_TRUE(DecodePictureBytes("not a picture", QSize(10, 10), Qt::KeepAspectRatio).isNull());
}
