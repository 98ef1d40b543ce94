/*
 * Draws the designer's toolbar faces and icons. DrawDesignerIcon paints an icon on a 24-unit grid
 * scaled to any side; the seven click-action icons are drawn on a 32-unit grid and scaled into it.
 * Captions are split into words (WordStarts): runs of non-Chinese text, Chinese pairs, and single
 * connective characters. LayOutCaption then picks the largest pixel size from 11 down to 8 at
 * which the caption fits on one line or on two broken between words. DrawToolFace combines a state
 * ground, the icon and the laid-out caption. AddPictureButton hands that drawing to a
 * PictureButton for each size and state it asks for.
 */
#include "shell/toolfaces.h"

#include "shell/windowlook.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

namespace {

// The click-action icons, drawn on a 32 x 32 grid (the palette's side): lines in
// the ink c over paper white, with an orange accent.
void DrawActionShape(QPainter& p, DesignerIcon icon, const QColor& c)
{
    // Closed shapes take the paper brush, while polylines stay unfilled. The accent pen is set
    // only after the ink outline of each icon.
    const QColor accent(232, 140, 32), paper(250, 251, 253);
    p.setPen(QPen(c, 2));
    p.setBrush(paper);
    switch (icon) {
        // Envelope: a rectangle and a flap line from its top corners down to (16, 18).
        case DesignerIcon::SendMail:
            p.drawRect(QRectF(3, 8, 26, 17));
            p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 18), QPointF(29, 8)}));
            break;
        // Clock face: an ink hand from the centre straight up, then an accent hand to (22, 19).
        case DesignerIcon::Delay:
            p.drawEllipse(QRectF(4, 4, 24, 24));
            p.drawLine(QPointF(16, 16), QPointF(16, 8));
            p.setPen(QPen(accent, 2));
            p.drawLine(QPointF(16, 16), QPointF(22, 19));
            break;
        // Rounded balloon with a tail under its left side. The round cap gives the single accent
        // point at (16, 19) a visible dot.
        case DesignerIcon::MessageBox:
            p.drawRoundedRect(QRectF(3, 5, 26, 18), 3, 3);
            p.drawPolyline(QPolygonF({QPointF(9, 23), QPointF(8, 29), QPointF(15, 23)}));
            p.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(16, 9), QPointF(16, 15));
            p.drawPoint(QPointF(16, 19));
            break;
        // Sheet with its top-right corner cut from (20, 3) to (26, 9), and accent lines at y 13,
        // 18 and 23.
        case DesignerIcon::OpenFile:
            p.drawPolygon(QPolygonF({QPointF(7, 3), QPointF(20, 3), QPointF(26, 9), QPointF(26, 29), QPointF(7, 29)}));
            p.setPen(QPen(accent, 2));
            for (int y : {13, 18, 23})
                p.drawLine(QPointF(11, y), QPointF(22, y));
            break;
        // The folder takes its own yellow fill in place of paper, with its tab stepping down from
        // (12, 8) to (15, 11).
        case DesignerIcon::OpenFolder:
            p.setBrush(QColor(246, 200, 90));
            p.drawPolygon(QPolygonF(
                {QPointF(3, 8), QPointF(12, 8), QPointF(15, 11), QPointF(29, 11), QPointF(29, 26), QPointF(3, 26)}));
            break;
        // Globe of circle, equator and a narrow meridian ellipse, with an accent arrow up at x 25
        // from y 29 to 19.
        case DesignerIcon::SubmitData:
            p.drawEllipse(QRectF(4, 4, 24, 24));
            p.drawLine(QPointF(4, 16), QPointF(28, 16));
            p.drawEllipse(QRectF(11, 4, 10, 24));
            p.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(25, 29), QPointF(25, 19));
            p.drawPolyline(QPolygonF({QPointF(21, 23), QPointF(25, 19), QPointF(29, 23)}));
            break;
        // Two overlapping pages, the front one offset by (8, 4), and an accent arrow pointing
        // right at y 19.
        case DesignerIcon::JumpToPage:
            p.drawRect(QRectF(4, 4, 16, 22));
            p.drawRect(QRectF(12, 8, 16, 22));
            p.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(15, 19), QPointF(25, 19));
            p.drawPolyline(QPolygonF({QPointF(21, 15), QPointF(25, 19), QPointF(21, 23)}));
            break;
        // Other icons draw nothing here; DrawIconShape calls this only for the seven action icons.
        default: break;
    }
}

// Icons are drawn on a 24 x 24 grid and scaled to the requested side: lines in the
// ink c, fills a pale shade of it, except where a colour says what the thing is (a
// yellow star, a green play triangle, a red minus).
void DrawIconShape(QPainter& p, DesignerIcon icon, const QColor& c)
{
    // Pen widths are in grid units: at a 48-pixel side the scale is 2, so this 2-unit line is 4
    // pixels wide.
    QPen pen(c, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Fills use the ink's own colour at alpha 60 of 255, so each icon's shade follows its ink.
    const QColor fill(c.red(), c.green(), c.blue(), 60);
    // The head is two strokes ending 5 units back along the line and 4 to either side. From (17,
    // 4) to (17, 20) the direction is (0, 1) and the normal (-1, 0), so the strokes end at (13,
    // 15) and (21, 15).
    auto arrow = [&](QPointF from, QPointF to) {
        p.drawLine(from, to);
        const QPointF d = to - from;
        const qreal len = qSqrt(d.x() * d.x() + d.y() * d.y());
        const QPointF u = d / len;
        const QPointF n(-u.y(), u.x());
        p.drawLine(to, to - u * 5 + n * 4);
        p.drawLine(to, to - u * 5 - n * 4);
    };
    // Points and boxes in fractions of the grid's side.
    constexpr qreal kSide = 24;
    // at(0.5, 0.5) is (12, 12), the grid's centre.
    auto at = [](qreal fx, qreal fy) { return QPointF(fx * kSide, fy * kSide); };
    auto box = [](qreal fx, qreal fy, qreal fw, qreal fh) {
        return QRectF(fx * kSide, fy * kSide, fw * kSide, fh * kSide);
    };
    // Sheets of one size at the given corners, back to front: the back ones in back,
    // the front one white.
    auto stackedSheets = [&p](const QList<QPointF>& corners, QSizeF size, const QBrush& back) {
        p.setBrush(back);
        for (qsizetype i = 0; i < corners.size(); ++i) {
            if (i == corners.size() - 1)
                p.setBrush(Qt::white);
            p.drawRect(QRectF(corners[i], size));
        }
    };
    // A closed outline through the given points.
    auto outline = [](const QPolygonF& points) {
        QPainterPath path;
        path.addPolygon(points);
        path.closeSubpath();
        return path;
    };
    // A copy of the painter's font, changed and set only by the Text and Button cases.
    QFont font = p.font();
    switch (icon) {
        case DesignerIcon::NewOrOpen:
            p.setBrush(fill);
            p.drawPolygon(QPolygonF({{5, 3}, {15, 3}, {19, 7}, {19, 21}, {5, 21}}));
            p.drawLine(QPointF(9, 13), QPointF(15, 13));
            p.drawLine(QPointF(12, 10), QPointF(12, 16));
            break;
        case DesignerIcon::Save:
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
            p.drawRect(QRectF(8, 4, 8, 5));
            p.drawRect(QRectF(7, 13, 10, 7));
            break;
        case DesignerIcon::Print:
            p.drawRect(QRectF(7, 3, 10, 6));
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 14, 10, 7));
            break;
        // The back sheets take the pale fill.
        case DesignerIcon::Batch: stackedSheets({{8, 3}, {5, 7}, {2, 11}}, {13, 9}, fill); break;
        case DesignerIcon::ECard:
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(3, 4, 18, 12), 2, 2);
            p.drawLine(QPointF(12, 16), QPointF(12, 20));
            p.drawLine(QPointF(7, 20), QPointF(17, 20));
            p.drawLine(QPointF(7, 8), QPointF(13, 8));
            p.drawLine(QPointF(7, 12), QPointF(17, 12));
            break;
        case DesignerIcon::Manual:
            p.setBrush(fill);
            p.drawEllipse(QRectF(3, 3, 18, 18));
            // Arc angles are in sixteenths of a degree. This one starts at the left (180°) and
            // runs 270° the other way round, above the stem and the dot beneath it.
            p.drawArc(QRectF(8.5, 6.5, 7, 6), 180 * 16, -270 * 16);
            p.drawLine(QPointF(12, 12.5), QPointF(12, 14.5));
            p.drawPoint(QPointF(12, 17.5));
            break;
        case DesignerIcon::Exit:
            // Starting at 125° and spanning 290°, the arc ends at 55°, leaving a 70° gap at the
            // top where the line from y 3 to 12 stands.
            p.drawArc(QRectF(4, 5, 16, 16), 125 * 16, 290 * 16);
            p.drawLine(QPointF(12, 3), QPointF(12, 12));
            break;
        case DesignerIcon::InsertText: {
            // InsertText sets its own bold 20-pixel Serif font, while Text below resizes the
            // painter's font to 17 pixels.
            QFont f(QStringLiteral("Serif"));
            f.setPixelSize(20);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
            p.drawLine(QPointF(4, 22), QPointF(20, 22));
            break;
        }
        case DesignerIcon::InsertPicture:
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
            p.drawPolyline(QPolygonF({{5, 17}, {10, 11}, {13, 14}, {16, 10}, {20, 16}}));
            p.drawEllipse(QRectF(6, 7, 3, 3));
            break;
        case DesignerIcon::InsertShape:
            p.setBrush(fill);
            p.drawRect(QRectF(3, 3, 11, 11));
            p.drawEllipse(QRectF(10, 10, 11, 11));
            break;
        // With no brush the back sheet stays see-through; only the front one is white.
        case DesignerIcon::Copy: stackedSheets({{8, 3}, {4, 8}}, {11, 13}, Qt::NoBrush); break;
        case DesignerIcon::Paste:
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(4, 5, 16, 16), 2, 2);
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(8, 2, 8, 5), 1, 1);
            p.drawLine(QPointF(8, 12), QPointF(16, 12));
            p.drawLine(QPointF(8, 16), QPointF(14, 16));
            break;
        case DesignerIcon::Delete:
            p.drawLine(QPointF(4, 6), QPointF(20, 6));
            p.drawLine(QPointF(9, 6), QPointF(10, 3));
            p.drawLine(QPointF(10, 3), QPointF(14, 3));
            p.drawLine(QPointF(14, 3), QPointF(15, 6));
            p.setBrush(fill);
            p.drawPolygon(QPolygonF({{6, 6}, {18, 6}, {17, 21}, {7, 21}}));
            p.drawLine(QPointF(10, 10), QPointF(10, 17));
            p.drawLine(QPointF(14, 10), QPointF(14, 17));
            break;
        case DesignerIcon::MoveDown:
        case DesignerIcon::MoveUp: {
            // Two stacked cards beside an arrow pointing the way the element moves.
            const qreal from = icon == DesignerIcon::MoveDown ? 4 : 20;
            p.setBrush(fill);
            p.drawRect(QRectF(3, 3, 10, 8));
            p.drawRect(QRectF(3, 13, 10, 8));
            arrow(QPointF(17, from), QPointF(17, 24 - from));
            break;
        }
        case DesignerIcon::Undo:
        case DesignerIcon::Redo: {
            // A curved arrow turning back to the left (undo) or on to the right (redo).
            const qreal way = icon == DesignerIcon::Undo ? -1 : 1;
            // Undo draws its arc at x 5 and Redo at x 4, both starting at the top (90°), and
            // spanning 200° in opposite directions.
            p.drawArc(QRectF(icon == DesignerIcon::Undo ? 5 : 4, 6, 15, 14), 90 * 16, int(way * 200 * 16));
            // Undo's arrow runs from (11, 6) to (5, 6), pointing left; Redo's runs from (13, 6) to
            // (19, 6), pointing right.
            arrow(QPointF(12 + way, 6), QPointF(12 + 7 * way, 6));
            break;
        }
        case DesignerIcon::Picture: {
            p.setBrush(QColor(226, 238, 252));
            p.drawRoundedRect(box(0.08, 0.16, 0.84, 0.68), 1.7, 1.7);
            p.setBrush(QColor(80, 160, 90));
            p.drawPath(outline({at(0.12, 0.8), at(0.38, 0.46), at(0.56, 0.66), at(0.68, 0.54), at(0.88, 0.8)}));
            p.setBrush(QColor(245, 190, 40));
            // at(0.72, 0.34) is (17.28, 8.16): a round spot of radius 1.7 units centred there.
            p.drawEllipse(at(0.72, 0.34), 1.7, 1.7);
            break;
        }
        case DesignerIcon::Text:
            font.setPixelSize(17);
            font.setBold(true);
            p.setFont(font);
            p.drawText(QRectF(0, 0, kSide, kSide), Qt::AlignCenter, QStringLiteral("A"));
            p.drawLine(at(0.2, 0.9), at(0.8, 0.9));
            break;
        case DesignerIcon::Media:
            p.setBrush(QColor(40, 44, 56));
            p.drawRoundedRect(box(0.06, 0.18, 0.88, 0.64), 2, 2);
            // fillPath fills the triangle without the ink outline.
            p.fillPath(outline({at(0.42, 0.34), at(0.66, 0.5), at(0.42, 0.66)}), QColor(250, 250, 250));
            break;
        case DesignerIcon::Button: {
            QLinearGradient g(at(0, 0.25), at(0, 0.75));
            g.setColorAt(0, QColor(250, 252, 255));
            g.setColorAt(1, QColor(188, 204, 230));
            p.setBrush(g);
            p.drawRoundedRect(box(0.06, 0.26, 0.88, 0.48), 3, 3);
            // A 5-unit font, scaled with the grid, keeps "OK" inside the 11.5-unit-high button.
            font.setPixelSize(5);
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
            p.setPen(QPen(QColor(30, 90, 210), 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawRoundedRect(box(0.06, 0.36, 0.48, 0.26), 3, 3);
            p.drawRoundedRect(box(0.46, 0.36, 0.48, 0.26), 3, 3);
            p.drawLine(at(0.1, 0.82), at(0.9, 0.82));
            break;
        case DesignerIcon::Browser: {
            const QRectF globe = box(0.1, 0.1, 0.8, 0.8);
            p.setBrush(QColor(210, 232, 255));
            p.drawEllipse(globe);
            // The globe is 19.2 units wide; taking 5.3 off each side leaves an 8.6-unit-wide
            // ellipse as its meridian.
            p.drawEllipse(globe.adjusted(5.3, 0, -5.3, 0));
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
                // Points alternate between radius 5.28 and 2.4 units, every 36° from straight up,
                // so point 0 sits at (12, 6.72).
                const qreal radius = (i % 2 ? 0.1 : 0.22) * kSide;
                const qreal angle = -M_PI / 2 + i * M_PI / 5;
                star << at(0.5, 0.5) + QPointF(radius * qCos(angle), radius * qSin(angle));
            }
            // The white star is filled without an outline over the gradient ellipse.
            p.fillPath(outline(star), Qt::white);
            break;
        }
        case DesignerIcon::PaperMode:
            p.setBrush(fill);
            p.drawRoundedRect(box(0.12, 0.24, 0.76, 0.5), 1.5, 1.5);
            p.drawLine(at(0.22, 0.4), at(0.55, 0.4));
            p.drawLine(at(0.22, 0.52), at(0.7, 0.52));
            p.drawLine(at(0.22, 0.62), at(0.6, 0.62));
            break;
        case DesignerIcon::Publish:
            p.setBrush(QColor(250, 226, 150));
            p.drawRect(box(0.1, 0.34, 0.8, 0.5));
            p.drawLine(at(0.5, 0.1), at(0.5, 0.58));
            p.drawLine(at(0.36, 0.24), at(0.5, 0.1));
            p.drawLine(at(0.64, 0.24), at(0.5, 0.1));
            break;
        case DesignerIcon::TestRun:
            p.setBrush(QColor(70, 170, 90));
            p.drawPath(outline({at(0.26, 0.16), at(0.84, 0.5), at(0.26, 0.84)}));
            break;
        case DesignerIcon::Output:
            p.setBrush(QColor(226, 238, 252));
            p.drawRoundedRect(box(0.1, 0.2, 0.56, 0.66), 1.5, 1.5);
            p.drawLine(at(0.44, 0.52), at(0.9, 0.52));
            p.drawLine(at(0.76, 0.38), at(0.9, 0.52));
            p.drawLine(at(0.76, 0.66), at(0.9, 0.52));
            break;
        case DesignerIcon::ArrowLeft:
        case DesignerIcon::ArrowRight: {
            const bool left = icon == DesignerIcon::ArrowLeft;
            p.setBrush(c);
            // The triangle is filled in the ink itself, not the pale shade.
            p.drawPath(outline({at(left ? 0.7 : 0.3, 0.2), at(left ? 0.3 : 0.7, 0.5), at(left ? 0.7 : 0.3, 0.8)}));
            break;
        }
        case DesignerIcon::AddPage:
        case DesignerIcon::DeletePage:
            // The 3.4-unit pen gives AddPage a green plus and DeletePage a red minus; only AddPage
            // gets the vertical stroke.
            p.setPen(QPen(icon == DesignerIcon::AddPage ? QColor(40, 140, 70) : QColor(200, 60, 50), 3.4, Qt::SolidLine,
                          Qt::RoundCap));
            p.drawLine(at(0.22, 0.5), at(0.78, 0.5));
            if (icon == DesignerIcon::AddPage)
                p.drawLine(at(0.5, 0.22), at(0.5, 0.78));
            break;
        case DesignerIcon::Menu:
            p.drawLine(QPointF(5, 6), QPointF(19, 6));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            p.drawLine(QPointF(5, 18), QPointF(19, 18));
            break;
        case DesignerIcon::SendMail:
        case DesignerIcon::Delay:
        case DesignerIcon::MessageBox:
        case DesignerIcon::OpenFile:
        case DesignerIcon::OpenFolder:
        case DesignerIcon::SubmitData:
        case DesignerIcon::JumpToPage:
            // The 0.75 scale maps the 32-unit grid onto the 24-unit one. It multiplies the side /
            // 24 scale already set, so action icons end up at side / 32.
            p.scale(24.0 / 32.0, 24.0 / 32.0);
            DrawActionShape(p, icon, c);
            break;
    }
}

// A tool caption's full size and its text area's inset from the face's sides.
constexpr int kCaptionPixels = 11;
// The caption's text area is the face's width minus 2 * kCaptionInset, 1 pixel on each side.
constexpr int kCaptionInset = 1;

QFont CaptionFont(int pixelSize)
{
    // Sized in pixels (FontUnit::Pixels), so the pixel sizes 8 to 11 tried by LayOutCaption are
    // the sizes drawn.
    return SongFont(pixelSize, false, FontUnit::Pixels);
}

// Where each word of a caption begins (see CaptionWords).
QList<int> WordStarts(const QString& caption)
{
    // Each of these characters is a word of its own, even in the middle of a Chinese run.
    static const QString kConnectives = QStringLiteral("或为和与及的");
    QList<int> starts;
    bool inOther = false;  // within a run of characters that are neither Chinese nor spaces
    bool pairOpen = false; // a Chinese word of one character waits for its second
    // Example "保存或打印": 保 starts a pair and 存 closes it, 或 is a connective, and 打 starts a pair
    // that 印 closes. The starts are {0, 2, 3}, giving the words "保存", "或", "打印". For "Tab键" the
    // Latin run starts at 0 and 键 starts at 3.
    for (int i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c.isSpace()) {
            inOther = pairOpen = false;
            continue;
        }
        // Punctuation, digits and Latin letters are not Han, so they join the current run of other
        // characters, which begins a word only at its first character.
        if (c.script() != QChar::Script_Han) {
            if (!inOther)
                starts << i;
            inOther = true;
            pairOpen = false;
            continue;
        }
        inOther = false;
        // A connective also closes any pending pair, so the character after it starts a new word.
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

// The caption at pixelSize on one line or on two broken between whole words, whichever
// has the narrowest longest line; needed is that line's width.
CaptionLayout NarrowestLayout(const QString& caption, int pixelSize, int* needed)
{
    // A break is tried before every word start but the first; trimmed drops the spaces at the
    // break. For "保存或打印" it compares one line with "保存 / 或打印" and "保存或 / 打印".
    const QFontMetrics metrics(CaptionFont(pixelSize));
    const QList<int> starts = WordStarts(caption);
    CaptionLayout best{caption, pixelSize};
    *needed = metrics.horizontalAdvance(caption);
    for (int i = 1; i < starts.size(); ++i) {
        const QString first = caption.left(starts[i]).trimmed();
        const QString second = caption.mid(starts[i]).trimmed();
        const int longer = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        // The comparison is strict, so an equal width keeps one line, and among equal breaks the
        // earliest wins.
        if (longer < *needed) {
            *needed = longer;
            best = {first + u'\n' + second, pixelSize};
        }
    }
    return best;
}

} // namespace

QStringList CaptionWords(const QString& caption)
{
    const QList<int> starts = WordStarts(caption);
    QStringList words;
    for (int i = 0; i < starts.size(); ++i) {
        const int end = i + 1 < starts.size() ? starts[i + 1] : int(caption.size());
        words << caption.mid(starts[i], end - starts[i]).trimmed();
    }
    return words;
}

CaptionLayout LayOutCaption(const QString& caption, int width)
{
    // A caption that fits on one line at full size is never broken.
    if (QFontMetrics(CaptionFont(kCaptionPixels)).horizontalAdvance(caption) <= width)
        return {caption, kCaptionPixels};
    CaptionLayout best{caption, kCaptionPixels};
    // The first size whose narrowest layout fits is kept. When none fits even at 8 pixels, the
    // 8-pixel layout is returned anyway and may overflow.
    for (int pixelSize = kCaptionPixels; pixelSize >= 8; --pixelSize) {
        int needed = 0;
        best = NarrowestLayout(caption, pixelSize, &needed);
        if (needed <= width)
            break;
    }
    return best;
}

CaptionLayout ToolFaceCaption(QSize size, const QString& caption)
{
    // For a 60-pixel face the caption gets 58 pixels.
    return LayOutCaption(caption, size.width() - 2 * kCaptionInset);
}

int ToolFaceWidth(const QString& caption)
{
    int needed = 0;
    // Only the width matters here; the narrowest layout at 11 pixels decides it.
    NarrowestLayout(caption, kCaptionPixels, &needed);
    // A face this wide gives LayOutCaption exactly the needed width, so the caption stays at 11
    // pixels.
    return needed + 2 * kCaptionInset;
}

QImage DrawDesignerIcon(DesignerIcon icon, int side, const QColor& ink)
{
    // A premultiplied image cleared to transparent, so only the strokes and fills have alpha.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The 24-unit grid fills the whole side: at side 26 one unit is about 1.08 pixels.
    p.scale(side / 24.0, side / 24.0);
    DrawIconShape(p, icon, ink);
    return image;
}

QImage DrawToolFace(QSize size, DesignerIcon icon, const QString& caption, int state, bool onDark)
{
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 pixel so the ground's outline pen is not clipped at the image's edge.
    const QRectF box = QRectF(face.rect()).adjusted(1, 1, -1, -1);
    // State 0 draws no ground; 1 and 2 draw a gradient, 2 being the stronger one. On a dark
    // background the ground is translucent white.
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
    const QColor ink = onDark ? QColor(255, 255, 255) : kIconInk;
    // State 2 moves the content 1 pixel. An icon alone moves right and down; with a caption only
    // the icon's top moves, and its text with it.
    const int shift = state == 2 ? 1 : 0;
    if (caption.isEmpty()) {
        // An icon alone fills the face up to a small margin.
        const int side = std::max(8, std::min({26, size.width() - 6, size.height() - 6}));
        p.drawImage(QPointF((size.width() - side) / 2.0 + shift, (size.height() - side) / 2.0 + shift),
                    DrawDesignerIcon(icon, side, ink));
        return face;
    }
    // With a caption the icon is always 26 pixels, centred across the face with its top at 5.
    const int side = 26;
    const QImage glyph = DrawDesignerIcon(icon, side, ink);
    const int iconTop = 5 + shift;
    p.drawImage(QPointF((size.width() - side) / 2.0, iconTop), glyph);
    // For a 60-pixel-high face in state 0 the text area starts at 33 and is 26 high, ending 1
    // pixel above the bottom.
    const QRectF text(kCaptionInset, iconTop + side + 2, size.width() - 2 * kCaptionInset,
                      size.height() - iconTop - side - 3);
    // The layout is worked out from the face's own size on every draw, the same way
    // AddPictureButton does for the button's font.
    const CaptionLayout shown = ToolFaceCaption(size, caption);
    p.setFont(CaptionFont(shown.pixelSize));
    p.setPen(onDark ? QColor(235, 242, 252) : QColor(40, 48, 60));
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, shown.text);
    return face;
}

QAbstractButton* AddPictureButton(QWidget* parent, const QString& name, const QString& caption, DesignerIcon icon,
                                  const QRect& place, bool onDark)
{
    auto* button = new PictureButton(name, parent);
    // The tooltip carries the full caption even when the face shows it shrunk or broken over two
    // lines.
    button->setFocusPolicy(Qt::NoFocus);
    button->setText(caption);
    button->setToolTip(caption);
    button->setGeometry(place);
    // The font the caption is drawn in.
    if (!caption.isEmpty())
        button->setFont(CaptionFont(ToolFaceCaption(place.size(), caption).pixelSize));
    button->DrawFaces(
        [icon, caption, onDark](QSize size, int state) { return DrawToolFace(size, icon, caption, state, onDark); });
    return button;
}
