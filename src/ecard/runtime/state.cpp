/*
 * Defines the run time's program-wide state. It registers a reset that puts every value back to
 * its start: no components, page 1 of 0 pages, no rename text, no icons.
 */
#include "ecard/runtime/state.h"

#include "platform/programstate.h"

QList<CardComponent> gRuntimeComponents;
int32_t gRunPage = 1;
int32_t gRunPageCount = 0;

QString gRenameOldName;
QList<QIcon> gDirImageList;

namespace {
void ResetRuntimeState()
{
    gRuntimeComponents.clear();
    gRunPage = 1;
    gRunPageCount = 0;
    gRenameOldName.clear();
    gDirImageList.clear();
}
const bool kRegistered = RegisterStateReset(&ResetRuntimeState);
} // namespace
