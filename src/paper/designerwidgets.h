#pragma once
// The designer's own small widgets: the canvas board, the ruler strips and the grip
// labels. They hold pictures and pass the user's mouse and keys to the window.
#include <QImage>
#include <QLabel>
#include <QWidget>

#include "paper/canvasgeometry.h"

class PaperDesignerWindow;

// 显示画板: the card at the current zoom, kept as a backing picture.
class CanvasBoard : public QWidget {
    Q_OBJECT
public:
    CanvasBoard(PaperDesignerWindow* window, QWidget* parent);
    // A white picture of the given size replaces the backing picture.
    void ResetPicture(QSize size);
    void PaintPicture(const QImage& picture, const QRect& target);
    // Draws picture stretched into target (canvas pixels, not necessarily whole ones),
    // changing only the pixels of clip.
    void PaintPicture(const QImage& picture, const QRectF& target, const QRect& clip);
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    PaperDesignerWindow* window_;
    QImage picture_;
};

// 横尺 / 纵尺: a strip that shows its ruler picture.
class RulerBoard : public QWidget {
    Q_OBJECT
public:
    explicit RulerBoard(QWidget* parent);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// One of the eight 6 x 6 grips; it follows the pointer while pressed.
class GripLabel : public QLabel {
    Q_OBJECT
public:
    GripLabel(Grip grip, PaperDesignerWindow* window);
    Grip Which() const { return grip_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Grip grip_;
    PaperDesignerWindow* window_;
    QPoint pressGlobal_;
    QPoint pressPos_;
    bool pressed_ = false;
};
