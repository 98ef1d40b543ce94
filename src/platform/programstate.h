#pragma once
// Program-wide state. Every library keeps its g variables in its own state file
// and registers one function that gives them their start values. ResetProgramState
// runs all of them: start-up calls it, and so does every test fixture.
#include <functional>
#include <utility>

using StateResetFn = std::function<void()>;

// Registers a reset function; returns true so it can initialise a static.
bool RegisterStateReset(StateResetFn fn);
void ResetProgramState();

// A function that a higher layer, or a test, installs for a lower layer to call
// (a dialog's answers, the overwrite question, the program's ender). The program
// state reset takes it away again, unless a scoped holder (tests' ScopedHook) keeps
// it installed until the holder ends; so no handler outlives what installed it.
template <class Fn> class InstalledHook {
public:
    InstalledHook()
    {
        RegisterStateReset([this] {
            if (holders_ == 0)
                fn_ = Fn();
        });
    }
    InstalledHook(const InstalledHook&) = delete;
    InstalledHook& operator=(const InstalledHook&) = delete;

    // Installs fn (an empty fn takes the hook away); returns the one it replaced.
    Fn Install(Fn fn) { return std::exchange(fn_, std::move(fn)); }
    const Fn& Get() const { return fn_; }
    explicit operator bool() const { return bool(fn_); }

    void Hold() { ++holders_; }
    void Release() { --holders_; }

private:
    Fn fn_{}; // a pointer hook starts empty, not indeterminate
    int holders_ = 0;
};

// A hook that lives until the program ends (it is never destroyed, so the reset
// that runs while the program ends still finds it).
template <class Fn> InstalledHook<Fn>& MakeHook()
{
    return *new InstalledHook<Fn>();
}
