// Photos on the designer's canvas at every zoom look as their whole pictures scaled to
// their boxes do.
#include "designerfixture.h"

#include "../document/cardpictures.h"
#include "document/repaint.h"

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
