#include "platform/pooltasks.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/decodewanted.h"
#include "platform/programstate.h"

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

namespace {

// The tasks of ours queued on the global pool or running there, at most
// PoolTasksAtOnce, and those started beyond them, queued as others end.
struct Throttle {
    std::mutex mutex;
    int onPool = 0;
    int held = 0;
};

QThreadPool* Pool()
{
    // One thread more than the cores, kept for Qt's pieces, unless the pool was
    // sized otherwise before.
    static QThreadPool* const pool = [] {
        QThreadPool* global = QThreadPool::globalInstance();
        if (global->maxThreadCount() == QThread::idealThreadCount())
            global->setMaxThreadCount(global->maxThreadCount() + 1);
        return global;
    }();
    return pool;
}

Throttle& Throttled()
{
    static Throttle throttle;
    return throttle;
}

// What the program's end waits for: the files being written, the work of ours
// running. Never destroyed: work may still run while the program's statics go.
struct EndState {
    std::mutex mutex;
    std::condition_variable changed;
    int writes = 0;
    int running = 0;
    bool ended = false;
};

EndState& Ending()
{
    static EndState* const state = new EndState;
    return *state;
}

std::atomic<bool> gPoolWorkEnded{false};

// Work of ours starts running; false once the program ends (it is not run then).
bool StartsRunning()
{
    EndState& end = Ending();
    const std::lock_guard<std::mutex> lock(end.mutex);
    if (end.ended)
        return false;
    ++end.running;
    return true;
}

void StoppedRunning()
{
    EndState& end = Ending();
    const std::lock_guard<std::mutex> lock(end.mutex);
    --end.running;
    end.changed.notify_all();
}

} // namespace

int PoolTasksAtOnce()
{
    return std::max(1, Pool()->maxThreadCount() - 1);
}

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
    if (!gate_)
        return; // let go
    {
        Handover& handover = Handed();
        const std::lock_guard<std::mutex> lock(handover.mutex);
        handover.gates.push_back(gate_);
    }
    Throttle& throttle = Throttled();
    {
        const std::lock_guard<std::mutex> lock(throttle.mutex);
        if (throttle.onPool >= PoolTasksAtOnce()) {
            ++throttle.held;
            return;
        }
        ++throttle.onPool;
    }
    Pool()->start(&PoolTasks::RunHanded);
}

void PoolTasks::TaskEnded()
{
    Throttle& throttle = Throttled();
    {
        const std::lock_guard<std::mutex> lock(throttle.mutex);
        if (throttle.held == 0 || throttle.onPool > PoolTasksAtOnce()) {
            --throttle.onPool;
            return;
        }
        --throttle.held; // this task's place goes to one held back
    }
    Pool()->start(&PoolTasks::RunHanded);
}

void PoolTasks::RunHanded()
{
    RunOneGate();
    TaskEnded();
}

void PoolTasks::RunOneGate()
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
            if (gate->closed || !StartsRunning())
                continue; // once the program ends, no work not started runs
            ++gate->running;
        }
        gate->work();
        {
            const std::lock_guard<std::mutex> lock(gate->mutex);
            --gate->running;
            gate->ended.notify_all();
        }
        StoppedRunning();
        return;
    }
}

int PoolTasks::Running() const
{
    if (!gate_)
        return 0;
    const std::lock_guard<std::mutex> lock(gate_->mutex);
    return gate_->running;
}

void PoolTasks::Close()
{
    if (!gate_)
        return;
    std::unique_lock<std::mutex> lock(gate_->mutex);
    gate_->closed = true;
    gate_->ended.wait(lock, [&] { return gate_->running == 0; });
    // Gates still handed over may outlive this object: they keep nothing of its work.
    gate_->work = nullptr;
}

void PoolTasks::LetGo()
{
    if (!gate_)
        return;
    {
        const std::lock_guard<std::mutex> lock(gate_->mutex);
        gate_->closed = true;
    }
    // The work goes with the last task running it, or with the gate once no task
    // holds it.
    gate_.reset();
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
    const int further = std::min(count, PoolTasksAtOnce()) - 1;
    for (int i = 0; i < further; ++i)
        helpers.Start();
    work();
    helpers.Close();
}

namespace {

// Work of RunOnPoolThenLand or RunOnThreadThenLand on its way. Each has a number of
// its own, never used again, so a queued call that comes after a reset finds nothing
// to land.
struct Landing {
    std::unique_ptr<PoolTasks> task; // or
    std::thread thread;
    std::function<void()> landed;
    // Waits for the work (not started on the pool: never runs).
    void Wait()
    {
        if (task)
            task->Close();
        if (thread.joinable())
            thread.join();
    }
};

struct Landings {
    quint64 next = 0;
    std::map<quint64, Landing> waiting;
    bool endsWithApplication = false;
};

Landings& Waiting()
{
    static Landings landings;
    return landings;
}

void DropLandings()
{
    std::map<quint64, Landing> dropped;
    std::swap(dropped, Waiting().waiting);
    for (auto& [id, landing] : dropped)
        landing.Wait();
}

void Land(quint64 id)
{
    if (PoolWorkEnded())
        return; // the program ends: nothing lands
    Landings& landings = Waiting();
    const auto found = landings.waiting.find(id);
    if (found == landings.waiting.end())
        return;
    Landing landing = std::move(found->second);
    landings.waiting.erase(found);
    landing.Wait(); // its work has returned, or is about to
    landing.landed();
}

[[maybe_unused]] const bool kLandingsRegistered = RegisterStateReset([] { DropLandings(); });

// Registers work on its way; its number.
quint64 Expect(std::function<void()> landed)
{
    Landings& landings = Waiting();
    if (!landings.endsWithApplication && QCoreApplication::instance()) {
        // Nothing is left running to land in an application that is gone.
        landings.endsWithApplication = true;
        qAddPostRoutine([] { DropLandings(); });
    }
    const quint64 id = ++landings.next;
    landings.waiting[id].landed = std::move(landed);
    return id;
}

// work, then its landing asked of the application's thread.
std::function<void()> ThenLand(std::function<void()> work, quint64 id)
{
    return [work = std::move(work), id] {
        work();
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [id] { Land(id); }, Qt::QueuedConnection);
    };
}

} // namespace

void RunOnPoolThenLand(std::function<void()> work, std::function<void()> landed)
{
    const quint64 id = Expect(std::move(landed));
    Landing& landing = Waiting().waiting[id];
    landing.task = std::make_unique<PoolTasks>(ThenLand(std::move(work), id));
    landing.task->Start();
}

void RunOnThreadThenLand(std::function<void()> work, std::function<void()> landed)
{
    const quint64 id = Expect(std::move(landed));
    if (!StartsRunning())
        return; // the program ends: the work never runs
    Waiting().waiting[id].thread = std::thread([run = ThenLand(std::move(work), id)]() mutable {
        run();
        run = nullptr; // what the work held goes before the end may go on
        StoppedRunning();
    });
}

bool PoolWorkLanding()
{
    return !Waiting().waiting.empty();
}

WorkFinishedBeforeEnd::WorkFinishedBeforeEnd()
{
    EndState& end = Ending();
    const std::lock_guard<std::mutex> lock(end.mutex);
    ++end.writes;
}

WorkFinishedBeforeEnd::WorkFinishedBeforeEnd(const WorkFinishedBeforeEnd&) : WorkFinishedBeforeEnd() {}

WorkFinishedBeforeEnd::~WorkFinishedBeforeEnd()
{
    EndState& end = Ending();
    const std::lock_guard<std::mutex> lock(end.mutex);
    --end.writes;
    end.changed.notify_all();
}

bool EndPoolWork(int boundMs)
{
    EndState& end = Ending();
    {
        // A file being written is finished first, whatever the pool runs for it.
        std::unique_lock<std::mutex> lock(end.mutex);
        end.changed.wait(lock, [&] { return end.writes == 0; });
        end.ended = true;
        gPoolWorkEnded.store(true, std::memory_order_release);
    }
    DropEveryDecode();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    {
        std::unique_lock<std::mutex> lock(end.mutex);
        if (!end.changed.wait_until(lock, deadline, [&] { return end.running == 0; }))
            return false;
    }
    // Tasks queued on the pool still take their gates and end without running them,
    // and Qt's own pieces end with the work that handed them over: a few moments more.
    constexpr qint64 kLastMomentsMs = 100;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return Pool()->waitForDone(int(std::max<qint64>(left.count(), kLastMomentsMs)));
}

bool PoolWorkEnded()
{
    return gPoolWorkEnded.load(std::memory_order_acquire);
}
