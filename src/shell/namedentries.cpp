#include "shell/namedentries.h"

#include <QHash>

#include "shell/standins.h"

namespace {

QHash<QString, NamedEntry>& Entries()
{
    static QHash<QString, NamedEntry> entries;
    return entries;
}

} // namespace

NamedEntry RegisterNamedEntry(const QString& name, NamedEntry entry)
{
    NamedEntry previous = Entries().take(name);
    if (entry)
        Entries().insert(name, std::move(entry));
    return previous;
}

bool HasRegisteredEntry(const QString& name)
{
    return Entries().contains(name);
}

void RunNamedEntry(const QString& name)
{
    // A copy: the entry may re-register itself while it runs.
    const NamedEntry entry = Entries().value(name, StandIn(name));
    entry();
}
