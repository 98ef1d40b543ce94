#include "platform/programstate.h"

#include <vector>

static std::vector<StateResetFn>& Resetters()
{
    static std::vector<StateResetFn> list;
    return list;
}

bool RegisterStateReset(StateResetFn fn)
{
    Resetters().push_back(fn);
    return true;
}

void ResetProgramState()
{
    for (StateResetFn fn : Resetters())
        fn();
}
