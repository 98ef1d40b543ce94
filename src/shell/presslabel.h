#pragma once
// The one pressable label: a label that reports left presses and releases, used for
// links, transparent spots over a window's picture, and arrows held to scroll. A
// picture set on it is drawn in its middle instead of the label's own content.
#include <QImage>
#include <QLabel>

class PressLabel : public QLabel {
    Q_OBJECT
public:
    PressLabel(const QString& objectName, const QRect& place, QWidget* parent);
    void SetPicture(const QImage& picture);

signals:
    void pressed();
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};
