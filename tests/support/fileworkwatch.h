#pragma once
// Notes where the user's files are read and written (FileWorkSeenHook). A read or
// write on another thread than the window's waits, before its first byte, until the
// window thread has run a check of its own: whether the input was held then (the busy
// cursor on) and whatever meanwhile asks. So the window thread is seen to answer while
// the file work goes on, and the check runs at a known point of it.
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QStringList>
#include <QThread>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

#include "platform/files.h"
#include "scopedhook.h"

class FileWorkWatch {
public:
    // meanwhile runs on the window thread for each read or write beside it, with its path.
    explicit FileWorkWatch(std::function<void(const QString& path)> meanwhile = {})
        : state_(std::make_shared<State>()),
          hook_(FileWorkSeenHook(), [state = state_, meanwhile = std::move(meanwhile)](const QString& path) {
              if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                  const std::lock_guard<std::mutex> lock(state->mutex);
                  state->onWindowThread << path;
                  return;
              }
              auto held = std::make_shared<std::promise<bool>>();
              std::future<bool> answer = held->get_future();
              QMetaObject::invokeMethod(
                  QCoreApplication::instance(),
                  [held, path, meanwhile] {
                      const QCursor* cursor = QGuiApplication::overrideCursor();
                      if (meanwhile)
                          meanwhile(path);
                      held->set_value(cursor && cursor->shape() == Qt::BusyCursor);
                  },
                  Qt::QueuedConnection);
              // Not a measure of time: only so that a window thread that never
              // answers fails the test instead of hanging it.
              const bool answered = answer.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
              const std::lock_guard<std::mutex> lock(state->mutex);
              state->beside << path;
              if (answered && answer.get())
                  state->besideHeld << path;
          })
    {
    }

    // The paths read or written on the window thread.
    QStringList OnWindowThread() const { return Locked(&State::onWindowThread); }
    // Those read or written on another thread.
    QStringList Beside() const { return Locked(&State::beside); }
    // Of those, the ones the window thread answered during, its input held.
    QStringList BesideHeld() const { return Locked(&State::besideHeld); }

private:
    struct State {
        std::mutex mutex;
        QStringList onWindowThread, beside, besideHeld;
    };
    QStringList Locked(QStringList State::*list) const
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        return (*state_).*list;
    }

    std::shared_ptr<State> state_;
    ScopedHook<FileWorkSeen> hook_;
};
