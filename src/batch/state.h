#pragma once
// Program-wide state of the print layout, the manual batch and the database batch.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

#include "batch/dbsource.h"
#include "document/element.h"

extern int32_t gPrintPage;            // page shown by the print layout, from 1
extern int32_t gPrintSettingsLoading; // 1 while code fills the layout's spacing boxes

// Manual batch: the design as it was when the window opened, and the cloned editors
// (each clone's tag, ControlTag, is its element's 1-based index as decimal text).
extern ElementVector gBatchBackup;
extern QList<QPointer<QWidget>> gBatchTextGroups;
extern QList<QPointer<QWidget>> gBatchTextBoxes;
extern QList<QPointer<QWidget>> gBatchImageGroups;
extern QList<QPointer<QWidget>> gBatchImageThumbs;
extern QList<QPointer<QWidget>> gBatchImageButtons;
extern int32_t gBatchEditorsLoading; // 1 while the editors are built
extern int32_t gDebounceTicks;       // debounce ticks since the last edit

// Database batch: the source and table chosen, the bind type of the open binding
// editor, and the batch window's backup, record number, templates and editor
// control lists.
extern DatabaseConnectionSettings gSqlServerLogin; // in memory only
extern QString gTableName;                         // "schema.name" or name; "" after a cancel
extern QString gBindType;                          // "文本型" or "字节集" while the editor is open

extern ElementVector gDbBatchBackup;  // the design, copied when the batch window opens
extern int32_t gCurrentRecord;        // 1-based record shown
extern QStringList gBindingTemplates; // one template per element, same index (0-based here)

// Editor controls of the batch window; each control's property "tag" is the decimal
// 1-based index of its element.
extern QList<QPointer<QWidget>> gDbTextGroups;
extern QList<QPointer<QWidget>> gDbTextBoxes;
extern QList<QPointer<QWidget>> gDbImageBoxes;
extern QList<QPointer<QWidget>> gDbImageGroups;
extern QList<QPointer<QWidget>> gDbBindingGroups;
extern QList<QPointer<QWidget>> gDbBindingBoxes;
extern QList<QPointer<QWidget>> gDbBindingLinks;
