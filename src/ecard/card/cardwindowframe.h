#pragma once
// The frame of an electronic card's window: with a border, 3 pixels on every side
// and a 24-pixel caption with the title, a minimise box and a close box; without
// one, the client area is the whole window. The design surface and the test run
// draw the same frame.
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

inline constexpr int kCardFrameBorder = 3;
inline constexpr int kCardFrameCaption = 24;
// Largest side of a card window.
inline constexpr int kCardWindowSideBound = 4096;

struct CardWindowLook {
    bool border = true;
    QString title;
    bool minimiseBox = true;
    bool closeBox = true;
};

// The client area inside a window of the outer size.
QRect CardWindowClientRect(QSize outer, bool border);
// Draws the frame (nothing without a border).
void PaintCardWindowFrame(QPainter& painter, QSize outer, const CardWindowLook& look);
// Boxes of the caption, in window pixels; empty when the box is absent.
QRect CardWindowCloseBox(QSize outer, const CardWindowLook& look);
QRect CardWindowMinimiseBox(QSize outer, const CardWindowLook& look);
