#pragma once
// Program-wide state of the print layout and the manual batch.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>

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
