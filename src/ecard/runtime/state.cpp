#include "ecard/runtime/state.h"

#include "platform/programstate.h"

QList<CardComponent> gRuntimeComponents;
int32_t gRunPage = 1;
int32_t gRunPageCount = 0;

namespace {
void ResetRuntimeState()
{
    gRuntimeComponents.clear();
    gRunPage = 1;
    gRunPageCount = 0;
}
const bool kRegistered = RegisterStateReset(&ResetRuntimeState);
} // namespace
