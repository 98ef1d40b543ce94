#include "batch/state.h"

#include "platform/programstate.h"

int32_t gPrintPage = 0;
int32_t gPrintSettingsLoading = 0;

ElementVector gBatchBackup;
QList<QPointer<QWidget>> gBatchTextGroups;
QList<QPointer<QWidget>> gBatchTextBoxes;
QList<QPointer<QWidget>> gBatchImageGroups;
QList<QPointer<QWidget>> gBatchImageThumbs;
QList<QPointer<QWidget>> gBatchImageButtons;
int32_t gBatchEditorsLoading = 0;
int32_t gDebounceTicks = 0;

static void ResetBatchState()
{
    gPrintPage = 0;
    gPrintSettingsLoading = 0;
    gBatchBackup.clear();
    gBatchTextGroups.clear();
    gBatchTextBoxes.clear();
    gBatchImageGroups.clear();
    gBatchImageThumbs.clear();
    gBatchImageButtons.clear();
    gBatchEditorsLoading = 0;
    gDebounceTicks = 0;
}

[[maybe_unused]] static const bool kRegistered = RegisterStateReset(&ResetBatchState);
