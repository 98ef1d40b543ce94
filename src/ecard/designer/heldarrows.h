#pragma once

#include <QObject>
#include <QTimer>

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
