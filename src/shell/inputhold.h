#pragma once
// Work the window waits for without stopping its thread: a picture decoded on the
// pool before it is placed. While an InputHold lives, the user's input reaches no
// window of the program (clicks, keys and their shortcuts, the wheel, the window
// system's close requests are dropped) while every window goes on answering the
// window system and repainting; a busy cursor says so. Holds nest.
#include <QObject>
#include <functional>

#include "document/element.h"

class InputHold : public QObject {
public:
    InputHold();
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Makes a picture element's picture ready to draw in its box on the pool
// (ReadyPictureOnPool) while an InputHold keeps the user's input out, then lets go
// of the hold and runs then(whether the picture draws) on the window thread. The
// card is left as it is meanwhile: whatever then places lands on a card nobody
// could change, and nothing of the picture is shown before it is whole.
void AfterPictureReady(const CardElement& element, std::function<void(bool drawn)> then);

// Runs work on the pool (RunOnPoolThenLand) while an InputHold keeps the user's input
// out, then lets go of the hold and runs then on the window thread.
void AfterPoolWork(std::function<void()> work, std::function<void()> then);
// The same on a thread of its own (RunOnThreadThenLand), for short work that must not
// wait behind the pool's.
void AfterThreadWork(std::function<void()> work, std::function<void()> then);
