/*
 * Keeps one table from names to entries, a function-local static that exists before the first
 * registration; a run copies the entry and falls back to the missing-entry hook.
 */
#include "shell/namedentries.h"

#include <QHash>
#include <QtDebug>

namespace {

QHash<QString, NamedEntry>& Entries()
{
    static QHash<QString, NamedEntry> entries;
    return entries;
}

} // namespace

NamedEntry RegisterNamedEntry(const QString& name, NamedEntry entry)
{
    // take removes the old entry even when entry is empty, which is how a name is unregistered.
    NamedEntry previous = Entries().take(name);
    if (entry)
        Entries().insert(name, std::move(entry));
    return previous;
}

InstalledHook<MissingEntry>& MissingEntryHook()
{
    static InstalledHook<MissingEntry>& hook = MakeHook<MissingEntry>();
    return hook;
}

void RunNamedEntry(const QString& name)
{
    // A copy: the entry may re-register itself while it runs.
    NamedEntry entry = Entries().value(name);
    if (!entry && MissingEntryHook())
        entry = MissingEntryHook().Get()(name);
    if (!entry) {
        qWarning("no window or operation is registered as %s", qUtf8Printable(name));
        return;
    }
    entry();
}
