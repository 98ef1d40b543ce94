#pragma once
// What a named window or operation nobody registered runs: a window saying that the
// function is not available (the designers' stand-ins first run their new-project
// dialog, as the real designers do while they are created).
#include <QString>

#include "shell/namedentries.h"

NamedEntry StandIn(const QString& name);
