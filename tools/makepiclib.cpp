// Draws the program's picture library: a few categories of logos, backgrounds and
// icons in bmp, jpg and png, written under <target>/pic/<category>/.
#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace {

// Every picture starts premultiplied ARGB, filled either fully transparent or opaque white.
QImage Blank(int w, int h, bool transparent)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(transparent ? QColor(Qt::transparent) : QColor(Qt::white));
    return image;
}

// The fill runs diagonally from colour a at the top-left to colour b at the bottom-right. Kind 0
// draws a ring: the white disc punches the middle, and the brush goes back to the gradient for the
// small centre dot. Any kind above 2 gets the rounded square.
QImage Logo(const QColor& a, const QColor& b, int kind, bool transparent)
{
    QImage image = Blank(240, 240, transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 240, 240);
    fill.setColorAt(0, a);
    fill.setColorAt(1, b);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    if (kind == 0) {
        p.drawEllipse(QRectF(20, 20, 200, 200));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(70, 70, 100, 100));
        p.setBrush(fill);
        p.drawEllipse(QRectF(95, 95, 50, 50));
    } else if (kind == 1) {
        QPainterPath leaf;
        leaf.moveTo(120, 20);
        leaf.cubicTo(230, 60, 210, 200, 120, 220);
        leaf.cubicTo(30, 200, 10, 60, 120, 20);
        p.drawPath(leaf);
        p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(120, 50), QPointF(120, 200));
    } else if (kind == 2) {
        QPolygonF hexagon;
        for (int k = 0; k < 6; ++k)
            hexagon << QPointF(120 + 100 * std::cos(M_PI / 3 * k), 120 + 100 * std::sin(M_PI / 3 * k));
        p.drawPolygon(hexagon);
        p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(80, 140), QPointF(110, 90), QPointF(140, 130), QPointF(165, 95)}));
    } else {
        // The two white bars overlap in the square from (75, 144) to (101, 170), which forms an L.
        p.drawRoundedRect(QRectF(30, 30, 180, 180), 36, 36);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(75, 70, 26, 100));
        p.drawRect(QRectF(75, 144, 90, 26));
    }
    return image;
}

QImage Background(int kind)
{
    QImage image = Blank(900, 550, false);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == 0) {
        QLinearGradient sky(0, 0, 900, 550);
        sky.setColorAt(0, QColor(225, 236, 250));
        sky.setColorAt(1, QColor(120, 160, 215));
        p.fillRect(image.rect(), sky);
        p.setPen(Qt::NoPen);
        // Each of the five waves sits 30 pixels lower than the one before and is more opaque, with
        // alpha 40, 60, 80, 100 and 120. Each wave is closed along the bottom edge, so the lower
        // waves pile up over the upper ones.
        for (int k = 0; k < 5; ++k) {
            p.setBrush(QColor(255, 255, 255, 40 + 20 * k));
            QPainterPath wave;
            wave.moveTo(0, 380 + 30 * k);
            wave.cubicTo(300, 300 + 30 * k, 600, 460 + 30 * k, 900, 360 + 30 * k);
            wave.lineTo(900, 550);
            wave.lineTo(0, 550);
            p.drawPath(wave);
        }
    } else if (kind == 1) {
        p.fillRect(image.rect(), QColor(248, 244, 234));
        p.setPen(QPen(QColor(200, 170, 110), 2));
        // Each stripe rises 550 to the right at 45°. Starting at x = -550 lets the stripes that
        // begin left of the picture still cover its lower-left part, stepping every 36 pixels.
        for (int x = -550; x < 900; x += 36)
            p.drawLine(x, 550, x + 550, 0);
        p.fillRect(QRect(0, 0, 900, 60), QColor(150, 40, 40));
    } else {
        // The glow is centred on the picture, with two gold frames drawn 10 pixels apart inside
        // the edge.
        QRadialGradient glow(450, 275, 520);
        glow.setColorAt(0, QColor(60, 70, 90));
        glow.setColorAt(1, QColor(15, 18, 28));
        p.fillRect(image.rect(), glow);
        p.setPen(QPen(QColor(212, 175, 55), 3));
        p.drawRect(QRectF(24, 24, 852, 502));
        p.drawRect(QRectF(34, 34, 832, 482));
    }
    return image;
}

QImage Icon(int kind, const QColor& colour, bool transparent)
{
    QImage image = Blank(128, 128, transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
        case 0: // telephone handset
            // The brush changes to the colour only after the arc, so the arc stays an open stroke
            // while the two ends become filled discs.
            p.drawArc(QRectF(24, 24, 80, 80), 200 * 16, 140 * 16);
            p.setBrush(colour);
            p.drawEllipse(QRectF(18, 70, 24, 24));
            p.drawEllipse(QRectF(86, 70, 24, 24));
            break;
        case 1: // envelope
            p.drawRect(QRectF(16, 32, 96, 64));
            p.drawPolyline(QPolygonF({QPointF(16, 32), QPointF(64, 72), QPointF(112, 32)}));
            break;
        case 2: // map pin
        {
            QPainterPath pin;
            pin.moveTo(64, 116);
            pin.cubicTo(20, 70, 24, 14, 64, 14);
            pin.cubicTo(104, 14, 108, 70, 64, 116);
            p.drawPath(pin);
            p.drawEllipse(QRectF(50, 36, 28, 28));
            break;
        }
        default: // globe
            p.drawEllipse(QRectF(16, 16, 96, 96));
            p.drawEllipse(QRectF(44, 16, 40, 96));
            p.drawLine(16, 64, 112, 64);
            break;
    }
    return image;
}

// Formats other than PNG get the picture drawn onto opaque white RGB32, so transparent areas come
// out white. JPEG is saved at quality 90; other formats pass -1, which is Qt's default quality.
bool Save(const QString& folder, const QString& name, const QImage& image, const char* format)
{
    QDir().mkpath(folder);
    QImage out = image;
    if (qstrcmp(format, "PNG") != 0) { // no alpha channel: flatten onto white
        out = QImage(image.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawImage(0, 0, image);
    }
    return out.save(folder + QLatin1Char('/') + name, format, qstrcmp(format, "JPEG") == 0 ? 90 : -1);
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is forced even when QT_QPA_PLATFORM is already set. QGuiApplication
    // is created before the argument check so that it strips Qt's own options first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Without a target folder the tool exits with 2 and prints nothing.
    if (argc < 2)
        return 2;
    // Everything goes under <target>/pic/, in three category folders that Save creates when it
    // writes into them.
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/pic/");
    const QString logos = root + QStringLiteral("标志");
    const QString backgrounds = root + QStringLiteral("背景");
    const QString icons = root + QStringLiteral("图标");
    // Using &= runs every save even after one fails, and the exit code is 1 when any of them
    // failed.
    bool ok = true;
    ok &= Save(logos, QStringLiteral("圆环.png"), Logo(QColor(52, 108, 178), QColor(30, 60, 120), 0, true), "PNG");
    ok &= Save(logos, QStringLiteral("绿叶.png"), Logo(QColor(120, 190, 90), QColor(40, 120, 60), 1, true), "PNG");
    ok &= Save(logos, QStringLiteral("六边形.jpg"), Logo(QColor(240, 150, 60), QColor(200, 70, 40), 2, false), "JPEG");
    ok &= Save(logos, QStringLiteral("方角.bmp"), Logo(QColor(150, 90, 180), QColor(90, 40, 130), 3, false), "BMP");
    ok &= Save(backgrounds, QStringLiteral("蓝色波浪.jpg"), Background(0), "JPEG");
    ok &= Save(backgrounds, QStringLiteral("斜纹.jpg"), Background(1), "JPEG");
    ok &= Save(backgrounds, QStringLiteral("金框.bmp"), Background(2), "BMP");
    ok &= Save(icons, QStringLiteral("电话.png"), Icon(0, QColor(52, 108, 178), true), "PNG");
    ok &= Save(icons, QStringLiteral("邮件.png"), Icon(1, QColor(190, 70, 70), true), "PNG");
    ok &= Save(icons, QStringLiteral("地址.bmp"), Icon(2, QColor(58, 150, 98), false), "BMP");
    ok &= Save(icons, QStringLiteral("网址.jpg"), Icon(3, QColor(36, 140, 150), false), "JPEG");
    return ok ? 0 : 1;
}
