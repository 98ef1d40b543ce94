#pragma once
// Registers a named window or operation for as long as the guard lives; however the
// test leaves the scope (a failed ASSERT included) the entry it replaced comes back,
// so no entry that captured the test's locals stays registered.
#include <utility>

#include "shell/namedentries.h"

// Whether an entry is registered under name; the registry is left as it was.
inline bool HasRegisteredEntry(const QString& name)
{
    NamedEntry entry = RegisterNamedEntry(name, {});
    const bool registered = bool(entry);
    RegisterNamedEntry(name, std::move(entry));
    return registered;
}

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
