/*
 * Draws millimetre ruler strips into images and shows them on two widgets placed on the holder,
 * with a thin mark on each strip and a corner box above both. DesignerRulers builds the widgets
 * once. Draw renders fresh pictures for a zoom and puts the strips back home. The scroll methods
 * then shift a strip by the canvas scroll, and TrackCursor moves each mark to the pointer. The
 * corner box is raised after each move so the strips pass beneath it.
 */
#include "paper/rulers.h"

#include <QCursor>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

#include "paper/designerlayout.h"
#include "platform/fonts.h"

using namespace designer;

namespace {

// 0.01 mm board units as pixels at the screen's resolution.
double BoardUnitsToPixels(double units, double dpi)
{
    // 2540 hundredths of a millimetre make an inch, so at 96 dpi 150 units become 150 * 96 / 2540,
    // about 5.7 pixels.
    return units * dpi / 2540.0;
}

} // namespace

QImage DrawRulerPicture(bool horizontal, int zoomPercent, int zeroAt, double dpi)
{
    const QSize size = horizontal ? QSize(kRulerLength, kHRulerHeight) : QSize(kVRulerWidth, kRulerLength);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QColor(60, 60, 60));
    p.setFont(SongFont(8, false, FontUnit::Pixels));
    const double step = zoomPercent / 10.0; // one card millimetre in canvas pixels
    auto px = [dpi](double units) { return BoardUnitsToPixels(units, dpi); };
    // There are 251 ticks, 0 to 250 mm. Every tenth is long and labelled with its centimetre, and
    // every other fifth is middle length. At 150% step is 15, so tick 20 sits 300 pixels past
    // zeroAt and shows 2.
    for (int n = 0; n <= 250; ++n) {
        const double at = zeroAt + n * step;
        const bool longTick = n % 10 == 0;
        const bool middleTick = !longTick && n % 5 == 0;
        if (horizontal) {
            // Ticks run from a start offset to the bottom edge, so shorter ticks start lower; the
            // vertical strip does the same towards its right edge.
            const double start = px(longTick ? 150 : middleTick ? 350 : 450);
            p.drawLine(QPointF(at, start), QPointF(at, size.height()));
            if (longTick)
                p.drawText(QPointF(at + px(100), px(50) + 7), QString::number(n / 10));
        } else {
            const double start = px(longTick ? 210 : middleTick ? 410 : 510);
            p.drawLine(QPointF(start, at), QPointF(size.width(), at));
            if (longTick) {
                p.save();
                p.translate(px(360), at + px(100));
                p.rotate(90); // the labels run downwards
                p.drawText(QPointF(0, 0), QString::number(n / 10));
                p.restore();
            }
        }
    }
    // The edge line facing the canvas is drawn last so it lies over the tick ends.
    p.setPen(QColor(150, 160, 175));
    if (horizontal)
        p.drawLine(0, size.height() - 1, size.width(), size.height() - 1);
    else
        p.drawLine(size.width() - 1, 0, size.width() - 1, size.height());
    return picture;
}

RulerBoard::RulerBoard(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills its whole update rectangle itself, so Qt need not erase first; any area
    // beyond the picture stays white.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RulerBoard::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void RulerBoard::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    p.drawImage(0, 0, picture_);
}

DesignerRulers::DesignerRulers(QWidget* holder) : holder_(holder)
{
    hRuler_ = new RulerBoard(holder);
    hRuler_->setObjectName(QStringLiteral("横尺"));
    hRuler_->setGeometry(QRect(kHRulerHome, QSize(520, kHRulerHeight)));
    vRuler_ = new RulerBoard(holder);
    vRuler_->setObjectName(QStringLiteral("纵尺"));
    vRuler_->setGeometry(QRect(kVRulerHome, QSize(kVRulerWidth, 488)));

    // Each mark is a child of its strip, so it travels with the strip when it scrolls.
    hMark_ = new QLabel(hRuler_);
    hMark_->setObjectName(QStringLiteral("标签18"));
    hMark_->setGeometry(0, 0, 2, 18);
    hMark_->setStyleSheet(QStringLiteral("background: #808080;"));
    vMark_ = new QLabel(vRuler_);
    vMark_->setObjectName(QStringLiteral("标签19"));
    vMark_->setGeometry(0, 0, 20, 2);
    vMark_->setStyleSheet(QStringLiteral("background: #808080;"));

    corner_ = new QLabel(holder);
    corner_->setObjectName(QStringLiteral("图片框3"));
    corner_->setGeometry(kCorner);
    corner_->setStyleSheet(QStringLiteral("background: #e4eaf3; border-right: 1px solid #96a0af; "
                                          "border-bottom: 1px solid #96a0af;"));
    corner_->raise();
}

void DesignerRulers::Draw(int zoomPercent)
{
    const double dpi = holder_->logicalDpiX() > 0 ? holder_->logicalDpiX() : 96.0;
    // Tick 0 goes over the canvas origin in holder coordinates; subtracting a strip's home turns
    // that into a position along the strip.
    const QPoint zero = kViewport.topLeft() + QPoint(kCanvasHome, kCanvasHome);
    hRuler_->resize(kRulerLength, kHRulerHeight);
    vRuler_->resize(kVRulerWidth, kRulerLength);
    hRuler_->SetPicture(DrawRulerPicture(true, zoomPercent, zero.x() - kHRulerHome.x(), dpi));
    vRuler_->SetPicture(DrawRulerPicture(false, zoomPercent, zero.y() - kVRulerHome.y(), dpi));
    hRuler_->move(kHRulerHome);
    vRuler_->move(kVRulerHome);
    corner_->raise();
}

void DesignerRulers::ScrollHorizontally(int position)
{
    // Moving the strip left by the scroll keeps each tick over the same canvas point.
    hRuler_->move(kHRulerHome.x() - position, kHRulerHome.y());
    corner_->raise();
}

void DesignerRulers::ScrollVertically(int position)
{
    vRuler_->move(kVRulerHome.x(), kVRulerHome.y() - position);
    corner_->raise();
}

void DesignerRulers::TrackCursor()
{
    const QPoint global = QCursor::pos();
    // Mapping through the strip gives the pointer in strip coordinates, which already include the
    // scroll offset.
    hMark_->move(hRuler_->mapFromGlobal(global).x(), 0);
    vMark_->move(0, vRuler_->mapFromGlobal(global).y());
}
