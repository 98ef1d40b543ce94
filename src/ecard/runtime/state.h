#pragma once
// Program-wide state of the run time: the test run's copies of the components and
// the page shown, and the publish directory with its window.
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "ecard/designer/componentrecord.h"

struct PublishEntry; // publishdir.h
using PublishEntryList = QList<PublishEntry>;

// One entry per designer component, in stacking order; control is the run-time copy.
extern QList<CardComponent> gRuntimeComponents;
extern int32_t gRunPage;      // 1-based
extern int32_t gRunPageCount; // pages of the card when the run was built

// The publish directory (defined with its entry type, in publishdir.cpp).
extern PublishEntryList gPublishEntries;
extern QString gPublishDirLocation; // "" the root, else a folder path ending with "\"
extern int32_t gPublishDirDepth;    // grows by one per folder entered; never shrinks
extern int32_t gPublishDirChanged;  // 1 once the entries changed since the window opened
extern QStringList gScanPaths;      // disk paths collected by a folder scan
// Its window.
extern QString gRenameOldName;     // the item's text when an in-place rename began
extern QList<QIcon> gDirImageList; // the icons of the shown items, rebuilt on every refresh
