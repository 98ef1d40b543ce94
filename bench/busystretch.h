#pragma once
// The window thread's longest busy stretch while something it started goes on.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>

struct BusyStretch {
    double longest = 0; // the window thread's longest busy stretch (seconds)
    double elapsed = 0; // from start until done held (seconds)
    bool done = false;  // false: the limit came first
};

// Runs start on the window thread, then the window thread's events until done holds
// or limitSeconds passed. A probe ticking every millisecond on the window thread
// measures its busy stretches as the gaps between its ticks, as a window system's ping
// would; start's own run is one stretch.
inline BusyStretch WindowThreadBusy(const std::function<void()>& start, const std::function<bool()>& done,
                                    double limitSeconds = 120)
{
    BusyStretch stretch;
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    qint64 last = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        stretch.longest = std::max(stretch.longest, double(now - last) / 1e9);
        last = now;
        if (done()) {
            stretch.elapsed = double(now) / 1e9;
            stretch.done = true;
            loop.quit();
        } else if (double(now) / 1e9 > limitSeconds) {
            stretch.elapsed = double(now) / 1e9;
            loop.quit();
        }
    });
    clock.start();
    start();
    last = clock.nsecsElapsed();
    stretch.longest = double(last) / 1e9;
    probe.start();
    loop.exec();
    return stretch;
}
