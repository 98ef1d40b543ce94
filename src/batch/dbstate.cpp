#include "batch/dbstate.h"

#include <QVariant>
#include <QWidget>

#include "batch/dbodbc.h"
#include "platform/programstate.h"

DatabaseConnectionSettings gSqlServerLogin;
QString gTableName;
QString gBindType;
int32_t gServerLoginSeconds = kLoginTimeoutSeconds;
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

namespace {
void ResetDatabaseBatchState()
{
    gSqlServerLogin = {};
    gTableName.clear();
    gBindType.clear();
    gServerLoginSeconds = kLoginTimeoutSeconds;
    gDbBatchBackup.clear();
    gCurrentRecord = 0;
    gBindingTemplates.clear();
    for (auto* list : {&gDbTextGroups, &gDbTextBoxes, &gDbImageBoxes, &gDbImageGroups, &gDbBindingGroups,
                       &gDbBindingBoxes, &gDbBindingLinks})
        list->clear();
}
const bool kRegistered = RegisterStateReset(&ResetDatabaseBatchState);
} // namespace
