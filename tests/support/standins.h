#pragma once
// What a named window or operation the test did not register runs: a window named
// like the real one, saying that the function is not available (the designers'
// stand-ins first run their new-project dialog, as the real designers do while they
// are created). Every test binary that links this installs it as the shell's
// missing-entry hook, kept through the state resets.
#include <QString>

#include "shell/namedentries.h"

NamedEntry StandIn(const QString& name);
