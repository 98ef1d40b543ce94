#pragma once
// Work the window waits for without stopping its thread: a picture decoded on the
// pool before it is placed. While an InputHold lives, the user's input reaches no
// window of the program (presses, double clicks, releases and moves of the mouse,
// the wheel, keys and their shortcuts, touch, tablet and input-method events, the
// window system's close requests are dropped) while every window goes on answering
// the window system and repainting; a busy cursor says so. A drag under way when a
// hold starts is ended where it was: the widget that took its press is sent its
// release at the place the pointer was last seen. Holds nest.
#include <QObject>
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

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

// Completes element from picture bytes as BuildPictureElement does and runs then(the
// element built, or none when the bytes do not read as a picture): at once for a
// picture whose header tells its size; for a drawing (drawn to learn its size) on the
// pool while an InputHold keeps the user's input out, then on the window thread once
// the hold is let go of.
void AfterPictureBuilt(const CardElement& element, const QByteArray& bytes, const QString& tag,
                       std::function<void(std::optional<CardElement> built)> then);

// Runs the window thread's events, an InputHold keeping the user's input out, until
// done says so (asked after each event and every few milliseconds): for a step that
// goes on only with work of the pool done (saving a card once its pictures are
// made), the windows answering meanwhile. Returns at once when done already says so.
void HoldInputUntil(const std::function<bool()>& done);
// Runs work on a thread of the pool and returns once it has run, the window thread
// answering meanwhile (HoldInputUntil); whatever work wrote is seen then.
void RunOnPoolAnswering(const std::function<void()>& work);
// Makes every prepared picture the card (gElements) waits for at once on the pool
// and returns once each is stored in the card, the window answering meanwhile
// (HoldInputUntil): what the card's saving, copying and printing take. At once when
// none is waited for.
void AwaitPreparedPictures();
