#pragma once
// A realistic 9.0*5.5cm card of twenty elements (texts, pictures, shapes) for the
// benchmarks: BuildCard() resets the program state and fills gCardSize and gElements.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include "benchmain.h"
#include "document/drawnpictures.h"
#include "document/elementbuilders.h"
#include "document/picture.h"
#include "document/preparedpictures.h"
#include "document/state.h"
#include "platform/imagebytes.h"
#include "platform/pooltasks.h"
#include "platform/programstate.h"

namespace samplecard {

// Whether some picture is still made on the pool for a window: one it waits to place,
// one its canvas lacks, or a prepared picture the card waits for.
inline bool PicturesPending()
{
    return PoolWorkLanding() || PicturesBeingDrawn() || PreparedPicturesPending();
}

// Runs the window thread's events until every picture a window waits to place or draw
// (made on the pool first) has landed; false when one is still on its way after a
// minute.
inline bool WaitForPlacedPictures()
{
    QElapsedTimer clock;
    clock.start();
    while (PicturesPending() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !PicturesPending();
}

// A photo-like picture: a gradient with noise of the given strength (below 256), so
// JPEG has real work; 4000 x 3000 with noise 32 is a phone photo's JPEG of about 1.4 MB.
inline QByteArray Photo(int w, int h, const char* format, unsigned noise = 16)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(240, 200, 80));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] ^= random.bounded(noise) * 0x010101u;
    }
    return ImageToBytes(image, format);
}

// The photo with a comment segment right after its start marker: other bytes with the
// same pixels, as a card of different photos holds.
inline QByteArray NumberedPhoto(const QByteArray& photo, int index)
{
    const QByteArray text = "photo " + QByteArray::number(index);
    const int length = int(text.size()) + 2;
    QByteArray comment("\xFF\xFE", 2);
    comment += char(length >> 8);
    comment += char(length & 0xFF);
    comment += text;
    return photo.left(2) + comment + photo.mid(2);
}

inline CardElement Text(CardRect rect, const QString& content, TextAlignment alignment, int points,
                        const QString& style)
{
    return MakeTextElement(rect, content, alignment, QStringLiteral("宋体"), points, style, 0x202020);
}

inline CardElement PictureElement(const QByteArray& bytes, CardRect rect, int opacity, int rotation)
{
    CardElement e;
    BuildPictureElement(e, bytes, QString());
    e.Rect = rect;
    e.Opacity = opacity;
    e.Rotation = rotation;
    e.ProcessedPicture = PreparePicture(e);
    return e;
}

inline void BuildCard()
{
    ResetProgramState();
    gCardSize = kCardSize90x55;
    const TextAlignment left = TextAlignment::Left, centre = TextAlignment::Centre, right = TextAlignment::Right;
    gElements = {
        MakeShapeElement(kKindRectangle, {0, 0, 900, 550}, 0xF8F4F0, 255),
        PictureElement(Photo(1200, 800, "JPEG"), {0, 0, 900, 550}, 35, 0),
        MakeShapeElement(kKindRectangle, {0, 430, 900, 120}, 0x804020, 200),
        MakeShapeElement(TriangleKind(3), {700, 0, 200, 160}, 0x2060C0, 220),
        MakeShapeElement(TriangleKind(7), {0, 330, 180, 100}, 0x40A040, 180),
        MakeShapeElement(kKindEllipse, {40, 40, 150, 150}, 0xFFFFFF, 230),
        PictureElement(Photo(400, 400, "PNG"), {55, 55, 120, 120}, 100, 0),
        PictureElement(Photo(300, 300, "PNG"), {740, 300, 110, 110}, 100, 0),
        PictureElement(Photo(640, 480, "JPEG"), {560, 180, 120, 90}, 80, 15),
        PictureElement(Photo(200, 60, "BMP"), {230, 470, 200, 60}, 100, 0),
        MakeShapeElement(kKindEllipse, {600, 460, 60, 60}, 0x00C0FF, 128),
        Text({230, 60, 300, 40}, QStringLiteral("张三丰"), left, 28, QStringLiteral("粗体")),
        Text({230, 115, 300, 24}, QStringLiteral("高级工程师 / Senior Engineer"), left, 12, QStringLiteral("正常")),
        Text({230, 180, 400, 90},
             QStringLiteral("电话：010-12345678\r\n手机：138 0000 0000\r\n邮箱：zhang@example.com"), left, 11,
             QStringLiteral("正常")),
        Text({230, 290, 420, 50}, QStringLiteral("北京市海淀区中关村大街 1 号\r\n\r\n邮编 100080"), centre, 10,
             QStringLiteral("斜体")),
        Text({600, 30, 260, 30}, QStringLiteral("示例科技有限公司"), right, 16, QStringLiteral("粗斜体")),
        Text({600, 70, 260, 20}, QStringLiteral("EXAMPLE TECHNOLOGY CO., LTD."), right, 9, QStringLiteral("正常")),
        Text({40, 440, 160, 20}, QStringLiteral("www.example.com"), left, 10, QStringLiteral("正常")),
        Text({700, 500, 180, 20}, QStringLiteral("微信 / WeChat"), centre, 10, QStringLiteral("正常")),
        MakeShapeElement(TriangleKind(5), {820, 470, 80, 80}, 0x0000FF, 255),
    };
}

} // namespace samplecard
