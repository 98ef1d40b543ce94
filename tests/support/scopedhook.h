#pragma once
// Installs a hook for as long as the guard lives: the program state reset leaves it
// in place meanwhile, and however the test leaves the scope (a failed ASSERT
// included) the hook it replaced comes back, so no handler that captured the test's
// locals stays installed.
#include <utility>

#include "platform/programstate.h"

template <class Fn> class ScopedHook {
public:
    ScopedHook(InstalledHook<Fn>& hook, Fn fn) : hook_(hook), previous_(hook.Install(std::move(fn))) { hook_.Hold(); }
    ~ScopedHook()
    {
        hook_.Release();
        hook_.Install(std::move(previous_));
    }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    InstalledHook<Fn>& hook_;
    Fn previous_;
};
