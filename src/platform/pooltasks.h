#pragma once
// Work spread over the cores: tasks on Qt's global thread pool, handed their work
// through locks of ours.
#include <functional>
#include <memory>

// Work run by tasks on the global thread pool. Qt splits a large picture's scaling
// and filling over that pool unless it already runs there, so pictures made on the
// pool's own threads are made whole where they are, instead of being handed to
// the pool in pieces and waited for. A task may wait in the queue while the pool is
// busy (even with the thread that started it): Close lets go every task not
// started yet, so whoever starts tasks must never rely on one of them starting.
// Everything written before Start is seen by the work it starts, and everything
// the work wrote is seen once Close returned: both are handed over through locks
// of ours, never only through the pool's own queue.
class PoolTasks {
public:
    explicit PoolTasks(std::function<void()> work);
    ~PoolTasks();
    PoolTasks(const PoolTasks&) = delete;
    PoolTasks& operator=(const PoolTasks&) = delete;
    // Queues one more task running work.
    void Start();
    // Tasks running work now.
    int Running() const;
    // Tasks not started yet never run work; waits for those running it.
    void Close();

private:
    struct Gate;
    struct Handover;
    static Handover& Handed();
    static void RunHanded();
    std::shared_ptr<Gate> gate_;
};

// Runs job(0) .. job(count - 1), each once, on the calling thread and on threads of
// the global thread pool (one for each further core), and returns when every call
// has returned. The calling thread takes jobs too, so all of them run even when the
// pool is busy with other work. job runs on several threads at once, each call with
// an index of its own; whatever it wrote is seen once this returns.
void RunOnPool(int count, const std::function<void(int)>& job);

// Runs work on a thread of the global pool and then landed on the application's
// thread (the window thread), through a queued call, while that thread goes on.
// Nothing lands once the program state is reset or the application ends: the work
// running then is waited for, work not started never runs. Window thread.
void RunOnPoolThenLand(std::function<void()> work, std::function<void()> landed);
// Whether some work asked of RunOnPoolThenLand has not landed yet.
bool PoolWorkLanding();
