#pragma once
// Click actions of a component. A component keeps its actions in execution order
// as one "@" packed list of entries; an entry is a "$" packed list whose first
// field is the kind name and whose further fields are the kind's parameters.
//
// The 控件 page of the designer shows the selected component's actions in the
// group 分组框1: the list 列表框1 (one row per entry, the entry's kind name, an
// empty row for an entry without fields) and the commands 添加, 编辑, 删除, up and
// down. 添加 and 编辑 show the action palette; the editor's OK hands its entry to
// ApplyEditedAction, which writes it into the component and row captured when
// 添加 or 编辑 was pressed (nowhere when that component has been deleted since).
#include <QPointer>
#include <QString>
#include <QStringList>

#include "ecard/designer/actionkinds.h"
#include "ecard/designer/component.h"

class QGroupBox;
class QWidget;

// --- The selected component's list ---------------------------------------------
// Refills 列表框1 from the selected component; no row is selected afterwards.
// With the card window selected the list stays as it is.
void RefreshEventList();
// A copy of entry row (1-based) of the selected component; empty outside the list.
QString GetActionText(int row);
// Applies one change to gActionTexts and returns the encoded list: mode 0 none,
// 1 replace entry row by entry, 2 remove entry row (rows outside the list change
// nothing).
QString RewriteActionList(const QString& entry, int mode, int row);
// Exchanges entries a and b of the selected component and selects row b.
void SwapActions(int a, int b);

// --- Commands of the group -----------------------------------------------------
void MoveActionUp();
void MoveActionDown();
void DeleteAction();
void BeginAddAction();
void BeginEditAction();
// The editor's OK: gDialogText is "*" + the new entry.
void ApplyEditedAction();
// Appends / replaces at the captured target.
void AddAction();
void ReplaceAction();

// Where the editor's result goes: the component (by its control, which stays the
// same while other components move in the list), the row being edited (1-based,
// 0 when adding) and whether the result replaces that row.
struct PendingActionTarget {
    ControlRef component;
    int row = 0;
    bool replace = false;
};

// Builds the group on the designer's 控件 page.
QGroupBox* BuildEventListGroup(QWidget* page);
