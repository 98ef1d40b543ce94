// Program-wide state across threads: hooks made and resets registered on threads of
// the pool while the window thread resets the state, as a drawing child's first
// picture makes its hooks on the pool. Under the address sanitizer a registration
// that moved the list of resets under the reset walking it is a use after free.
#include <gtest/gtest.h>

#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/pooltasks.h"
#include "platform/programstate.h"

namespace {

// How many hooks and resets each task makes: enough for the list of resets to be
// moved to larger storage several times while the window thread walks it.
constexpr int kMadeByEachTask = 3000;

} // namespace

TEST(ProgramState, HooksAndResetsMadeOnThePoolWhileTheWindowThreadResets)
{
    auto resetsRun = std::make_shared<std::atomic<int>>(0);
    // One hook shared by every thread: the pool reads and installs it while the
    // window thread's reset takes it away.
    InstalledHook<std::function<int()>>& shared = MakeHook<std::function<int()>>();
    std::atomic<int> tasksDone{0};
    std::atomic<int> calls{0};
    const auto work = [&] {
        for (int i = 0; i < kMadeByEachTask; ++i) {
            RegisterStateReset([resetsRun] { resetsRun->fetch_add(1, std::memory_order_relaxed); });
            InstalledHook<std::function<void()>>& made = MakeHook<std::function<void()>>();
            made.Install([] {});
            shared.Install([i] { return i; });
            if (const std::function<int()> fn = shared.Get())
                calls.fetch_add(fn() >= 0 ? 1 : 0, std::memory_order_relaxed);
        }
        tasksDone.fetch_add(1);
    };
    PoolTasks tasks(work);
    const int count = PoolTasksAtOnce();
    for (int i = 0; i < count; ++i)
        tasks.Start();
    // The window thread resets for as long as the tasks run; the tasks run on their
    // own, so this ends once the pool has run them all.
    int resets = 0;
    while (tasksDone.load() < count) {
        ResetProgramState();
        ++resets;
    }
    tasks.Close();
    EXPECT_GT(resets, 0);
    EXPECT_GT(calls.load(), 0);
    // Every reset registered runs in the next reset, once.
    resetsRun->store(0);
    ResetProgramState();
    EXPECT_EQ(resetsRun->load(), count * kMadeByEachTask);
    // Every hook made is taken away by the reset.
    EXPECT_FALSE(shared);
}
