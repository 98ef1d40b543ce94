/*
 * Builds the outlines a card window can take, indexed the same way by WindowShapeNames and
 * WindowShapePath. Most shapes are polygons given as fractions of the window's width and height
 * through Polygon. The stars come from Star. The ellipse, rounded rectangle and ring are built on
 * QPainterPath directly. Every path lies in the window's outer rectangle from (0, 0) to its size,
 * and any index without a case becomes the full rectangle.
 */
#include "ecard/card/windowshapes.h"

#include <QPolygonF>
#include <QtMath>
#include <initializer_list>

namespace {

// A polygon given in fractions of the window's width and height.
QPainterPath Polygon(QSizeF s, std::initializer_list<QPointF> points)
{
    QPolygonF polygon;
    // Each fraction scales by its own axis, so shapes stretch with the window: (0.5, 0) in a
    // 200×100 window becomes (100, 0).
    for (const QPointF& p : points)
        polygon << QPointF(p.x() * s.width(), p.y() * s.height());
    QPainterPath path;
    path.addPolygon(polygon);
    // Closing the subpath joins the last point back to the first, so the outline encloses an area.
    path.closeSubpath();
    return path;
}

// A star of n points between the outer and inner radius (fractions of the half sides).
QPainterPath Star(QSizeF s, int n, double inner, double turn = -90)
{
    QPolygonF polygon;
    const QPointF c(s.width() / 2, s.height() / 2);
    // The 2n points alternate between the outer radius (even i) and the inner radius (odd i), each
    // one turned 180/n degrees further. The default turn of -90 puts the first outer point
    // straight up, because y grows downward.
    for (int i = 0; i < 2 * n; ++i) {
        const double r = i % 2 == 0 ? 1.0 : inner;
        const double a = qDegreesToRadians(turn + i * 180.0 / n);
        // The radius scales by each half side separately, so in a window that is not square the
        // star stretches to fit. At 200×100 with turn -90, the centre is (100, 50) and the first
        // point is (100, 0).
        polygon << QPointF(c.x() + r * c.x() * std::cos(a), c.y() + r * c.y() * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

} // namespace

QStringList WindowShapeNames()
{
    // The list holds 30 names, and their order is the case order of WindowShapePath: index 0 is
    // the plain rectangle that the default branch draws.
    return {QStringLiteral("矩形"),     QStringLiteral("椭圆"),     QStringLiteral("圆角矩形"),
            QStringLiteral("环"),       QStringLiteral("正三角"),   QStringLiteral("倒三角"),
            QStringLiteral("左三角"),   QStringLiteral("右三角"),   QStringLiteral("平行四边形"),
            QStringLiteral("五边形"),   QStringLiteral("六边形"),   QStringLiteral("梯形"),
            QStringLiteral("菱形"),     QStringLiteral("五角星"),   QStringLiteral("十字星"),
            QStringLiteral("闪电形"),   QStringLiteral("爆炸形1"),  QStringLiteral("爆炸形2"),
            QStringLiteral("燕尾"),     QStringLiteral("折角矩形"), QStringLiteral("左箭头"),
            QStringLiteral("右箭头"),   QStringLiteral("上箭头"),   QStringLiteral("下箭头"),
            QStringLiteral("左右箭头"), QStringLiteral("上下箭头"), QStringLiteral("十字箭头"),
            QStringLiteral("丁字箭头"), QStringLiteral("燕尾箭头"), QStringLiteral("五边形箭头")};
}

QPainterPath WindowShapePath(int shape, QSize size)
{
    const QSizeF s(size);
    const QRectF all(QPointF(0, 0), s);
    QPainterPath path;
    switch (shape) {
        case 1: path.addEllipse(all); return path;
        // The corner radius is a sixth of the shorter side: a 300×120 window gets 20-pixel
        // corners.
        case 2: path.addRoundedRect(all, qMin(s.width(), s.height()) / 6, qMin(s.width(), s.height()) / 6); return path;
        case 3: {
            // OddEvenFill makes the inner ellipse, inset by a quarter of each side, a hole. Only
            // the ring between the two ellipses is inside the path.
            path.setFillRule(Qt::OddEvenFill);
            path.addEllipse(all);
            path.addEllipse(all.adjusted(s.width() / 4, s.height() / 4, -s.width() / 4, -s.height() / 4));
            return path;
        }
        // Cases 4 to 7 are triangles whose single apex lies at the top centre, bottom centre, left
        // middle and right middle in turn.
        case 4: return Polygon(s, {{0.5, 0}, {1, 1}, {0, 1}});
        case 5: return Polygon(s, {{0, 0}, {1, 0}, {0.5, 1}});
        case 6: return Polygon(s, {{0, 0.5}, {1, 0}, {1, 1}});
        case 7: return Polygon(s, {{0, 0}, {1, 0.5}, {0, 1}});
        case 8: return Polygon(s, {{0.25, 0}, {1, 0}, {0.75, 1}, {0, 1}});
        case 9: return Polygon(s, {{0.5, 0}, {1, 0.38}, {0.81, 1}, {0.19, 1}, {0, 0.38}});
        case 10: return Polygon(s, {{0.25, 0}, {0.75, 0}, {1, 0.5}, {0.75, 1}, {0.25, 1}, {0, 0.5}});
        case 11: return Polygon(s, {{0.25, 0}, {0.75, 0}, {1, 1}, {0, 1}});
        case 12: return Polygon(s, {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}});
        // The star cases differ in point count and inner radius. Cases 13 and 14 start straight
        // up; cases 16 and 17 start at -78 and -70 degrees.
        case 13: return Star(s, 5, 0.38);
        case 14: return Star(s, 4, 0.3);
        case 15:
            return Polygon(s, {{0.38, 0}, {0.62, 0}, {0.5, 0.36}, {0.78, 0.36}, {0.3, 1}, {0.42, 0.56}, {0.18, 0.56}});
        case 16: return Star(s, 8, 0.6, -78);
        case 17: return Star(s, 12, 0.7, -70);
        // The point (0.5, 0.75) cuts a notch up into the bottom edge.
        case 18: return Polygon(s, {{0, 0}, {1, 0}, {1, 1}, {0.5, 0.75}, {0, 1}});
        // Only the bottom-right corner is cut, from (1, 0.8) to (0.8, 1).
        case 19: return Polygon(s, {{0, 0}, {1, 0}, {1, 0.8}, {0.8, 1}, {0, 1}});
        // The head spans x 0 to 0.4; the shaft runs from there to the right edge between heights
        // 0.25 and 0.75. Cases 21 to 23 mirror this about the other sides.
        case 20: return Polygon(s, {{0, 0.5}, {0.4, 0}, {0.4, 0.25}, {1, 0.25}, {1, 0.75}, {0.4, 0.75}, {0.4, 1}});
        case 21: return Polygon(s, {{1, 0.5}, {0.6, 0}, {0.6, 0.25}, {0, 0.25}, {0, 0.75}, {0.6, 0.75}, {0.6, 1}});
        case 22: return Polygon(s, {{0.5, 0}, {1, 0.4}, {0.75, 0.4}, {0.75, 1}, {0.25, 1}, {0.25, 0.4}, {0, 0.4}});
        case 23: return Polygon(s, {{0.5, 1}, {1, 0.6}, {0.75, 0.6}, {0.75, 0}, {0.25, 0}, {0.25, 0.6}, {0, 0.6}});
        case 24:
            return Polygon(s, {{0, 0.5},
                               {0.25, 0},
                               {0.25, 0.25},
                               {0.75, 0.25},
                               {0.75, 0},
                               {1, 0.5},
                               {0.75, 1},
                               {0.75, 0.75},
                               {0.25, 0.75},
                               {0.25, 1}});
        case 25:
            return Polygon(s, {{0.5, 0},
                               {1, 0.25},
                               {0.75, 0.25},
                               {0.75, 0.75},
                               {1, 0.75},
                               {0.5, 1},
                               {0, 0.75},
                               {0.25, 0.75},
                               {0.25, 0.25},
                               {0, 0.25}});
        case 26:
            // This polygon has 24 points, six per arm, giving a head on each of the four sides
            // around a central square from 0.43 to 0.57.
            return Polygon(s, {{0.5, 0}, {0.65, 0.15}, {0.57, 0.15}, {0.57, 0.43}, {0.85, 0.43}, {0.85, 0.35},
                               {1, 0.5}, {0.85, 0.65}, {0.85, 0.57}, {0.57, 0.57}, {0.57, 0.85}, {0.65, 0.85},
                               {0.5, 1}, {0.35, 0.85}, {0.43, 0.85}, {0.43, 0.57}, {0.15, 0.57}, {0.15, 0.65},
                               {0, 0.5}, {0.15, 0.35}, {0.15, 0.43}, {0.43, 0.43}, {0.43, 0.15}, {0.35, 0.15}});
        case 27:
            return Polygon(s, {{0, 0.3},
                               {0.2, 0},
                               {0.2, 0.15},
                               {0.8, 0.15},
                               {0.8, 0},
                               {1, 0.3},
                               {0.8, 0.6},
                               {0.8, 0.45},
                               {0.6, 0.45},
                               {0.6, 1},
                               {0.4, 1},
                               {0.4, 0.45},
                               {0.2, 0.45},
                               {0.2, 0.6}});
        case 28:
            // The last point, (0.15, 0.5), cuts a notch into the tail end.
            return Polygon(s, {{0, 0.2}, {0.7, 0.2}, {0.7, 0}, {1, 0.5}, {0.7, 1}, {0.7, 0.8}, {0, 0.8}, {0.15, 0.5}});
        case 29: return Polygon(s, {{0, 0}, {0.75, 0}, {1, 0.5}, {0.75, 1}, {0, 1}});
        // Shape 0 and every number outside 1..29 end here with the plain rectangle.
        default: path.addRect(all); return path;
    }
}
