#include "codes/state.h"

#include "platform/programstate.h"

QrControlWrapper gQrMaker;

static void ResetCodesState()
{
    gQrMaker = QrControlWrapper();
}

[[maybe_unused]] static const bool kRegistered = RegisterStateReset(&ResetCodesState);
