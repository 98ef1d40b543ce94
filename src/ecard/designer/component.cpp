/*
 * Maps kind numbers 1..kKindCount to a caption, a prototype name, a selection slot and a dialog
 * tab. It also works on the global component list through 1-based indexes. A record's control is
 * used only while its widget is a ComponentControl whose kind matches the record's kind code, so
 * each helper here treats a mismatched or missing control as absent. Stacking follows list order:
 * swaps reorder the list, then RestackComponents raises each control in turn.
 */
#include "ecard/designer/component.h"

#include <cmath>

#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/state.h"

namespace {

struct KindInfo {
    const char* caption;
    const char* prototype;
    int slot;        // position in gKindSelection
    const char* tab; // dialog tab
};

// Indexed by kind number - 1.
const KindInfo kKinds[kKindCount] = {
    {"图片", "图片框1", 4, ""},        {"文字", "透明标签1", 8, ""},
    {"视频/音频", "播放器1", 3, "6"},  {"按钮", "按钮1", 9, "4"},
    {"编辑框", "编辑框1", 1, "5"},     {"外形框", "外形框1", 7, "3"},
    {"超链接", "超级链接框1", 6, "2"}, {"超文本浏览框", "超文本浏览框1", 5, "0"},
    {"图形按钮", "图形按钮1", 2, "1"},
};

// Returns null outside 1..kKindCount; each lookup turns that into an empty string or 0.
const KindInfo* Info(int kindNumber)
{
    return kindNumber >= 1 && kindNumber <= kKindCount ? &kKinds[kindNumber - 1] : nullptr;
}

} // namespace

int KindNumberFromCode(const QString& code)
{
    // Only the exact decimal text matches: "3" gives 3, while " 3" or "03" give 0.
    for (int k = 1; k <= kKindCount; ++k) {
        if (code == QString::number(k))
            return k;
    }
    return 0;
}

QString KindCaption(int kindNumber)
{
    const KindInfo* info = Info(kindNumber);
    return info ? QString::fromUtf8(info->caption) : QString();
}

QString KindPrototypeName(int kindNumber)
{
    const KindInfo* info = Info(kindNumber);
    return info ? QString::fromUtf8(info->prototype) : QString();
}

int KindSlotPosition(int kindNumber)
{
    const KindInfo* info = Info(kindNumber);
    return info ? info->slot : 0;
}

QString KindDialogTab(int kindNumber)
{
    const KindInfo* info = Info(kindNumber);
    return info ? QString::fromLatin1(info->tab) : QString();
}

int KindFromCaption(const QString& caption)
{
    for (int k = 1; k <= kKindCount; ++k) {
        if (caption == KindCaption(k))
            return k;
    }
    // An unknown caption gives -1 here, whereas an unknown code gives 0 in KindNumberFromCode.
    return -1;
}

ComponentControl* CardComponent::Control() const
{
    auto* c = qobject_cast<ComponentControl*>(control.data());
    // For example, a record with kind code "2" whose widget reports kind 1 yields null.
    if (!c || c->KindNumber() != KindNumberFromCode(kind))
        return nullptr;
    return c;
}

CardComponent* ComponentAt(int n)
{
    if (n < 1 || n > gComponents.size())
        return nullptr;
    return &gComponents[n - 1];
}

QRect GetComponentRect(int n)
{
    const CardComponent* record = ComponentAt(n);
    const ComponentControl* control = record ? record->Control() : nullptr;
    return control ? control->Rect() : QRect(0, 0, 0, 0);
}

void SetComponentControlVisible(bool visible, int n)
{
    const CardComponent* record = ComponentAt(n);
    if (ComponentControl* control = record ? record->Control() : nullptr)
        control->setVisible(visible);
}

void DestroyComponentControl(int n)
{
    const CardComponent* record = ComponentAt(n);
    if (!record)
        return;
    // Control() returns null for a missing or mismatched control, and deleting null does nothing;
    // the record stays in the list either way.
    delete record->Control();
}

void RestackComponents()
{
    for (const CardComponent& record : gComponents) {
        if (ComponentControl* control = record.Control())
            control->raise();
    }
}

void SwapComponents(int a, int b)
{
    if (!ComponentAt(a) || !ComponentAt(b))
        return;
    gComponents.swapItemsAt(a - 1, b - 1);
    // Callers pass the selection as a, so the selection follows the moved record to its new index.
    gSelectedComponent = b;
}

void MoveComponentUp()
{
    const int s = gSelectedComponent;
    // This needs a selection below the last index; with s = 2 of 5, records 2 and 3 exchange and 3
    // becomes selected.
    if (gComponents.isEmpty() || s < 1 || s >= gComponents.size())
        return;
    SwapComponents(s, s + 1);
    RestackComponents();
}

void MoveComponentDown()
{
    const int s = gSelectedComponent;
    // With s = 3, records 3 and 2 exchange and 2 becomes selected; the first record cannot move
    // this way.
    if (s <= 1 || s > gComponents.size())
        return;
    SwapComponents(s, s - 1);
    RestackComponents();
}

void ClearSelectionSlots()
{
    for (KindSlot& slot : gKindSelection)
        slot = KindSlot{};
}

void SetSelectionSlot(int n)
{
    ClearSelectionSlots();
    const CardComponent* record = ComponentAt(n);
    ComponentControl* control = record ? record->Control() : nullptr;
    if (!control)
        return;
    // Slot positions in the table are 1-based; for example, kind 1 (slot 4) uses
    // gKindSelection[3].
    KindSlot& slot = gKindSelection[size_t(KindSlotPosition(control->KindNumber()) - 1)];
    slot.active = true;
    slot.control = control;
}
