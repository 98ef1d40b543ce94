#pragma once
// Work spread over the cores: tasks on Qt's global thread pool, handed their work
// through locks of ours.
#include <functional>
#include <memory>

// Work run by tasks on the global thread pool. Qt splits a large picture's scaling
// and filling over that pool unless it already runs there, so pictures made on the
// pool's own threads are made whole where they are, instead of being handed to
// the pool in pieces and waited for. Any other thread drawing a large picture (the
// window thread's every paint of a window) hands the pieces to the pool and waits
// until a thread of the pool takes them: so tasks of ours, which may run for
// seconds (a photo's decode), never take the pool's last thread (PoolTasksAtOnce).
// A task may wait in the queue while the pool is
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
    // Tasks not started yet never run work; those running it end on their own,
    // unwaited for (what they write must be handed over by work itself).
    void LetGo();

private:
    struct Gate;
    struct Handover;
    static Handover& Handed();
    static void RunHanded();
    static void RunOneGate();
    static void TaskEnded();
    std::shared_ptr<Gate> gate_;
};

// How many tasks of ours run on the global pool at once: every thread of the pool
// but one, kept for the pieces Qt hands it (a paint of the window thread waits for
// those). The pool is given one thread more than the cores for it, once, when the
// first tasks are made. A task started beyond these waits with us until one ends.
int PoolTasksAtOnce();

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
// The same on a thread of its own, for short work the user waits for that must not
// wait behind tasks of ours on the pool (a picked file read while the thumbnails of
// its page are made).
void RunOnThreadThenLand(std::function<void()> work, std::function<void()> landed);
// Whether some work asked of RunOnPoolThenLand or RunOnThreadThenLand has not landed
// yet.
bool PoolWorkLanding();

// A file the user asked for being written: the program's end waits for it however
// long it takes (EndPoolWork), so a save under way is finished, never cut. Whoever
// writes such a file holds one from the moment the write is asked (inside the work
// handed to the pool or a thread, which then runs even while the program ends) until
// the file is whole. Each copy counts as one, so one travels inside a std::function.
// Any thread.
class WorkFinishedBeforeEnd {
public:
    WorkFinishedBeforeEnd();
    WorkFinishedBeforeEnd(const WorkFinishedBeforeEnd&);
    WorkFinishedBeforeEnd& operator=(const WorkFinishedBeforeEnd&) { return *this; }
    ~WorkFinishedBeforeEnd();
};

// The end of the work of the pool and of the threads of RunOnThreadThenLand, as the
// program ends. Window thread, once. First waits, unbounded, until no
// WorkFinishedBeforeEnd is held; then no picture is wanted any more on any thread
// (DropEveryDecode: a decode or a drawing child under way stops), no work of ours
// not started yet ever runs and nothing more lands; then waits at most boundMs for
// the work still running, ours and the pieces Qt handed the pool. True when nothing
// is left running; false when some work runs on past the bound: nothing it may touch
// may then be destroyed.
bool EndPoolWork(int boundMs);
// Whether EndPoolWork has begun.
bool PoolWorkEnded();
