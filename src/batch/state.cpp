/*
 * Defines the batch globals declared in state.h with their starting values. It registers
 * ResetBatchState, which puts every one of them back: counters to 0, backups, names and templates
 * emptied, and the login to its default.
 */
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

DatabaseConnectionSettings gSqlServerLogin;
QString gTableName;
QString gBindType;
ElementVector gDbBatchBackup;
int32_t gCurrentRecord = 0;
QStringList gBindingTemplates;
QList<QPointer<QWidget>> gDbTextGroups;
QList<QPointer<QWidget>> gDbTextBoxes;
QList<QPointer<QWidget>> gDbImageBoxes;
QList<QPointer<QWidget>> gDbImageGroups;
QList<QPointer<QWidget>> gDbBindingGroups;
QList<QPointer<QWidget>> gDbBindingBoxes;
QList<QPointer<QWidget>> gDbBindingLinks;

static void ResetBatchState()
{
    gPrintPage = 0;
    gPrintSettingsLoading = 0;
    gBatchBackup.clear();
    gBatchEditorsLoading = 0;
    gDebounceTicks = 0;
    gSqlServerLogin = {};
    gTableName.clear();
    gBindType.clear();
    gDbBatchBackup.clear();
    gCurrentRecord = 0;
    gBindingTemplates.clear();
    // Clearing drops the guarded pointers only; no widget is deleted here.
    for (auto* list : {&gBatchTextGroups, &gBatchTextBoxes, &gBatchImageGroups, &gBatchImageThumbs, &gBatchImageButtons,
                       &gDbTextGroups, &gDbTextBoxes, &gDbImageBoxes, &gDbImageGroups, &gDbBindingGroups,
                       &gDbBindingBoxes, &gDbBindingLinks})
        list->clear();
}

// Registration runs during static initialization of this file; the returned flag exists only so
// that the call is made.
[[maybe_unused]] static const bool kRegistered = RegisterStateReset(&ResetBatchState);
