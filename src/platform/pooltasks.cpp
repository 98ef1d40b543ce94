#include "platform/pooltasks.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

struct PoolTasks::Gate {
    std::mutex mutex;
    std::condition_variable ended;
    std::function<void()> work; // let go once closed
    int running = 0;
    bool closed = false;
};

// The gates of the tasks started and not taken yet, oldest first. A task queued on
// the pool carries nothing of its own: it takes the oldest gate here, under this
// lock, so whatever its starter wrote before queueing it is handed over by a lock
// of ours (the pool's queue hands it over as well, but through locks of Qt's that
// thread checkers built into our code cannot see).
struct PoolTasks::Handover {
    std::mutex mutex;
    std::deque<std::shared_ptr<Gate>> gates;
};

PoolTasks::Handover& PoolTasks::Handed()
{
    static Handover handover;
    return handover;
}

PoolTasks::PoolTasks(std::function<void()> work) : gate_(std::make_shared<Gate>())
{
    gate_->work = std::move(work);
}

PoolTasks::~PoolTasks()
{
    Close();
}

void PoolTasks::Start()
{
    {
        Handover& handover = Handed();
        const std::lock_guard<std::mutex> lock(handover.mutex);
        handover.gates.push_back(gate_);
    }
    QThreadPool::globalInstance()->start(&PoolTasks::RunHanded);
}

void PoolTasks::RunHanded()
{
    // A gate is handed over with each task queued, and any task serves any gate (the
    // pool may run them in another order): a task takes the oldest, passes over a
    // closed one for the next, and ends once it ran one or none is left. So a task
    // ends without running only when every gate has been taken.
    Handover& handover = Handed();
    for (;;) {
        std::shared_ptr<Gate> gate;
        {
            const std::lock_guard<std::mutex> lock(handover.mutex);
            if (handover.gates.empty())
                return;
            gate = std::move(handover.gates.front());
            handover.gates.pop_front();
        }
        {
            const std::lock_guard<std::mutex> lock(gate->mutex);
            if (gate->closed)
                continue;
            ++gate->running;
        }
        gate->work();
        const std::lock_guard<std::mutex> lock(gate->mutex);
        --gate->running;
        gate->ended.notify_all();
        return;
    }
}

int PoolTasks::Running() const
{
    const std::lock_guard<std::mutex> lock(gate_->mutex);
    return gate_->running;
}

void PoolTasks::Close()
{
    std::unique_lock<std::mutex> lock(gate_->mutex);
    gate_->closed = true;
    gate_->ended.wait(lock, [&] { return gate_->running == 0; });
    // Gates still handed over may outlive this object: they keep nothing of its work.
    gate_->work = nullptr;
}

void RunOnPool(int count, const std::function<void(int)>& job)
{
    if (count <= 0)
        return;
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < count; i = next++)
            job(i);
    };
    PoolTasks helpers(work);
    const int further = std::min(count, QThreadPool::globalInstance()->maxThreadCount()) - 1;
    for (int i = 0; i < further; ++i)
        helpers.Start();
    work();
    helpers.Close();
}
