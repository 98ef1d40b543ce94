#pragma once
// The designer's own canvas board. It holds its picture and signals the user's mouse
// and keys; the canvas controller acts on the signals. (The grip labels are
// shell/grips.h.)
#include <QImage>
#include <QWidget>

#include "paper/canvasgeometry.h"

// 显示画板: the card at the current zoom, kept as a backing picture.
class CanvasBoard : public QWidget {
    Q_OBJECT
public:
    explicit CanvasBoard(QWidget* parent);
    // A white picture of the given size replaces the backing picture.
    void ResetPicture(QSize size);
    // Paints a card picture as the repaint path does (PaintRegionOnCanvas).
    void PaintCardPicture(const QImage& picture, const QRect& target);
    const QImage& Picture() const { return picture_; }

signals:
    // Left button pressed at a canvas point.
    void pressed(int x, int y);
    // The pointer moved to a canvas point while the left button is held.
    void dragged(int x, int y);
    // The pointer left the visible canvas while the left button is held.
    void draggedOut();
    // A button was let go at a canvas point.
    void released(Qt::MouseButton button, int x, int y);
    // A key went down (auto-repeats included) / came up for real (X11 sends a release
    // before every auto-repeated press; those are not passed on).
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void keyUp(int key);
    void focusLost();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QImage picture_;
};
