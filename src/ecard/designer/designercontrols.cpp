#include "ecard/designer/designercontrols.h"

#include <QMouseEvent>
#include <QPainter>

#include "shell/windowlook.h"

HoldLabel::HoldLabel(const QString& objectName, QWidget* parent) : QLabel(parent)
{
    setObjectName(objectName);
}

void HoldLabel::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void HoldLabel::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPoint((width() - picture_.width()) / 2, (height() - picture_.height()) / 2), picture_);
}

void HoldLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit leftPressed();
}

void HoldLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit leftReleased();
}

QAbstractButton* AddPictureButton(QWidget* parent, const char* name, const QString& caption, DesignerIcon icon,
                                  const QRect& place, bool onDark)
{
    auto* button = new PictureButton(QString::fromUtf8(name), parent);
    button->setFocusPolicy(Qt::NoFocus); // the design surface keeps the keys (arrows, Ctrl+Z)
    button->setGeometry(place);
    button->setText(caption);
    button->setToolTip(caption);
    const DesignerFaces faces = DrawDesignerButtonFaces(place.size(), icon, caption, onDark);
    button->DrawFaces([faces](QSize, int state) {
        return state == 2 ? faces.pressed : state == 1 ? faces.hot : faces.normal;
    });
    return button;
}
