#pragma once
// Registers a named window or operation for as long as the guard lives; however the
// test leaves the scope (a failed ASSERT included) the entry it replaced comes back,
// so no entry that captured the test's locals stays registered.
#include <utility>

#include "shell/namedentries.h"

class ScopedEntry {
public:
    ScopedEntry(QString name, NamedEntry entry)
        : name_(std::move(name)), previous_(RegisterNamedEntry(name_, std::move(entry)))
    {
    }
    ~ScopedEntry() { RegisterNamedEntry(name_, std::move(previous_)); }
    ScopedEntry(const ScopedEntry&) = delete;
    ScopedEntry& operator=(const ScopedEntry&) = delete;

private:
    QString name_;
    NamedEntry previous_;
};
