/*
 * Writes the properties dialog's current tab into a component, and opens the right editor for the
 * selected component. CommitComponentProperties either clones a new control from the surface's
 * prototype or edits a copy of gEditedComponent. It then appends or replaces the record and emits
 * the matching signal. AdjustComponentProperties copies the selected record into gEditedComponent
 * and holds gEditExisting at 1 while an editor runs. Pictures and text labels get their own
 * dialogs; kinds 3 to 9 get the properties dialog.
 */
#include <QDialog>
#include <QPointer>
#include <utility>

#include "document/textboard.h"
#include "ecard/card/cardsurface.h"
#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/creation.h"
#include "ecard/designer/propertiesdialog.h"
#include "ecard/designer/state.h"
#include "platform/dialogs.h"
#include "shell/smalldialogs.h"
#include "shell/state.h"
#include "shell/textpropertiesdialog.h"

void ComponentPropertiesDialog::CommitComponentProperties()
{
    PropertyTab* tab = Tab(PropertiesTab(CurrentTab()));
    // Create mode needs a surface to clone the prototype from; in either mode a failing tab check
    // stops the commit before anything changes.
    if ((!editMode_ && !surface_) || !tab->Check())
        return;
    CardComponent record;
    ComponentControl* control = nullptr;
    if (!editMode_) {
        control = surface_->ClonePrototype(tab->KindNumber());
        record.control = control;
    } else {
        record = gEditedComponent;
        control = record.Control();
        // An edit goes ahead only while the control exists and its kind matches the tab's;
        // otherwise the dialog is not accepted and stays open.
        if (!control || control->KindNumber() != tab->KindNumber())
            return;
    }
    tab->Apply(record, control, !editMode_);
    // FinishCreation treats this marker in gDialogBytes as a completed creation.
    gDialogBytes = CreatedMarker();
    accept();
    if (!editMode_) {
        gComponents.append(record);
        emit componentAppended();
    } else if (CardComponent* selected = ComponentAt(gSelectedComponent)) {
        *selected = record;
        emit componentReplaced();
    }
}

// ---------------------------------------------------------------------------------

namespace {

void AdjustPicture(QWidget* owner, PictureBoxControl* picture)
{
    // The source dialog opens with the box's current tag; an empty gDialogBytes after it means no
    // picture was chosen.
    gDialogText = picture->Tag();
    gDialogBytes.clear();
    {
        PictureSourceDialog dialog(owner);
        RunModal(dialog);
    }
    if (gDialogBytes.isEmpty())
        return;
    // Decoded once on the pool, at the size the box shows it, for the check and the
    // paint alike; the box shows its old picture until then.
    const QSize shown = picture->ShownSize();
    const QByteArray bytes = gDialogBytes;
    // The callback captures guarded pointers and its own copies of the bytes, size and tag,
    // because the box can be gone and the globals reused before the decode ends.
    DecodeForPictureBox(bytes, shown, [owner = QPointer<QWidget>(owner), box = QPointer<PictureBoxControl>(picture),
                                       bytes, shown, tag = gDialogText](QImage decoded) {
        if (!box)
            return;
        const QByteArray before = box->Picture();
        // A failed take puts the previous picture bytes back and reports the failure; the tag
        // changes only when the take succeeds.
        if (!box->TakePicture(bytes, shown, std::move(decoded))) {
            box->SetPicture(before);
            ShowMessage(QStringLiteral("所选图片无法读取"), QStringLiteral("提示"), owner);
            return;
        }
        box->SetTag(tag);
    });
}

void AdjustTextLabel(QWidget* owner, TextLabelControl* label)
{
    const QFont font = label->font();
    // The global style is preloaded from the label, so the text dialog opens with the label's
    // caption, font, size, colour, style, underline and strikeout.
    TextStyle& style = gTextDialogResult;
    style.content = label->Caption();
    style.fontName = font.family();
    style.fontSize = font.pointSize();
    style.colour = label->TextColour();
    style.fontStyle = FontStyleWord(font.bold(), font.italic());
    style.underline = font.underline() ? 1 : 0;
    style.strikeout = font.strikeOut() ? 1 : 0;
    RunTextPropertiesDialog(owner);
    // Written back after either answer: a cancel leaves the preloaded values.
    if (TextSizeOutOfBounds(owner))
        return;
    label->setFont(FontFromTextStyle(style, font));
    label->SetCaption(style.content);
    label->SetTextColour(style.colour);
}

} // namespace

void AdjustComponentProperties(const ComponentPropertiesHost& host)
{
    const CardComponent* selected = ComponentAt(gSelectedComponent);
    if (!selected)
        return;
    gEditExisting = 1;
    gEditedComponent = *selected;
    ComponentControl* control = selected->Control();
    const int kind = control ? control->KindNumber() : 0;
    if (control && kind == int(ComponentKind::Picture))
        AdjustPicture(host.owner, static_cast<PictureBoxControl*>(control));
    else if (control && kind == int(ComponentKind::Text))
        AdjustTextLabel(host.owner, static_cast<TextLabelControl*>(control));
    else if (control && kind >= 3 && kind <= 9)
        RunComponentPropertiesDialog(host);
    gEditExisting = 0;
}
