#include "platform/programstate.h"

#include <vector>

static std::vector<StateResetFn>& Resetters()
{
    static std::vector<StateResetFn> list;
    return list;
}

bool RegisterStateReset(StateResetFn fn)
{
    Resetters().push_back(std::move(fn));
    return true;
}

void ResetProgramState()
{
    for (const StateResetFn& fn : Resetters())
        fn();
}
