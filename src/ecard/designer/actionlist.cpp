/*
 * Shows and edits the selected component's click actions. Every edit first decodes the component's
 * packed actions into the shared gActionTexts, changes that list, then encodes it back into
 * record->actions, so DecodeActionList must run before RewriteActionList. 添加 and 编辑 capture a
 * target in pendingAction before showing the palette. When a palette pick leads to a committed
 * edit, ApplyEditedAction strips the "*". AddAction or ReplaceAction then look up that target's
 * component again by its control, so a selection change made while the palette was open does not
 * redirect the result.
 */
#include "ecard/designer/actionlist.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "ecard/designer/actioneditor.h"
#include "ecard/designer/actionpalette.h"
#include "ecard/designer/component.h"
#include "ecard/designer/packedlist.h"
#include "ecard/designer/state.h"
#include "platform/bounds.h"
#include "platform/dialogs.h"
#include "platform/programstate.h"
#include "platform/textcodec.h"
#include "platform/textroom.h"
#include "shell/controltag.h"
#include "shell/namedcontrols.h"
#include "shell/state.h"
#include "shell/windowlook.h"

namespace {

// Held by QPointer, so after the widgets are destroyed these read as null and the commands return
// early.
QPointer<QListWidget> eventList;     // 列表框1
QPointer<QAbstractButton> addButton; // 按钮1
PendingActionTarget pendingAction;   // where the editor's result goes

int SelectedRow()
{
    // 0-based; -1 when no row is selected or the list no longer exists.
    return eventList ? eventList->currentRow() : -1;
}

const CardComponent* SelectedRecord()
{
    // Only a positive index names a component; -1, which RefreshEventList treats as the card
    // window, and 0 both give null.
    return gSelectedComponent > 0 ? ComponentAt(gSelectedComponent) : nullptr;
}

// 1-based index of the component whose control is target; 0 when it is gone.
int ComponentIndexOf(const ControlRef& target)
{
    if (!target)
        return 0;
    // Searches by control rather than by index, because the control stays the same while other
    // components move in the list.
    for (int n = 1; n <= int(gComponents.size()); ++n) {
        if (gComponents[n - 1].control == target)
            return n;
    }
    return 0;
}

void ClearScratchLists()
{
    gUnpackedTexts.clear();
    gActionTexts.clear();
}

void SetPendingMode(bool replace)
{
    // Tag "1" marks a pending replace and the empty tag a pending add.
    if (addButton)
        SetControlTag(addButton, replace ? QStringLiteral("1") : QString());
}

// Shows the palette for the component selected now; the result goes there.
void CaptureAndShowPalette(int row, bool replace)
{
    const CardComponent* record = SelectedRecord();
    // Captured before the palette shows; with no component selected the control is null, so
    // AddAction later finds index 0 and drops the result.
    pendingAction = {record ? record->control : ControlRef(), row, replace};
    SetPendingMode(replace);
    // The editor opens for the kind picked; its OK writes into the captured target.
    ShowActionPalette(addButton, [] {
        if (RunActionEditor())
            ApplyEditedAction();
    });
}

void ResetActionListState()
{
    pendingAction = PendingActionTarget();
}

// Registered during static initialization, so a global state reset also forgets the pending
// target.
[[maybe_unused]] const bool kRegistered = RegisterStateReset(&ResetActionListState);

} // namespace

void RefreshEventList()
{
    // With the card window selected (-1), the rows shown stay as they are.
    if (gSelectedComponent == -1 || !eventList)
        return;
    const CardComponent* record = SelectedRecord();
    DecodeActionList(record ? record->actions : QString());
    eventList->clear();
    for (const QString& entry : std::as_const(gActionTexts))
        eventList->addItem(ActionRowText(entry));
    // Leaves no row selected, so 编辑, 删除 and the arrows need a fresh click.
    eventList->setCurrentRow(-1);
}

QString GetActionText(int row)
{
    const CardComponent* record = SelectedRecord();
    DecodeActionList(record ? record->actions : QString());
    // Rows are 1-based, so row 2 returns gActionTexts[1]; gActionTexts stays decoded from the
    // selected component afterwards.
    return row >= 1 && row <= gActionTexts.size() ? gActionTexts[row - 1] : QString();
}

// Works on gActionTexts as the caller last decoded it; mode 0 only re-encodes, which AddAction
// uses after appending.
QString RewriteActionList(const QString& entry, int mode, int row)
{
    const bool inList = row >= 1 && row <= gActionTexts.size();
    if (mode == 1 && inList)
        gActionTexts[row - 1] = entry;
    else if (mode == 2 && inList)
        gActionTexts.removeAt(row - 1);
    return EncodeActionList(gActionTexts);
}

void SwapActions(int a, int b)
{
    CardComponent* record = gSelectedComponent > 0 ? ComponentAt(gSelectedComponent) : nullptr;
    if (!record)
        return;
    ClearScratchLists();
    DecodeActionList(record->actions);
    // Out-of-range rows leave the component's actions unchanged.
    if (a < 1 || b < 1 || a > gActionTexts.size() || b > gActionTexts.size())
        return;
    gActionTexts.swapItemsAt(a - 1, b - 1);
    // Written back before the refresh, which decodes the component again.
    record->actions = EncodeActionList(gActionTexts);
    ClearScratchLists();
    RefreshEventList();
    if (eventList)
        eventList->setCurrentRow(b - 1);
}

void MoveActionUp()
{
    const int s = SelectedRow();
    if (gSelectedComponent == -1 || s <= 0)
        return;
    // s is 0-based. With the third row selected (s = 2), entries 3 and 2 are exchanged and row 2
    // (index 1) becomes selected.
    SwapActions(s + 1, s);
}

void MoveActionDown()
{
    const int s = SelectedRow();
    // The last row (s + 1 == count) cannot move down.
    if (gSelectedComponent == -1 || s < 0 || !eventList || s + 1 >= eventList->count())
        return;
    SwapActions(s + 1, s + 2);
}

void DeleteAction()
{
    const int s = SelectedRow();
    CardComponent* record = gSelectedComponent > 0 ? ComponentAt(gSelectedComponent) : nullptr;
    if (!record || s < 0)
        return;
    ClearScratchLists();
    DecodeActionList(record->actions);
    // s + 1 turns the selected index into the 1-based row that mode 2 removes.
    record->actions = RewriteActionList(QString(), 2, s + 1);
    ClearScratchLists();
    RefreshEventList();
}

void BeginAddAction()
{
    // An add starts with no kind and no stored entry (gDialogBytes is cleared further down), so
    // the editor shows its defaults.
    gDialogText.clear();
    SetPendingMode(false);
    pendingAction = PendingActionTarget();
    if (gSelectedComponent == -1)
        return;
    if (const CardComponent* record = SelectedRecord();
        record && UnpackActionList(record->actions).size() >= kMostPackedItems) {
        ShowMessage(QStringLiteral("一个组件最多有%1个动作,不能再添加").arg(kMostPackedItems), QStringLiteral("提示"),
                    eventList ? eventList->window() : nullptr);
        return;
    }
    gDialogBytes.clear();
    CaptureAndShowPalette(0, false);
}

void BeginEditAction()
{
    const int s = SelectedRow();
    if (gSelectedComponent == -1 || s < 0)
        return;
    gDialogText.clear();
    // The stored entry goes to the editor as GB bytes; the editor loads it only when its kind
    // matches the kind picked.
    gDialogBytes = ToGb(GetActionText(s + 1));
    gActionTexts.clear();
    CaptureAndShowPalette(s + 1, true);
}

void ApplyEditedAction()
{
    // Only a "*"-prefixed text counts as a commit; either way the shared texts are cleared at the
    // end.
    if (gDialogText.startsWith(QLatin1Char('*'))) {
        gDialogText.remove(0, 1);
        if (pendingAction.replace)
            ReplaceAction();
        else
            AddAction();
    }
    gUnpackedTexts.clear();
    gDialogText.clear();
    gActionTexts.clear();
}

void AddAction()
{
    const int n = ComponentIndexOf(pendingAction.component);
    if (n == 0)
        return; // the component was deleted meanwhile
    CardComponent& record = gComponents[n - 1];
    DecodeActionList(record.actions);
    gActionTexts.append(gDialogText);
    // The entry was already appended, so mode 0 only encodes the grown list.
    record.actions = RewriteActionList(gDialogText, 0, 0);
    // The list shows the target: one more row, the selected row stays.
    if (n == gSelectedComponent && eventList)
        eventList->addItem(ActionRowText(gDialogText));
}

void ReplaceAction()
{
    const int n = ComponentIndexOf(pendingAction.component);
    if (n == 0)
        return;
    CardComponent& record = gComponents[n - 1];
    DecodeActionList(record.actions);
    const int row = pendingAction.row;
    // The row is checked against the list freshly decoded from the target, since rows may have
    // been deleted while the editor was open.
    if (row < 1 || row > gActionTexts.size())
        return; // the row is gone: the edited action is dropped
    record.actions = RewriteActionList(gDialogText, 1, row);
    gUnpackedTexts.clear();
    if (n == gSelectedComponent)
        RefreshEventList();
}

QGroupBox* BuildEventListGroup(QWidget* page)
{
    auto* group = new QGroupBox(QStringLiteral("组件点击事件"), page);
    group->setObjectName(QStringLiteral("分组框1"));
    group->setGeometry(4, 228, 150, 184);

    auto* list = new QListWidget(group);
    KeepRowsLegible(list);
    list->setObjectName(QStringLiteral("列表框1"));
    list->setGeometry(3, 14, 105, 139);
    eventList = list;

    struct Command {
        const char* name;
        const char* caption;
        int left;
        void (*run)();
    };
    const Command commands[] = {
        {"按钮1", "添加", 3, &BeginAddAction},
        {"按钮2", "编辑", 48, &BeginEditAction},
        {"按钮3", "删除", 92, &DeleteAction},
    };
    for (const Command& c : commands) {
        QPushButton* button = AddCommandButton(group, c.name, QString::fromUtf8(c.caption), {c.left, 155, 40, 24});
        QObject::connect(button, &QPushButton::clicked, group, c.run);
        // The 添加 button keeps an empty tag and becomes addButton, where SetPendingMode records add
        // or replace.
        if (c.run == &BeginAddAction) {
            SetControlTag(button, QString());
            addButton = button;
        }
    }
    const struct {
        const char* name;
        Qt::ArrowType arrow;
        int top;
        void (*run)();
    } moves[] = {{"超级按钮20", Qt::UpArrow, 14, &MoveActionUp}, {"超级按钮21", Qt::DownArrow, 42, &MoveActionDown}};
    for (const auto& m : moves) {
        auto* button = new QToolButton(group);
        button->setObjectName(QString::fromUtf8(m.name));
        button->setArrowType(m.arrow);
        button->setAutoRaise(true);
        button->setGeometry(111, m.top, 23, 23);
        QObject::connect(button, &QToolButton::clicked, group, m.run);
    }
    return group;
}
