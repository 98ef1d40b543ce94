/*
 * Copy, paste and delete on the current designer's selected component, working on the global
 * component list and clipboard. Copy stores the record in gComponentClipboard and a cloned control
 * in gClipboardSnapshot. Paste clones the live source control while it exists, or else the
 * snapshot, then appends a new record and selects it. Delete destroys the control and removes its
 * record.
 */
#include "ecard/designer/componentcommands.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/creation.h"
#include "ecard/designer/designerstate.h"
#include "ecard/designer/designerwindow.h"

namespace {

bool PageExists(int page)
{
    // -1 is kept as is; with 3 page tabs, page 4 fails here and the paste falls back to
    // gCurrentPage.
    return page == -1 || (page >= 1 && page <= gPageTabs.size());
}

} // namespace

void CopyComponent()
{
    const CardComponent* selected = ComponentAt(gSelectedComponent);
    if (!selected)
        return;
    gComponentClipboard = *selected;
    // A snapshot of the control's settings for a paste after the source is gone.
    delete gClipboardSnapshot.data();
    gClipboardSnapshot = nullptr;
    ECardDesignerWindow* designer = CurrentECardDesigner();
    if (const ComponentControl* control = selected->Control(); control && designer) {
        gClipboardSnapshot = control->Clone(designer);
        gClipboardSnapshot->setObjectName(QString());
    }
}

void PasteComponent()
{
    ECardDesignerWindow* designer = CurrentECardDesigner();
    const int kind = KindNumberFromCode(gComponentClipboard.kind);
    // Paste needs a designer with a surface, a selection, and a clipboard kind code from 1 to
    // kKindCount; ComponentCountRefused can also stop it.
    if (!designer || !designer->Surface() || gSelectedComponent == -1 || kind == 0 || ComponentCountRefused(designer))
        return;
    // The source's settings as they are now; its snapshot once it has been deleted.
    const ComponentControl* source = gComponentClipboard.Control();
    if (!source)
        source = gClipboardSnapshot.data();
    // The source must still report the clipboard's kind; a control of any other kind is not
    // pasted.
    if (!source || source->KindNumber() != kind)
        return;
    ComponentControl* clone = source->Clone(designer->Surface()->Client());
    if (kind == int(ComponentKind::EditBox)) {
        // The content and the scroll bars are the prototype's.
        const auto* prototype = static_cast<const EditBoxControl*>(designer->Surface()->Prototype(kind));
        auto* edit = static_cast<EditBoxControl*>(clone);
        edit->SetContent(prototype->Content());
        edit->SetScrollBars(prototype->ScrollBars());
    }
    // The copy is placed at the top-left corner of the surface's client area and made visible
    // there.
    clone->move(0, 0);
    clone->show();

    CardComponent record;
    record.visible = true;
    record.kind = gComponentClipboard.kind;
    record.serialId = gComponentClipboard.serialId;
    record.page = PageExists(gComponentClipboard.page) ? gComponentClipboard.page : gCurrentPage;
    record.control = clone;
    // Only graphic buttons carry a font, a text colour and the three faces in the record itself;
    // other kinds keep their settings in the cloned control.
    if (kind == int(ComponentKind::GraphicButton)) {
        record.font = gComponentClipboard.font;
        record.textColour = gComponentClipboard.textColour;
        record.normalFace = gComponentClipboard.normalFace;
        record.hotFace = gComponentClipboard.hotFace;
        record.pressedFace = gComponentClipboard.pressedFace;
    }
    gComponents.append(record);
    NameNewestComponent(kind);
    // The new record was appended last, so its 1-based index equals the list size.
    designer->SelectComponent(int(gComponents.size()));
    designer->ShowCurrentPageComponents();
    RestackComponents();
    designer->ShowSelection();
}

void DeleteComponent()
{
    ECardDesignerWindow* designer = CurrentECardDesigner();
    const int n = gSelectedComponent;
    if (!designer || !ComponentAt(n))
        return;
    ClearSelectionSlots();
    DestroyComponentControl(n);
    // Records are 1-based while the list is 0-based, hence n - 1; every record after n shifts down
    // by one.
    gComponents.removeAt(n - 1);
    gSelectedComponent = -1;
    ClearSelectionSlots();
    RestackComponents();
    designer->ShowSelection();
}
