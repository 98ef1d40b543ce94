#pragma once
// Small controls of the designer window: a picture label that reports left presses
// and releases (strip arrows, the banner), and the eight grips.
#include <QImage>
#include <QLabel>

class ECardDesignerWindow;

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

// A 6 x 6 grip: follows the pointer while pressed; the release applies the drag.
class GripHandle : public QLabel {
    Q_OBJECT
public:
    GripHandle(int grip, const QString& objectName, ECardDesignerWindow* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int grip_;
    ECardDesignerWindow* window_;
    bool pressed_ = false;
};
