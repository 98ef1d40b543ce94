#pragma once
// The drawing children started while a test runs, by process id, and whether one is
// gone.
#include <QList>
#include <cerrno>
#include <csignal>
#include <mutex>

#include "platform/drawingchild.h"
#include "scopedhook.h"

// Notes the process id of every drawing child started while it lives (on whichever
// thread starts it).
class StartedDrawingChildren {
public:
    StartedDrawingChildren()
        : told_(DrawingChildStartedHook(), [this](qint64 processId) {
              const std::lock_guard<std::mutex> lock(mutex_);
              started_ << processId;
          })
    {
    }
    QList<qint64> SoFar() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return started_;
    }
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        started_.clear();
    }

private:
    mutable std::mutex mutex_;
    QList<qint64> started_;
    ScopedHook<DrawingChildStarted> told_;
};

// Whether no process has that id any more (killed and reaped).
inline bool ChildGone(qint64 processId)
{
    return ::kill(pid_t(processId), 0) == -1 && errno == ESRCH;
}
