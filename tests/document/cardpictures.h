#pragma once
// Small builders and pixel probes shared by the rendering tests.
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QRect>
#include <QSemaphore>
#include <QThread>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

#include "cardsamples.h"
#include "document/drawnpictures.h"
#include "document/element.h"
#include "document/elementbuilders.h"
#include "document/preparedpictures.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "platform/pooltasks.h"
#include "scopedhook.h"

namespace cardtest {

inline QImage Solid(int w, int h, QColor colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

// Lets the window thread's events run until no element of the card waits for its
// prepared picture any more (each arrives as an event); false when one is still
// waiting after a minute.
inline bool WaitForPreparedPictures()
{
    return QTest::qWaitFor([] { return !PreparedPicturesPending(); }, 60000);
}

// Lets the window thread's events run until every picture a window waits to place
// (decoded on the pool first) has landed; false when one is still on its way after
// a minute.
inline bool WaitForPlacedPictures()
{
    return QTest::qWaitFor([] { return !PoolWorkLanding() && !PicturesBeingDrawn(); }, 60000);
}

// Keeps the pool's decodes of pictures a window waits to place (and of the pictures a
// canvas lacks) from starting until Release, or until it ends, then makes each with
// then (by default as the pool would); notes on which threads they ran.
class HeldDecodes {
public:
    explicit HeldDecodes(PoolDrawingJob then = [](const CardElement& plain) { return SharedPicture(plain); })
        : job_(PoolDrawingJobHook(), [gate = gate_, onWindow = onWindow_, jobs = jobs_,
                                      then = std::move(then)](const CardElement& plain) {
              ++*jobs;
              if (QThread::currentThread() == QCoreApplication::instance()->thread())
                  ++*onWindow;
              gate->acquire();
              gate->release();
              return then(plain);
          })
    {
    }
    ~HeldDecodes() { Release(); }
    HeldDecodes(const HeldDecodes&) = delete;
    HeldDecodes& operator=(const HeldDecodes&) = delete;
    void Release()
    {
        if (!released_)
            gate_->release(1 << 20);
        released_ = true;
    }
    // How many jobs came to the gate, and how many of them on the window thread.
    int Jobs() const { return *jobs_; }
    int OnWindowThread() const { return *onWindow_; }

private:
    std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>();
    std::shared_ptr<std::atomic<int>> onWindow_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> jobs_ = std::make_shared<std::atomic<int>>(0);
    bool released_ = false;
    ScopedHook<PoolDrawingJob> job_;
};

inline QByteArray Encoded(const QImage& image, const char* format = "PNG")
{
    return ImageToBytes(image, format);
}

inline QImage WhiteCard(int w, int h)
{
    return Solid(w, h, Qt::white, QImage::Format_RGB32);
}

inline CardElement Shape(const QString& kind, CardRect rect, int32_t bgr, int opacity = 255)
{
    return MakeShapeElement(kind, rect, bgr, opacity);
}

inline CardElement Picture(CardRect rect, const QByteArray& bytes)
{
    return MakePictureElement(rect, bytes);
}

inline CardElement Text(CardRect rect, const QString& content, TextAlignment alignment = TextAlignment::Left,
                        const QString& face = QStringLiteral("宋体"), int points = 12)
{
    return MakeTextElement(rect, content, alignment, face, points);
}

// Bounding box of the pixels that are not white; empty when there are none.
inline QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu)
                box |= QRect(x, y, 1, 1);
    return box;
}

inline QRgb Rgb(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

// A photo-like JPEG: a gradient under noise, so that the JPEG reader has real work
// and a picture decoded at a fraction of its size shows it. seed makes the noise.
inline QByteArray PhotoJpeg(int w, int h, quint32 seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(0.5, QColor(200, 40, 60));
    gradient.setColorAt(1, QColor(240, 200, 80));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QRandomGenerator random(seed);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] ^= random.bounded(32u) * 0x010101u;
    }
    return ImageToBytes(image, "JPEG");
}

// The card the way the pictures on it look drawn from their whole pixels: every
// picture element decoded at full size and smoothly scaled to its box, every other
// element left out. The reference a card drawn from pictures decoded at their box
// size is held against.
inline QImage WholePictureCard(const ElementVector& elements, QSize card)
{
    QImage picture = WhiteCard(card.width(), card.height());
    QPainter painter(&picture);
    for (const CardElement& e : elements) {
        const QImage whole = DecodePictureBytes(e.ProcessedPicture.isEmpty() ? e.Data : e.ProcessedPicture);
        if (ClassifyKind(e.Kind) == ElementFamily::Picture && !whole.isNull())
            painter.drawImage(
                QPoint(e.Rect.Left, e.Rect.Top),
                whole.scaled(e.Rect.Width, e.Rect.Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return picture;
}

// How far two pictures of one size lie apart, over the red, green and blue channel
// of every pixel: the mean and the largest absolute difference.
struct ChannelDifference {
    double mean = 0;
    int largest = 0;
};

inline ChannelDifference CompareChannels(const QImage& a, const QImage& b)
{
    ChannelDifference d;
    if (a.size() != b.size() || a.isNull())
        return {255, 255};
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int shift : {16, 8, 0}) {
                const int delta = std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
                sum += delta;
                d.largest = std::max(d.largest, delta);
            }
        }
    d.mean = double(sum) / (3.0 * a.width() * a.height());
    return d;
}

} // namespace cardtest
