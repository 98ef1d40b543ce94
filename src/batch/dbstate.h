#pragma once
// Program-wide state of the database batch: the source and table chosen, the bind
// type of the open binding editor, and the batch window's backup, record number,
// templates and editor control lists.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "batch/dbsource.h"
#include "document/element.h"
#include "shell/controltag.h"

class QWidget;

extern DatabaseConnectionSettings gSqlServerLogin; // in memory only
extern QString gTableName;                         // "schema.name" or name; "" after a cancel
extern QString gBindType;                          // "文本型" or "字节集" while the editor is open
extern int32_t gServerLoginSeconds;                // how long the login dialog waits for the server's answer

extern ElementVector gDbBatchBackup;  // the design, copied when the batch window opens
extern int32_t gCurrentRecord;        // 1-based record shown
extern QStringList gBindingTemplates; // one template per element, same index (0-based here)

// Editor controls of the batch window; each control's tag (ControlTag) is the decimal
// 1-based index of its element.
extern QList<QPointer<QWidget>> gDbTextGroups;
extern QList<QPointer<QWidget>> gDbTextBoxes;
extern QList<QPointer<QWidget>> gDbImageBoxes;
extern QList<QPointer<QWidget>> gDbImageGroups;
extern QList<QPointer<QWidget>> gDbBindingGroups;
extern QList<QPointer<QWidget>> gDbBindingBoxes;
extern QList<QPointer<QWidget>> gDbBindingLinks;
