#include "shell/windowlook.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyleHints>
#include <QWindow>

#include "platform/dialogs.h"
#include "platform/programstate.h"
#include "shell/captionfit.h"

QImage DrawWindowBackground(const WindowBackground& look)
{
    const QSize size = look.size;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(look.key);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false); // hard edges: the key colour must stay pure
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, size.width(), size.height()), look.radius, look.radius);
    QLinearGradient ground(0, 0, look.diagonalGround ? size.width() : 0, size.height());
    ground.setColorAt(0, look.groundTop);
    ground.setColorAt(1, look.groundBottom);
    p.fillPath(outline, ground);
    if (look.bandHeight > 0) {
        // Rounded at the top like the body, square where it meets the ground.
        QPainterPath band;
        band.setFillRule(Qt::WindingFill); // the overlap of the two shapes is filled, not a hole
        band.addRoundedRect(QRectF(0, 0, size.width(), look.bandHeight), look.radius, look.radius);
        band.addRect(QRectF(0, look.bandHeight / 2.0, size.width(), look.bandHeight / 2.0));
        QLinearGradient fill(0, 0, 0, look.bandHeight);
        fill.setColorAt(0, look.bandTop);
        fill.setColorAt(1, look.bandBottom);
        p.fillPath(band.simplified(), fill);
    }
    if (look.outline.isValid()) {
        p.setPen(look.outline);
        p.drawPath(outline);
    }
    return picture;
}

void DrawBandTitle(QPainter& p, const QString& title, const QString& subtitle)
{
    p.setFont(SongFont(20, true, FontUnit::Pixels));
    p.setPen(Qt::white);
    p.drawText(QRect(84, 12, 380, 30), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setFont(SongFont(12, false, FontUnit::Pixels));
    p.setPen(QColor(200, 220, 245));
    p.drawText(QRect(84, 40, 380, 20), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
}

QImage DrawWindowPicture(QSize size, const QColor& key, const QString& title)
{
    WindowBackground look;
    look.size = size;
    look.key = key;
    look.bandHeight = 40;
    QImage picture = DrawWindowBackground(look);
    if (!title.isEmpty()) {
        QPainter p(&picture);
        p.setFont(SongFont(15, true, FontUnit::Pixels));
        p.setPen(Qt::white);
        p.drawText(QRect(16, 0, size.width() - 32, 40), Qt::AlignVCenter | Qt::AlignLeft, title);
    }
    return picture;
}

void ShapeByPicture(QWidget* widget, const QImage& picture, const QColor& key)
{
    if (picture.isNull())
        return;
    // The mask image marks key pixels with 1 (white), which QBitmap reads as unset:
    // MaskInColor therefore leaves exactly the key colour out of the window.
    const QImage mask = picture.convertToFormat(QImage::Format_RGB32).createMaskFromColor(key.rgb(), Qt::MaskInColor);
    widget->setMask(QBitmap::fromImage(mask));
}

void CentreWindow(QWidget* window, const QWidget* owner)
{
    CentreOnOwner(window, owner);
}

ShapedDialog::ShapedDialog(const QString& objectName, QSize size, const QColor& key, const QString& title,
                           QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), key_(key)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setFixedSize(size);
    SetBackground(DrawWindowPicture(size, key, title));
    FitCaptions(this);
}

void ShapedDialog::SetBackground(const QImage& picture)
{
    background_ = picture;
    ShapeByPicture(this, background_, key_);
    update();
}

void ShapedDialog::setVisible(bool visible)
{
    // The toolkit's own placement of a dialog leaves room for a title bar that these
    // frameless windows do not have, which puts them 40 pixels above the middle.
    const bool place = visible && !isVisible() && !testAttribute(Qt::WA_Moved);
    if (place)
        CentreWindow(this, parentWidget());
    QDialog::setVisible(visible);
    if (place)
        setAttribute(Qt::WA_Moved, false); // placed afresh each time it is shown
}

void ShapedDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, background_);
}

namespace {

// Moves a window with the pointer from a left press to its release, once the pointer
// has been dragged: by the window system's move, or, where the window system refuses
// it (no window manager), by following the pointer itself. It watches the
// application's mouse events, since they go to whichever control took the press.
// A press released where it was moves nothing: a window manager's move begun on the
// press itself went on after a quick click's release had passed it by, until the
// next click dropped the window there (a click on 返回 moved the window instead,
// and the zoom list opened far from its box).
class PointerWindowMover : public QObject {
public:
    PointerWindowMover(QWidget* window, QPoint pressGlobal)
        : QObject(window), window_(window), press_(pressGlobal), offset_(pressGlobal - window->pos())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (!(move->buttons() & Qt::LeftButton)) {
                End(); // the release went elsewhere
                return false;
            }
            const QPoint at = move->globalPosition().toPoint();
            if (!following_) {
                if ((at - press_).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
                    return false;
                // The button is still down: the window system's move takes over from here.
                if (window_->windowHandle() && window_->windowHandle()->startSystemMove()) {
                    End();
                    return false;
                }
                following_ = true;
            }
            window_->move(at - offset_);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            End();
        }
        return false;
    }

private:
    void End()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
    }

    QWidget* window_;
    QPoint press_;
    QPoint offset_;
    bool following_ = false;
};

// The move underway: one pointer, one move at a time.
QPointer<QObject>& CurrentMover()
{
    static QPointer<QObject> current;
    return current;
}

// A move whose release never came goes with the program state (without an
// application no window is left to move).
[[maybe_unused]] const bool kMoverRegistered = RegisterStateReset([] {
    if (QCoreApplication::instance())
        delete CurrentMover().data();
    CurrentMover().clear();
});

} // namespace

bool MoveWindowOnPress(QWidget* window, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    MoveWindowOnDrag(window, event->globalPosition().toPoint());
    return true;
}

void MoveWindowOnDrag(QWidget* window, QPoint pressGlobal)
{
    // A move whose release never came ends here.
    delete CurrentMover().data();
    CurrentMover() = new PointerWindowMover(window, pressGlobal);
}

void ShapedDialog::mousePressEvent(QMouseEvent* event)
{
    MoveWindowOnPress(this, event);
    QDialog::mousePressEvent(event);
}

PictureButton::PictureButton(const QString& objectName, QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::DrawFaces(const FaceDrawer& draw)
{
    normal_ = draw(size(), 0);
    hot_ = draw(size(), 1);
    pressed_ = draw(size(), 2);
    update();
}

// shown is the part of the face that lies inside the window; the card is drawn there.
static QImage DrawChoiceFace(QSize size, const QRect& shown, const QString& caption, const QString& glyph,
                             const QColor& accent, int state)
{
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(shown).adjusted(3, 3, -3, -3);
    QLinearGradient ground(0, card.top(), 0, card.bottom());
    const QColor top = state == 2 ? accent.darker(115) : (state == 1 ? accent.lighter(118) : accent);
    ground.setColorAt(0, top.lighter(135));
    ground.setColorAt(1, top);
    p.setPen(QPen(accent.darker(140), state == 1 ? 2.0 : 1.0));
    p.setBrush(ground);
    p.drawRoundedRect(card, 12, 12);
    const qreal emblem = qMin(card.width(), card.height() * 0.6) * 0.62;
    const QRectF circle(card.center().x() - emblem / 2, card.top() + card.height() * 0.12, emblem, emblem);
    p.setBrush(QColor(255, 255, 255, 225));
    p.setPen(Qt::NoPen);
    p.drawEllipse(circle);
    p.setFont(SongFont(int(emblem * 0.5), true, FontUnit::Pixels));
    p.setPen(accent.darker(130));
    p.drawText(circle, Qt::AlignCenter, glyph);
    p.setPen(Qt::white);
    const QRectF text(card.left() + 4, circle.bottom() + 6, card.width() - 8, card.bottom() - circle.bottom() - 10);
    // Each line of the caption keeps to one line: on a narrow card the letters get
    // smaller rather than wrapping onto a line the card has no room for.
    const QStringList lines = caption.split(QLatin1Char('\n'));
    int pixels = qMax(12, int(card.height() / 13));
    for (; pixels > 8; --pixels) {
        p.setFont(SongFont(pixels, true, FontUnit::Pixels));
        int widest = 0;
        for (const QString& line : lines)
            widest = qMax(widest, p.fontMetrics().horizontalAdvance(line));
        if (widest <= text.width() + 2)
            break;
    }
    p.setFont(SongFont(pixels, true, FontUnit::Pixels));
    p.drawText(text.adjusted(-2, 0, 2, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
    return face;
}

void PictureButton::SetChoice(const QString& caption, const QString& glyph, const QColor& accent)
{
    setText(caption);
    // A button may reach past the edge of its window; its card is drawn in the part
    // that shows, a little way in from the window's edges.
    QRect shown = rect();
    if (const QWidget* window = parentWidget()) {
        const QRect inside = QRect(QPoint(0, 0), window->size()).adjusted(4, 0, -4, -6).translated(-pos());
        if (const QRect clipped = shown & inside; clipped.width() > 40 && clipped.height() > 40)
            shown = clipped;
    }
    DrawFaces([&](QSize size, int state) { return DrawChoiceFace(size, shown, caption, glyph, accent, state); });
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QImage& face = isDown() ? pressed_ : (hover_ ? hot_ : normal_);
    if (!face.isNull())
        p.drawImage(rect(), face.isNull() ? normal_ : face);
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

static QImage DrawBusyIcon()
{
    QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(16, 16);
        p.rotate(45.0 * i);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(52, 108, 178, 60 + i * 24));
        p.drawRoundedRect(QRectF(-2.5, -14, 5, 9), 2.5, 2.5);
        p.restore();
    }
    return icon;
}

QFrame* MakeBusyBox(const QString& objectName, const QRect& place, const QString& text, QWidget* parent,
                    const QString& iconName, const QString& textName)
{
    auto* box = new QFrame(parent);
    box->setObjectName(objectName);
    box->setGeometry(place);
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: #f4f7fb; border: 1px solid #346cb2;"
                                      " border-radius: 6px; }")
                           .arg(objectName));
    auto* icon = new QLabel(box);
    icon->setObjectName(iconName);
    icon->setPixmap(QPixmap::fromImage(DrawBusyIcon()));
    icon->setGeometry((place.width() - 32) / 2, 10, 32, 32);
    auto* label = new QLabel(text, box);
    label->setObjectName(textName);
    label->setGeometry(0, 48, place.width(), 22);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(SongFont(10, true));
    label->setStyleSheet(QStringLiteral("color: #1e3f6e;"));
    box->hide();
    return box;
}

void ShowBusyBox(QWidget* box)
{
    box->show();
    box->raise();
    box->repaint();
}

static QImage DrawCloseFace(QSize size, int state)
{
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    if (state > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(state == 2 ? QColor(160, 40, 40) : QColor(200, 60, 60));
        p.drawRoundedRect(QRectF(1, 1, 20, 20), 4, 4);
    }
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7, 7), QPointF(15, 15));
    p.drawLine(QPointF(15, 7), QPointF(7, 15));
    return face;
}

QAbstractButton* AddCloseBox(ShapedDialog* dialog)
{
    auto* box = new PictureButton(QStringLiteral("关闭框"), dialog);
    box->setGeometry(dialog->width() - 34, 9, 22, 22);
    box->setToolTip(QStringLiteral("关闭"));
    box->DrawFaces(&DrawCloseFace);
    QObject::connect(box, &QAbstractButton::clicked, dialog, &QDialog::reject);
    return box;
}
