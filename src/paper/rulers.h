#pragma once
// The designer's rulers: the millimetre pictures of 横尺 and 纵尺, the two cursor
// marks that follow the pointer and the corner box where the rulers meet.
#include <QImage>
#include <QWidget>

class QLabel;

// A ruler strip's picture: card millimetres at zoomPercent, tick 0 at pixel zeroAt
// along the strip; dpi turns the tick lengths (0.01 mm board units) into pixels.
QImage DrawRulerPicture(bool horizontal, int zoomPercent, int zeroAt, double dpi);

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

// Both rulers with their marks and the corner box, built on 画板1.
class DesignerRulers {
public:
    explicit DesignerRulers(QWidget* holder);
    // Draws both rulers for zoomPercent (tick 0 over the unscrolled canvas) and puts
    // them back home.
    void Draw(int zoomPercent);
    // Shifts a ruler with the canvas scrolled by position pixels.
    void ScrollHorizontally(int position);
    void ScrollVertically(int position);
    // Moves the marks under the pointer's current place.
    void TrackCursor();

private:
    QWidget* holder_;
    RulerBoard* hRuler_;
    RulerBoard* vRuler_;
    QLabel* hMark_;
    QLabel* vMark_;
    QLabel* corner_;
};
