#include "platform/programstate.h"

#include <vector>

namespace {

struct Resets {
    std::mutex mutex;
    std::vector<StateResetFn> list;
};

// Never destroyed: a reset may be registered, or run, while the program ends.
Resets& Registered()
{
    static Resets* const resets = new Resets;
    return *resets;
}

} // namespace

bool RegisterStateReset(StateResetFn fn)
{
    Resets& resets = Registered();
    const std::lock_guard<std::mutex> lock(resets.mutex);
    resets.list.push_back(std::move(fn));
    return true;
}

void ResetProgramState()
{
    // The resets run unlocked, on a copy of the list as it is now: a reset may make a
    // hook (which registers one) or reach code that does.
    std::vector<StateResetFn> now;
    {
        Resets& resets = Registered();
        const std::lock_guard<std::mutex> lock(resets.mutex);
        now = resets.list;
    }
    for (const StateResetFn& fn : now)
        fn();
}
