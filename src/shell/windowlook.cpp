#include "shell/windowlook.h"

#include <QBitmap>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWindow>

QImage DrawWindowPicture(QSize size, const QColor& key, const QString& title)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(key);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false); // hard edges: the key colour must stay pure
    const QRectF body(0, 0, size.width(), size.height());
    QPainterPath outline;
    outline.addRoundedRect(body, 10, 10);
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, QColor(250, 251, 253));
    ground.setColorAt(1, QColor(229, 235, 243));
    p.fillPath(outline, ground);
    QPainterPath strip;
    strip.setFillRule(Qt::WindingFill); // the overlap of the two shapes is filled, not a hole
    strip.addRoundedRect(QRectF(0, 0, size.width(), 40), 10, 10);
    strip.addRect(QRectF(0, 20, size.width(), 20));
    QLinearGradient band(0, 0, 0, 40);
    band.setColorAt(0, QColor(52, 108, 178));
    band.setColorAt(1, QColor(30, 74, 138));
    p.fillPath(strip.simplified(), band);
    p.setPen(QColor(30, 74, 138));
    p.drawPath(outline);
    if (!title.isEmpty()) {
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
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
    const QImage mask = picture.convertToFormat(QImage::Format_RGB32)
                            .createMaskFromColor(key.rgb(), Qt::MaskInColor);
    widget->setMask(QBitmap::fromImage(mask));
}

ShapedDialog::ShapedDialog(const QString& objectName, QSize size, const QColor& key,
                           const QString& title, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), key_(key)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setFixedSize(size);
    SetBackground(DrawWindowPicture(size, key, title));
}

void ShapedDialog::SetBackground(const QImage& picture)
{
    background_ = picture;
    ShapeByPicture(this, background_, key_);
    update();
}

void ShapedDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, background_);
}

void ShapedDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}

PictureButton::PictureButton(const QString& objectName, QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::SetFaces(const QImage& normal, const QImage& hot, const QImage& pressed)
{
    normal_ = normal;
    hot_ = hot;
    pressed_ = pressed;
    update();
}

static QImage DrawChoiceFace(QSize size, const QString& caption, const QString& glyph,
                             const QColor& accent, int state)
{
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(face.rect()).adjusted(3, 3, -3, -3);
    QLinearGradient ground(0, 0, 0, size.height());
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
    QFont glyphFont(QStringLiteral("宋体"));
    glyphFont.setPixelSize(int(emblem * 0.5));
    glyphFont.setBold(true);
    p.setFont(glyphFont);
    p.setPen(accent.darker(130));
    p.drawText(circle, Qt::AlignCenter, glyph);
    QFont captionFont(QStringLiteral("宋体"));
    captionFont.setPixelSize(qMax(12, int(size.height() / 13)));
    captionFont.setBold(true);
    p.setFont(captionFont);
    p.setPen(Qt::white);
    const QRectF text(card.left() + 4, circle.bottom() + 6, card.width() - 8, card.bottom() - circle.bottom() - 10);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
    return face;
}

void PictureButton::SetChoice(const QString& caption, const QString& glyph, const QColor& accent)
{
    setText(caption);
    SetFaces(DrawChoiceFace(size(), caption, glyph, accent, 0),
             DrawChoiceFace(size(), caption, glyph, accent, 1),
             DrawChoiceFace(size(), caption, glyph, accent, 2));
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

QFont SongFont(int pointSize, bool bold)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QPushButton* MakeCommandButton(const QString& objectName, const QString& text, const QRect& place,
                               QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setGeometry(place);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: #1e3f6e; border: 1px solid #7f9cc4; border-radius: 4px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dbe6f4); padding: 0px; }"
        "QPushButton:hover { border-color: #3d6fb0; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #ffffff, stop:1 #c8daf2); }"
        "QPushButton:pressed { background: #bcd0ec; }"));
    return button;
}

static QImage DrawCloseFace(int state)
{
    QImage face(QSize(22, 22), QImage::Format_ARGB32_Premultiplied);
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
    box->SetFaces(DrawCloseFace(0), DrawCloseFace(1), DrawCloseFace(2));
    QObject::connect(box, &QAbstractButton::clicked, dialog, &QDialog::reject);
    return box;
}
