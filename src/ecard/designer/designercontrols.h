#pragma once
// Small controls of the designer window: a picture label that reports left presses
// and releases (strip arrows, the banner). The picture buttons are the shell's
// (AddPictureButton, shell/toolfaces.h).
#include <QImage>
#include <QLabel>

#include "ecard/designer/designerpictures.h"

class QAbstractButton;

class HoldLabel : public QLabel {
    Q_OBJECT
public:
    HoldLabel(const QString& objectName, QWidget* parent);
    void SetPicture(const QImage& picture);

signals:
    void leftPressed();
    void leftReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};
