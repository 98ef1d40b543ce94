#include "ecard/designer/designerpictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace {

const QColor kKey(255, 0, 255);
const QColor kInk(46, 78, 132);

void DrawIcon(QPainter& p, DesignerIcon icon, const QRectF& r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = r.width();
    auto at = [&](double fx, double fy) { return QPointF(r.left() + fx * s, r.top() + fy * s); };
    auto box = [&](double fx, double fy, double fw, double fh) {
        return QRectF(r.left() + fx * s, r.top() + fy * s, fw * s, fh * s);
    };
    // A closed outline through the given points.
    auto outline = [](const QPolygonF& points) {
        QPainterPath path;
        path.addPolygon(points);
        path.closeSubpath();
        return path;
    };
    const QPen ink(kInk, qMax(1.2, s / 16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    QFont font = p.font();
    switch (icon) {
        case DesignerIcon::Picture: {
            p.setBrush(QColor(226, 238, 252));
            p.drawRoundedRect(box(0.08, 0.16, 0.84, 0.68), s / 14, s / 14);
            const QPainterPath hills =
                outline({at(0.12, 0.8), at(0.38, 0.46), at(0.56, 0.66), at(0.68, 0.54), at(0.88, 0.8)});
            p.setBrush(QColor(80, 160, 90));
            p.drawPath(hills);
            p.setBrush(QColor(245, 190, 40));
            p.drawEllipse(at(0.72, 0.34), s * 0.07, s * 0.07);
            break;
        }
        case DesignerIcon::Text:
            font.setPixelSize(int(s * 0.7));
            font.setBold(true);
            p.setFont(font);
            p.drawText(r, Qt::AlignCenter, QStringLiteral("A"));
            p.drawLine(at(0.2, 0.9), at(0.8, 0.9));
            break;
        case DesignerIcon::Media: {
            p.setBrush(QColor(40, 44, 56));
            p.drawRoundedRect(box(0.06, 0.18, 0.88, 0.64), s / 12, s / 12);
            const QPainterPath play = outline({at(0.42, 0.34), at(0.66, 0.5), at(0.42, 0.66)});
            p.fillPath(play, QColor(250, 250, 250));
            break;
        }
        case DesignerIcon::Button: {
            QLinearGradient g(at(0, 0.25), at(0, 0.75));
            g.setColorAt(0, QColor(250, 252, 255));
            g.setColorAt(1, QColor(188, 204, 230));
            p.setBrush(g);
            p.drawRoundedRect(box(0.06, 0.26, 0.88, 0.48), s / 8, s / 8);
            font.setPixelSize(int(s * 0.22));
            p.setFont(font);
            p.drawText(box(0.06, 0.26, 0.88, 0.48), Qt::AlignCenter, QStringLiteral("OK"));
            break;
        }
        case DesignerIcon::EditBox:
            p.setBrush(Qt::white);
            p.drawRect(box(0.06, 0.3, 0.88, 0.4));
            p.drawLine(at(0.2, 0.38), at(0.2, 0.62));
            p.drawLine(at(0.15, 0.38), at(0.25, 0.38));
            p.drawLine(at(0.15, 0.62), at(0.25, 0.62));
            break;
        case DesignerIcon::ShapeBox:
            p.setBrush(QColor(190, 214, 246));
            p.drawRect(box(0.08, 0.1, 0.5, 0.5));
            p.setBrush(QColor(250, 200, 120));
            p.drawEllipse(box(0.38, 0.4, 0.54, 0.5));
            break;
        case DesignerIcon::Hyperlink:
            p.setPen(QPen(QColor(30, 90, 210), qMax(1.5, s / 11), Qt::SolidLine, Qt::RoundCap));
            p.drawRoundedRect(box(0.06, 0.36, 0.48, 0.26), s * 0.13, s * 0.13);
            p.drawRoundedRect(box(0.46, 0.36, 0.48, 0.26), s * 0.13, s * 0.13);
            p.drawLine(at(0.1, 0.82), at(0.9, 0.82));
            break;
        case DesignerIcon::Browser: {
            const QRectF globe = box(0.1, 0.1, 0.8, 0.8);
            p.setBrush(QColor(210, 232, 255));
            p.drawEllipse(globe);
            p.drawEllipse(globe.adjusted(s * 0.22, 0, -s * 0.22, 0));
            p.drawLine(at(0.1, 0.5), at(0.9, 0.5));
            p.drawLine(at(0.5, 0.1), at(0.5, 0.9));
            break;
        }
        case DesignerIcon::GraphicButton: {
            QLinearGradient g(at(0, 0.2), at(0, 0.8));
            g.setColorAt(0, QColor(255, 214, 120));
            g.setColorAt(1, QColor(236, 140, 40));
            p.setBrush(g);
            p.drawEllipse(box(0.08, 0.2, 0.84, 0.6));
            QPolygonF star;
            for (int i = 0; i < 10; ++i) {
                const double radius = (i % 2 ? 0.1 : 0.22) * s;
                const double angle = -M_PI / 2 + i * M_PI / 5;
                star << at(0.5, 0.5) + QPointF(radius * std::cos(angle), radius * std::sin(angle));
            }
            p.fillPath(outline(star), Qt::white);
            break;
        }
        case DesignerIcon::PaperMode:
            p.setBrush(Qt::white);
            p.drawRoundedRect(box(0.12, 0.24, 0.76, 0.5), s / 16, s / 16);
            p.drawLine(at(0.22, 0.4), at(0.55, 0.4));
            p.drawLine(at(0.22, 0.52), at(0.7, 0.52));
            p.drawLine(at(0.22, 0.62), at(0.6, 0.62));
            break;
        case DesignerIcon::Manual:
            p.setBrush(QColor(236, 244, 255));
            p.drawEllipse(box(0.12, 0.12, 0.76, 0.76));
            font.setPixelSize(int(s * 0.5));
            font.setBold(true);
            p.setFont(font);
            p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
            break;
        case DesignerIcon::Exit:
            p.setPen(QPen(QColor(200, 60, 50), qMax(1.5, s / 10), Qt::SolidLine, Qt::RoundCap));
            p.drawArc(box(0.18, 0.2, 0.64, 0.64), 120 * 16, 300 * 16);
            p.drawLine(at(0.5, 0.1), at(0.5, 0.48));
            break;
        case DesignerIcon::NewOrOpen: {
            const QPainterPath folder =
                outline({at(0.08, 0.3), at(0.36, 0.3), at(0.44, 0.38), at(0.92, 0.38), at(0.92, 0.82), at(0.08, 0.82)});
            p.setBrush(QColor(250, 212, 110));
            p.drawPath(folder);
            break;
        }
        case DesignerIcon::Save:
            p.setBrush(QColor(90, 130, 200));
            p.drawRoundedRect(box(0.14, 0.14, 0.72, 0.72), s / 16, s / 16);
            p.setBrush(Qt::white);
            p.drawRect(box(0.28, 0.14, 0.44, 0.26));
            p.drawRect(box(0.26, 0.56, 0.48, 0.3));
            break;
        case DesignerIcon::Publish:
            p.setBrush(QColor(250, 226, 150));
            p.drawRect(box(0.1, 0.34, 0.8, 0.5));
            p.drawLine(at(0.5, 0.1), at(0.5, 0.58));
            p.drawLine(at(0.36, 0.24), at(0.5, 0.1));
            p.drawLine(at(0.64, 0.24), at(0.5, 0.1));
            break;
        case DesignerIcon::TestRun: {
            const QPainterPath play = outline({at(0.26, 0.16), at(0.84, 0.5), at(0.26, 0.84)});
            p.setBrush(QColor(70, 170, 90));
            p.drawPath(play);
            break;
        }
        case DesignerIcon::Output:
            p.setBrush(QColor(226, 238, 252));
            p.drawRoundedRect(box(0.1, 0.2, 0.56, 0.66), s / 16, s / 16);
            p.drawLine(at(0.44, 0.52), at(0.9, 0.52));
            p.drawLine(at(0.76, 0.38), at(0.9, 0.52));
            p.drawLine(at(0.76, 0.66), at(0.9, 0.52));
            break;
        case DesignerIcon::ArrowLeft:
        case DesignerIcon::ArrowRight: {
            const bool left = icon == DesignerIcon::ArrowLeft;
            const QPainterPath arrow =
                outline({at(left ? 0.7 : 0.3, 0.2), at(left ? 0.3 : 0.7, 0.5), at(left ? 0.7 : 0.3, 0.8)});
            p.setBrush(kInk);
            p.drawPath(arrow);
            break;
        }
        case DesignerIcon::AddPage:
        case DesignerIcon::DeletePage:
            p.setPen(QPen(icon == DesignerIcon::AddPage ? QColor(40, 140, 70) : QColor(200, 60, 50), qMax(2.0, s / 7),
                          Qt::SolidLine, Qt::RoundCap));
            p.drawLine(at(0.22, 0.5), at(0.78, 0.5));
            if (icon == DesignerIcon::AddPage)
                p.drawLine(at(0.5, 0.22), at(0.5, 0.78));
            break;
    }
    p.restore();
}

} // namespace

QImage DrawECardDesignerBackground(QSize size, int bannerHeight, const QString& title)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(kKey);
    QPainter p(&picture);
    // No antialiasing on the outline: every edge pixel is either key or body.
    const QRect body(0, 0, size.width(), size.height());
    QPainterPath outline;
    outline.addRoundedRect(QRectF(body).adjusted(0, 0, -1, -1), 14, 14);
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, QColor(226, 234, 246));
    ground.setColorAt(1, QColor(206, 218, 236));
    p.fillPath(outline, ground);
    p.setClipPath(outline);
    QLinearGradient banner(0, 0, 0, bannerHeight);
    banner.setColorAt(0, QColor(58, 98, 170));
    banner.setColorAt(1, QColor(30, 60, 118));
    p.fillRect(QRect(0, 0, size.width(), bannerHeight + 8), banner);
    p.setRenderHint(QPainter::Antialiasing);
    // The emblem: a small card with a signal arc.
    p.setPen(QPen(QColor(240, 246, 255), 2));
    p.setBrush(QColor(90, 140, 220));
    p.drawRoundedRect(QRectF(22, 18, 50, 34), 5, 5);
    p.drawArc(QRectF(36, 26, 22, 22), 30 * 16, 120 * 16);
    p.drawArc(QRectF(42, 32, 10, 10), 30 * 16, 120 * 16);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(86, 10, 380, 34), Qt::AlignLeft | Qt::AlignVCenter, title);
    font.setPixelSize(13);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(196, 214, 242));
    p.drawText(QRect(88, 44, 380, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("电子名片设计"));
    // Panels: the command row, the canvas and the kind strip.
    p.setPen(QColor(160, 178, 208));
    p.setBrush(QColor(244, 247, 252));
    p.drawRoundedRect(QRectF(190.5, 82.5, 592, 76), 6, 6);
    p.drawRoundedRect(QRectF(188.5, 158.5, 594, 360), 6, 6);
    p.drawRoundedRect(QRectF(182.5, 518.5, 604, 76), 6, 6);
    p.setPen(QColor(205, 215, 230));
    p.drawLine(194, 186, 778, 186);
    p.setPen(QPen(QColor(24, 48, 100), 1));
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipping(false);
    p.drawPath(outline);
    return picture;
}

QImage DrawDesignerIcon(DesignerIcon icon, int side)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    DrawIcon(p, icon, QRectF(0, 0, side, side));
    return picture;
}

QImage DrawDesignerButtonFace(QSize size, DesignerIcon icon, const QString& caption, int state, bool onDark)
{
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(0, 0, size.width(), size.height()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (state > 0) {
        QLinearGradient g(0, 0, 0, size.height());
        const int alpha = onDark ? 70 : 255;
        g.setColorAt(0, state == 2 ? QColor(200, 214, 238, alpha) : QColor(255, 255, 255, alpha));
        g.setColorAt(1, state == 2 ? QColor(170, 190, 226, alpha) : QColor(222, 232, 248, alpha));
        p.setPen(QColor(onDark ? 220 : 120, onDark ? 230 : 148, onDark ? 250 : 196));
        p.setBrush(g);
        p.drawRoundedRect(frame, 5, 5);
    }
    const int shift = state == 2 ? 1 : 0;
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    p.setFont(font);
    const int textHeight = caption.isEmpty() ? 0 : 16;
    const int side = qMax(8, qMin(size.width() - 12, size.height() - textHeight - 10));
    const QRectF iconBox((size.width() - side) / 2.0 + shift, (size.height() - textHeight - side) / 2.0 + shift, side,
                         side);
    if (onDark) {
        // Icons on the banner sit on a light disc.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 210));
        p.drawEllipse(iconBox.adjusted(-3, -3, 3, 3));
    }
    DrawIcon(p, icon, iconBox);
    if (!caption.isEmpty()) {
        p.setPen(onDark ? QColor(255, 255, 255) : QColor(30, 44, 70));
        p.drawText(QRectF(shift, size.height() - textHeight - 3 + shift, size.width(), textHeight),
                   Qt::AlignHCenter | Qt::AlignVCenter, caption);
    }
    return face;
}

DesignerFaces DrawDesignerButtonFaces(QSize size, DesignerIcon icon, const QString& caption, bool onDark)
{
    return {DrawDesignerButtonFace(size, icon, caption, 0, onDark),
            DrawDesignerButtonFace(size, icon, caption, 1, onDark),
            DrawDesignerButtonFace(size, icon, caption, 2, onDark)};
}
