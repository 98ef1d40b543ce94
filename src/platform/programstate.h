#pragma once
// Program-wide state. Every library keeps its g variables in its own state file
// and registers one function that gives them their start values. ResetProgramState
// runs all of them: start-up calls it, and so does every test fixture.
//
// Any thread may register a reset or make a hook (a hook is made where it is first
// asked for, which may be a thread of the pool): the list of resets is locked, and a
// reset registered while the resets run waits for the next reset. A hook's function
// is read and written under a lock of its own, so a reset on the window thread never
// writes it while a thread of the pool reads it.
#include <functional>
#include <mutex>
#include <utility>

using StateResetFn = std::function<void()>;

// Registers a reset function; returns true so it can initialise a static. Any thread.
bool RegisterStateReset(StateResetFn fn);
// Runs every reset registered, in the order registered. Window thread.
void ResetProgramState();

// A function that a higher layer, or a test, installs for a lower layer to call
// (a dialog's answers, the overwrite question, the program's ender). The program
// state reset takes it away again, unless a scoped holder (tests' ScopedHook) keeps
// it installed until the holder ends; so no handler outlives what installed it.
// Get hands out a copy: what a thread calls stays whole while another installs.
template <class Fn> class InstalledHook {
public:
    InstalledHook()
    {
        RegisterStateReset([this] {
            [[maybe_unused]] Fn away; // what the function held goes once the lock is let go of
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (holders_ == 0)
                    away = std::exchange(fn_, Fn());
            }
        });
    }
    InstalledHook(const InstalledHook&) = delete;
    InstalledHook& operator=(const InstalledHook&) = delete;

    // Installs fn (an empty fn takes the hook away); returns the one it replaced.
    Fn Install(Fn fn)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(fn_, std::move(fn));
    }
    Fn Get() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return fn_;
    }
    explicit operator bool() const { return bool(Get()); }

    void Hold()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++holders_;
    }
    void Release()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        --holders_;
    }

private:
    mutable std::mutex mutex_;
    Fn fn_{}; // a pointer hook starts empty, not indeterminate
    int holders_ = 0;
};

// A hook that lives until the program ends (it is never destroyed, so the reset
// that runs while the program ends still finds it).
template <class Fn> InstalledHook<Fn>& MakeHook()
{
    return *new InstalledHook<Fn>();
}
