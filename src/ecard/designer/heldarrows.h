#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

// The strips' arrows scroll while held: pressing an arrow starts its timer
// (unless it is already running) and letting go of either arrow stops both.
template <class Arrow>
void RepeatWhileHeld(Arrow* back, Arrow* forward, QTimer* backTimer, QTimer* forwardTimer, int intervalMs)
{
    auto start = [intervalMs](QTimer* timer) {
        if (!timer->isActive())
            timer->start(intervalMs);
    };
    auto stopBoth = [backTimer, forwardTimer] {
        backTimer->stop();
        forwardTimer->stop();
    };
    QObject::connect(back, &Arrow::pressed, backTimer, [backTimer, start] { start(backTimer); });
    QObject::connect(forward, &Arrow::pressed, forwardTimer, [forwardTimer, start] { start(forwardTimer); });
    QObject::connect(back, &Arrow::released, backTimer, stopBoth);
    QObject::connect(forward, &Arrow::released, forwardTimer, stopBoth);
}

// How long an arrow that also answers a click is held before its timer repeats.
inline constexpr int kRepeatDelayMs = 300;

// Arrows that answer a click as well as a hold: a press takes one step at once, and
// the timers (RepeatWhileHeld) repeat the step only once the arrow has been held for
// kRepeatDelayMs, so that a click takes exactly one step.
template <class Arrow>
void StepThenRepeatWhileHeld(Arrow* back, Arrow* forward, QTimer* backTimer, QTimer* forwardTimer, int intervalMs,
                             const std::function<void()>& stepBack, const std::function<void()>& stepForward)
{
    auto held = std::make_shared<QElapsedTimer>();
    auto wire = [held](Arrow* arrow, QTimer* timer, const std::function<void()>& step) {
        QObject::connect(arrow, &Arrow::pressed, timer, [held, step] {
            held->start();
            step();
        });
        QObject::connect(timer, &QTimer::timeout, timer, [held, step] {
            if (held->isValid() && held->hasExpired(kRepeatDelayMs))
                step();
        });
    };
    wire(back, backTimer, stepBack);
    wire(forward, forwardTimer, stepForward);
    RepeatWhileHeld(back, forward, backTimer, forwardTimer, intervalMs);
}
