/*
 * Draws the start-up splash picture and runs its timing. Once shown, the splash holds for 1888 ms
 * on the hold timer. It then closes at once for operating-system families 1 and 2. For any other
 * family it fades on a second timer, stepping gSplashAlpha down by 25 every 222 ms and closing
 * once the value is 54 or less. The constructor sets the shared gSplashAlpha to 255 before any
 * fade.
 */
#include "shell/splash.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>

#include "shell/startup.h"
#include "shell/state.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

namespace {

constexpr int kHoldMs = 1888;
constexpr int kFadeMs = 222;
constexpr int kFadeStep = 25;

QImage DrawSplashPicture()
{
    WindowBackground look;
    look.size = QSize(480, 280);
    look.radius = 18;
    look.groundTop = QColor(34, 86, 156);
    look.groundBottom = QColor(14, 40, 84);
    look.diagonalGround = true;
    look.outline = QColor();
    QImage picture = DrawWindowBackground(look);
    QPainter p(&picture);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, 480, 280), 18, 18);
    // Clips to the window's rounded outline so the fanned cards never paint past its corners.
    p.setClipPath(outline);
    // Three fanned cards behind the name.
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cards[] = {QColor(255, 255, 255, 40), QColor(255, 255, 255, 70), QColor(255, 255, 255, 235)};
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(360, 150);
        // Each card turns 12 degrees more than the last (-18, -6, then 6 degrees) about the same
        // centre; the third and most opaque card lies in front.
        p.rotate(-18 + i * 12);
        p.setPen(Qt::NoPen);
        p.setBrush(cards[i]);
        p.drawRoundedRect(QRectF(-70, -44, 140, 88), 6, 6);
        p.restore();
    }
    p.save();
    p.translate(360, 150);
    // The markings use the same centre and the front card's 6-degree turn, so they sit on that
    // card.
    p.rotate(6);
    p.setBrush(QColor(44, 98, 170));
    p.drawEllipse(QRectF(-58, -30, 26, 26));
    p.setBrush(QColor(70, 70, 70));
    p.drawRect(QRectF(-24, -28, 62, 8));
    p.setBrush(QColor(160, 160, 160));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(-24, -10 + i * 11, 70 - i * 14, 5));
    p.restore();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::white);
    p.setFont(SongFont(22, true));
    p.drawText(QRect(34, 70, 280, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Veltrane"));
    p.setFont(SongFont(18, true));
    p.drawText(QRect(34, 114, 280, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("名片设计系统"));
    p.setFont(SongFont(10));
    p.setPen(QColor(196, 214, 240));
    p.drawText(QRect(34, 158, 260, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("纸质名片 · 电子名片"));
    p.setFont(SongFont(9));
    p.drawText(QRect(34, 236, 260, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("正在启动,请稍候..."));
    return picture;
}

QTimer* NamedTimer(const QString& name, QObject* parent)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    // The timers repeat; each handler stops its own timer.
    timer->setSingleShot(false);
    return timer;
}

} // namespace

SplashWindow::SplashWindow() : ShapedDialog(kSplashWindow, QSize(480, 280), kKeyMagenta, kProgramTitle)
{
    holdTimer_ = NamedTimer(QStringLiteral("时钟1"), this);
    fadeTimer_ = NamedTimer(QStringLiteral("时钟2"), this);
    connect(holdTimer_, &QTimer::timeout, this, &SplashWindow::OnSplashTimer);
    connect(fadeTimer_, &QTimer::timeout, this, &SplashWindow::OnSplashFadeTimer);
    SetBackground(DrawSplashPicture());
    gSplashAlpha = 255;
}

void SplashWindow::showEvent(QShowEvent* event)
{
    ShapedDialog::showEvent(event);
    // The hold starts only on the first show, so showing the window again never restarts the
    // timing.
    if (!holdTimer_->isActive() && !fadeTimer_->isActive())
        holdTimer_->start(kHoldMs);
}

void SplashWindow::OnSplashTimer()
{
    holdTimer_->stop();
    const int family = OperatingSystemFamily();
    if (family == 1 || family == 2) {
        accept();
        return;
    }
    // Family 3, and any family we do not know: fade out, so the splash always ends.
    fadeTimer_->start(kFadeMs);
}

void SplashWindow::OnSplashFadeTimer()
{
    // From 255 the steps run 230, 205 and so on down to 55, then 30, where the window closes: nine
    // fades and a tenth tick, about 2220 ms.
    if (gSplashAlpha > 54) {
        gSplashAlpha -= kFadeStep;
        setWindowOpacity(gSplashAlpha / 255.0);
        return;
    }
    fadeTimer_->stop();
    accept();
}
