/*
 * Paints the designer's pictures in code: icons on a 24-unit grid scaled to any size, tool button
 * faces that stack an icon over a caption, and the title band's emblem and text. WordStarts splits
 * a caption into words; CaptionWords returns those words, and LayOutCaption uses the same starts
 * to choose a line break and a font size. DrawToolFace draws the icon with DrawToolIcon and the
 * caption with that layout. CaptionFont serves both measuring and drawing, so a caption measured
 * as fitting is drawn at that same size.
 */
#include "paper/toolfaces.h"

#include "shell/windowlook.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

namespace {

// Icons are drawn on a 24 x 24 grid and scaled to the requested side.
void DrawIconShape(QPainter& p, ToolIcon icon, const QColor& c)
{
    // Round caps and joins soften the 2-unit strokes once the grid is scaled; fill repeats the
    // colour at alpha 60 for the translucent bodies of filled shapes.
    QPen pen(c, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QColor fill(c.red(), c.green(), c.blue(), 60);
    // Draws a shaft, then a head whose two strokes run 5 units back from the tip and 4 to either
    // side, using the unit vector along the shaft and its normal.
    auto arrow = [&](QPointF from, QPointF to) {
        p.drawLine(from, to);
        const QPointF d = to - from;
        const qreal len = qSqrt(d.x() * d.x() + d.y() * d.y());
        const QPointF u = d / len;
        const QPointF n(-u.y(), u.x());
        p.drawLine(to, to - u * 5 + n * 4);
        p.drawLine(to, to - u * 5 - n * 4);
    };
    switch (icon) {
        case ToolIcon::NewOrOpen:
            p.setBrush(fill);
            p.drawPolygon(QPolygonF({{5, 3}, {15, 3}, {19, 7}, {19, 21}, {5, 21}}));
            p.drawLine(QPointF(9, 13), QPointF(15, 13));
            p.drawLine(QPointF(12, 10), QPointF(12, 16));
            break;
        case ToolIcon::Save:
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
            p.drawRect(QRectF(8, 4, 8, 5));
            p.drawRect(QRectF(7, 13, 10, 7));
            break;
        case ToolIcon::Print:
            p.drawRect(QRectF(7, 3, 10, 6));
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 14, 10, 7));
            break;
        case ToolIcon::Batch:
            p.setBrush(fill);
            p.drawRect(QRectF(8, 3, 13, 9));
            p.drawRect(QRectF(5, 7, 13, 9));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2, 11, 13, 9));
            break;
        case ToolIcon::ECard:
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(3, 4, 18, 12), 2, 2);
            p.drawLine(QPointF(12, 16), QPointF(12, 20));
            p.drawLine(QPointF(7, 20), QPointF(17, 20));
            p.drawLine(QPointF(7, 8), QPointF(13, 8));
            p.drawLine(QPointF(7, 12), QPointF(17, 12));
            break;
        case ToolIcon::Help:
            p.setBrush(fill);
            p.drawEllipse(QRectF(3, 3, 18, 18));
            // Qt angles are in sixteenths of a degree; the hook starts at 180 degrees and sweeps
            // 270 clockwise.
            p.drawArc(QRectF(8.5, 6.5, 7, 6), 180 * 16, -270 * 16);
            p.drawLine(QPointF(12, 12.5), QPointF(12, 14.5));
            p.drawPoint(QPointF(12, 17.5));
            break;
        case ToolIcon::Exit:
            // The ring starts at 125 degrees and sweeps 290, leaving a gap between 55 and 125
            // degrees at the top where the upright stroke stands.
            p.drawArc(QRectF(4, 5, 16, 16), 125 * 16, 290 * 16);
            p.drawLine(QPointF(12, 3), QPointF(12, 12));
            break;
        case ToolIcon::InsertText: {
            QFont f(QStringLiteral("Serif"));
            f.setPixelSize(20);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
            p.drawLine(QPointF(4, 22), QPointF(20, 22));
            break;
        }
        case ToolIcon::InsertPicture:
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
            p.drawPolyline(QPolygonF({{5, 17}, {10, 11}, {13, 14}, {16, 10}, {20, 16}}));
            p.drawEllipse(QRectF(6, 7, 3, 3));
            break;
        case ToolIcon::InsertShape:
            p.setBrush(fill);
            p.drawRect(QRectF(3, 3, 11, 11));
            p.drawEllipse(QRectF(10, 10, 11, 11));
            break;
        case ToolIcon::Copy:
            p.drawRect(QRectF(8, 3, 11, 13));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 8, 11, 13));
            break;
        case ToolIcon::Paste:
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(4, 5, 16, 16), 2, 2);
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(8, 2, 8, 5), 1, 1);
            p.drawLine(QPointF(8, 12), QPointF(16, 12));
            p.drawLine(QPointF(8, 16), QPointF(14, 16));
            break;
        case ToolIcon::Delete:
            p.drawLine(QPointF(4, 6), QPointF(20, 6));
            p.drawLine(QPointF(9, 6), QPointF(10, 3));
            p.drawLine(QPointF(10, 3), QPointF(14, 3));
            p.drawLine(QPointF(14, 3), QPointF(15, 6));
            p.setBrush(fill);
            p.drawPolygon(QPolygonF({{6, 6}, {18, 6}, {17, 21}, {7, 21}}));
            p.drawLine(QPointF(10, 10), QPointF(10, 17));
            p.drawLine(QPointF(14, 10), QPointF(14, 17));
            break;
        case ToolIcon::MoveDown:
        case ToolIcon::MoveUp: {
            // Two stacked cards beside an arrow pointing the way the element moves.
            const qreal from = icon == ToolIcon::MoveDown ? 4 : 20;
            p.setBrush(fill);
            p.drawRect(QRectF(3, 3, 10, 8));
            p.drawRect(QRectF(3, 13, 10, 8));
            // MoveDown runs the arrow from y 4 to 20, and MoveUp from 20 to 4.
            arrow(QPointF(17, from), QPointF(17, 24 - from));
            break;
        }
        case ToolIcon::Undo:
        case ToolIcon::Redo: {
            // A curved arrow turning back to the left (undo) or on to the right (redo).
            const qreal way = icon == ToolIcon::Undo ? -1 : 1;
            // way sets both the sweep direction of the 200-degree arc from its top and the
            // arrowhead's side: left from x 11 to 5 for undo, right from 13 to 19 for redo.
            p.drawArc(QRectF(icon == ToolIcon::Undo ? 5 : 4, 6, 15, 14), 90 * 16, int(way * 200 * 16));
            arrow(QPointF(12 + way, 6), QPointF(12 + 7 * way, 6));
            break;
        }
        case ToolIcon::Menu:
            p.drawLine(QPointF(5, 6), QPointF(19, 6));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            p.drawLine(QPointF(5, 18), QPointF(19, 18));
            break;
    }
}

QFont CaptionFont(int pixelSize)
{
    return SongFont(pixelSize, false, FontUnit::Pixels);
}

// Where each word of a caption begins (see CaptionWords).
QList<int> WordStarts(const QString& caption)
{
    static const QString kConnectives = QStringLiteral("或为和与及的");
    QList<int> starts;
    bool inOther = false;  // within a run of characters that are neither Chinese nor spaces
    bool pairOpen = false; // a Chinese word of one character waits for its second
    // For 插入或删除 the starts are 0, 2 and 3: 插 opens a pair, 入 closes it, 或 stands alone and 删 opens
    // the next pair. A space or a run of other characters ends any open pair, so 打印 PDF gives 0
    // and 3.
    for (int i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c.isSpace()) {
            inOther = pairOpen = false;
            continue;
        }
        if (c.script() != QChar::Script_Han) {
            if (!inOther)
                starts << i;
            inOther = true;
            pairOpen = false;
            continue;
        }
        inOther = false;
        // A connective always starts its own word and closes any open pair, so the next Han
        // character begins a new word.
        if (kConnectives.contains(c)) {
            starts << i;
            pairOpen = false;
        } else if (pairOpen) {
            pairOpen = false; // the second character of a pair
        } else {
            starts << i;
            pairOpen = true;
        }
    }
    return starts;
}

} // namespace

QStringList CaptionWords(const QString& caption)
{
    const QList<int> starts = WordStarts(caption);
    QStringList words;
    for (int i = 0; i < starts.size(); ++i) {
        // A word runs up to the next start; trimming drops the spaces between words. An empty
        // caption gives no starts and so no words.
        const int end = i + 1 < starts.size() ? starts[i + 1] : int(caption.size());
        words << caption.mid(starts[i], end - starts[i]).trimmed();
    }
    return words;
}

CaptionLayout LayOutCaption(const QString& caption, int width)
{
    if (QFontMetrics(CaptionFont(11)).horizontalAdvance(caption) <= width)
        return {caption, 11};
    const QList<int> starts = WordStarts(caption);
    CaptionLayout best{caption, 11};
    // Each size from 11 down to 8 starts from the single line and tries a break before every word
    // but the first. It keeps the break whose wider line is narrowest, and a tie keeps the earlier
    // break. The loop stops at the first size whose best layout fits; otherwise it ends with the
    // 8-pixel layout even though that is too wide. A one-word caption is never broken, only
    // shrunk.
    for (int pixelSize = 11; pixelSize >= 8; --pixelSize) {
        const QFontMetrics metrics(CaptionFont(pixelSize));
        best = {caption, pixelSize};
        int bestWidth = metrics.horizontalAdvance(caption);
        for (int i = 1; i < starts.size(); ++i) {
            const QString first = caption.left(starts[i]).trimmed();
            const QString second = caption.mid(starts[i]).trimmed();
            const int longer = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
            if (longer < bestWidth) {
                bestWidth = longer;
                best = {first + u'\n' + second, pixelSize};
            }
        }
        if (bestWidth <= width)
            break;
    }
    return best;
}

QImage DrawToolIcon(ToolIcon icon, int side, const QColor& colour)
{
    // Premultiplied ARGB cleared to transparent, so only the strokes show over a face. Scaling the
    // painter by side / 24 maps the grid onto the image and widens the pen in proportion.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 24.0, side / 24.0);
    DrawIconShape(p, icon, colour);
    return image;
}

QImage DrawToolFace(QSize size, ToolIcon icon, const QString& caption, int state, bool onDark)
{
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by a pixel so the rounded outline's stroke stays inside the image.
    const QRectF box = QRectF(face.rect()).adjusted(1, 1, -1, -1);
    // Only hot (1) and pressed (2) faces get a background. Pressed uses the stronger gradient, and
    // on the dark band the background is translucent white.
    if (state > 0) {
        QLinearGradient ground(0, 0, 0, size.height());
        if (onDark) {
            ground.setColorAt(0, QColor(255, 255, 255, state == 2 ? 70 : 45));
            ground.setColorAt(1, QColor(255, 255, 255, state == 2 ? 40 : 20));
            p.setPen(QColor(255, 255, 255, 110));
        } else {
            ground.setColorAt(0, state == 2 ? QColor(196, 217, 242) : QColor(236, 244, 253));
            ground.setColorAt(1, state == 2 ? QColor(170, 200, 236) : QColor(205, 224, 248));
            p.setPen(QColor(120, 160, 210));
        }
        p.setBrush(ground);
        p.drawRoundedRect(box, 4, 4);
    }
    const QColor ink = onDark ? QColor(255, 255, 255) : QColor(38, 84, 150);
    const int side = 26;
    const QImage glyph = DrawToolIcon(icon, side, ink);
    const int iconTop = 5 + (state == 2 ? 1 : 0);
    p.drawImage(QPointF((size.width() - side) / 2.0, iconTop), glyph);
    // The caption box sits 2 pixels under the icon, and a pressed face shifts both down by one.
    // For a 64 by 64 face at state 0 the box starts at y 33 and is 62 wide and 30 high, so
    // LayOutCaption fits the text to 62.
    const QRectF text(1, iconTop + side + 2, size.width() - 2, size.height() - iconTop - side - 3);
    const CaptionLayout shown = LayOutCaption(caption, int(text.width()));
    p.setFont(CaptionFont(shown.pixelSize));
    p.setPen(onDark ? QColor(235, 242, 252) : QColor(40, 48, 60));
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, shown.text);
    return face;
}

void DrawDesignerTitle(QImage& picture, const QString& title)
{
    // Draws in place on the given picture at fixed positions: the emblem spans x 22 to 70, and the
    // title and subtitle are left-aligned from x 84.
    QPainter p(&picture);
    // Emblem: two overlapping cards.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(255, 255, 255), 1.5));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(QRectF(22, 16, 40, 26), 3, 3);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRoundedRect(QRectF(30, 26, 40, 26), 3, 3);
    p.setPen(QPen(QColor(28, 70, 132), 2));
    p.drawLine(QPointF(35, 34), QPointF(52, 34));
    p.drawLine(QPointF(35, 40), QPointF(62, 40));
    p.drawLine(QPointF(35, 45), QPointF(58, 45));
    p.setFont(SongFont(20, true, FontUnit::Pixels));
    p.setPen(Qt::white);
    p.drawText(QRect(84, 12, 380, 30), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setFont(SongFont(12, false, FontUnit::Pixels));
    p.setPen(QColor(200, 220, 245));
    p.drawText(QRect(84, 40, 380, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("纸质名片设计"));
}
