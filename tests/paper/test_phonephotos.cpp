// Phone photos of 12, 48 and 108 M pixels through the designer as a user takes them:
// inserted from the picture sources, drawn on the canvas, faded and turned with the
// panel's sliders, printed, saved and opened again. Each photo is made here, row by
// row, from small smooth content scaled up, so the content it shows at any size is
// known without decoding it whole.
#include <QTemporaryDir>
#include <cmath>

#include "../platform/smoothphotos.h"
#include "document/paperproject.h"
#include "document/printlist.h"
#include "panelfixture.h"
#include "pictures.h"
#include "platform/files.h"
#include "platform/imagebytes.h"

namespace {

// The photo's content at size, as its JPEG was written from before compression.
QImage ContentAt(QSize size)
{
    const cardtest::SmoothContent content(size);
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y)
        content.Row(y, image.scanLine(y));
    return image.convertToFormat(QImage::Format_RGB32);
}

// The part of picture at rect, over white.
QImage OverWhite(const QImage& picture, const QRect& rect = {})
{
    const QImage part = rect.isNull() ? picture : picture.copy(rect);
    QImage white(part.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter painter(&white);
    painter.drawImage(0, 0, part);
    return white;
}

QRect BoxOf(const CardElement& e)
{
    return {e.Rect.Left, e.Rect.Top, e.Rect.Width, e.Rect.Height};
}

// The part of a picture drawn at box that lies on the 900 x 550 card (what the
// canvas at zoom 100 and the printed card show of it), and that part of card.
QImage OnCard(const QImage& atBox, const QRect& box)
{
    return atBox.copy((box & QRect(0, 0, 900, 550)).translated(-box.topLeft()));
}
QImage BoxOnCard(const QImage& card, const QRect& box)
{
    return card.copy(box & QRect(0, 0, 900, 550));
}

// The most pixels a prepared picture holds a side for a box side: 2.4 times it,
// rounded up (a 600-dpi printer on the card's 254 pixels an inch).
int MostPrepared(int side)
{
    return int(std::ceil(side * 2.4 - 1e-9));
}

// What a photo of own size faded to half and turned by degrees looks like on a canvas
// of that size: its content at the scale the canvas is to the turned photo's extent,
// turned about the canvas's middle, at half opacity.
QImage FadedAndTurned(QSize own, int degrees, QSize canvas)
{
    const double r = degrees * M_PI / 180.0;
    // The canvas has the photo's shape; its height holds the turned photo's height.
    const double scale = canvas.height() / (own.height() * std::cos(r) + own.width() * std::sin(r));
    const QImage content = ContentAt(QSize(int(std::lround(own.width() * scale)), int(std::lround(own.height() * scale))));
    QImage picture(canvas, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.5);
    painter.translate(canvas.width() / 2.0, canvas.height() / 2.0);
    painter.rotate(degrees);
    painter.drawImage(QPointF(-content.width() / 2.0, -content.height() / 2.0), content);
    return picture;
}

// Sets a picture slider to value and lets it go, as a hand that dragged it there.
void SlideTo(QSlider* slider, int value)
{
    slider->setValue(value);
    const QPoint at = panel::HandleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
}

class PhonePhotos : public PanelTest, public ::testing::WithParamInterface<QSize> {};

TEST_P(PhonePhotos, AreInsertedDrawnFadedTurnedPrintedSavedAndOpened)
{
    const QSize own = GetParam();
    if (kSanitized && qint64(own.width()) * own.height() > 50'000'000)
        GTEST_SKIP() << "too slow under the sanitizers";
    const QByteArray photo = cardtest::SmoothJpeg(own, false);
    ASSERT_FALSE(photo.isEmpty());
    Open({}, 100);
    {
        ScriptedAnswers answers;
        AnswerPictureSource(answers, photo);
        QTest::mouseClick(Child<QAbstractButton>("超级按钮5"), Qt::LeftButton);
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
        EXPECT_TRUE(answers.messages().isEmpty()) << answers.messages().join('\n').toStdString();
    }
    ASSERT_EQ(ElementCount(), 1);
    {
        const CardElement& e = ElementAt(1);
        EXPECT_EQ(e.Data, photo);
        EXPECT_EQ(e.Content, QStringLiteral("jpg"));
        EXPECT_EQ(e.FontName, QStringLiteral("%1;%2").arg(own.width()).arg(own.height()));
        // Fitted to the card's width; its foot lies off the card.
        EXPECT_EQ(e.Rect, (CardRect{0, 0, 900, 675}));
    }
    const QRect box = BoxOf(ElementAt(1));

    // Drawn: the canvas at zoom 100 shows the content at its box.
    const QImage content = OnCard(ContentAt(box.size()), box);
    const cardtest::ChannelDifference drawn = cardtest::CompareChannels(BoxOnCard(CanvasPicture(*window), box), content);
    EXPECT_LE(drawn.mean, 1.2) << drawn.largest;
    EXPECT_LE(drawn.largest, 24);

    // Faded to half and turned by 15 degrees with the panel's sliders.
    Select(1);
    SlideTo(Child<QSlider>("滑块条1"), 50);
    SlideTo(Child<QSlider>("滑块条2"), 15);
    ASSERT_TRUE(cardtest::WaitForPreparedPictures());
    const CardElement& e = ElementAt(1);
    ASSERT_EQ(e.Opacity, 50);
    ASSERT_EQ(e.Rotation, 15);

    // Its prepared picture holds what the box needs, no more, read by Qt's own reader.
    const QImage prepared = QImage::fromData(e.ProcessedPicture, "PNG");
    ASSERT_FALSE(prepared.isNull());
    EXPECT_LE(prepared.width(), MostPrepared(box.width()));
    EXPECT_LE(prepared.height(), MostPrepared(box.height()));
    EXPECT_GE(prepared.width(), MostPrepared(box.width()) - 2);
    EXPECT_GE(prepared.height(), MostPrepared(box.height()) - 2);
    // Half transparent in the middle, nothing in the corners the turn leaves empty.
    EXPECT_NEAR(qAlpha(prepared.pixel(prepared.width() / 2, prepared.height() / 2)), 128, 2);
    EXPECT_EQ(qAlpha(prepared.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(prepared.pixel(prepared.width() - 1, prepared.height() - 1)), 0);
    const QImage expected = FadedAndTurned(own, 15, prepared.size());
    const cardtest::ChannelDifference made = cardtest::CompareChannels(OverWhite(prepared), OverWhite(expected));
    EXPECT_LE(made.mean, 0.75) << made.largest;

    // On the canvas and in the print list's card: the prepared picture in the box.
    const QImage inBox =
        OnCard(OverWhite(expected.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)), box);
    const QImage shown = BoxOnCard(CanvasPicture(*window), box);
    const cardtest::ChannelDifference onCanvas = cardtest::CompareChannels(shown, inBox);
    EXPECT_LE(onCanvas.mean, 0.75) << onCanvas.largest;
    const cardtest::ChannelDifference printed =
        cardtest::CompareChannels(BoxOnCard(RenderPrintCard(CurrentCardEntry()), box), inBox);
    EXPECT_LE(printed.mean, 0.75) << printed.largest;

    // Saved: the file holds the photo as it came and the small prepared picture.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("照片.vtb"));
    ASSERT_EQ(WritePaperProjectFile(path, gElements, gCardSize, [] { return RenderProjectPreview(); }),
              SaveOutcome::Saved);
    EXPECT_LE(QFileInfo(path).size(), photo.size() + e.ProcessedPicture.size() + (qint64(256) << 10));
    bool readable = false;
    ElementVector reopened;
    QString size;
    ASSERT_TRUE(ReadPaperProjectFile(ReadWholeFile(path, &readable), reopened, size));
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].Data, photo);
    EXPECT_EQ(ImageHeaderSize(reopened[0].ProcessedPicture), prepared.size());

    // Opened again, the card draws as it did.
    Open(reopened, 100);
    const cardtest::ChannelDifference again = cardtest::CompareChannels(BoxOnCard(CanvasPicture(*window), box), shown);
    EXPECT_LT(again.mean, 0.5) << again.mean;
    EXPECT_LE(again.largest, 3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PhonePhotos,
                         ::testing::Values(QSize(4000, 3000), QSize(8000, 6000), QSize(12000, 9000)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
