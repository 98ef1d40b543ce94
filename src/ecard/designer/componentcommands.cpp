/*
 * Builds the designer's component command row and the 位置调整 alignment menu. It runs creation, copy,
 * paste, delete and alignment on the global component list. Creation branches by kind: pictures go
 * through the picture source dialog and a decode on the pool, text labels through the text dialog,
 * and other kinds through the properties dialog. Each branch ends in FinishCreation, which names
 * and announces the newest record only when gDialogBytes holds the created marker. surface_ must
 * be set before creation, paste or alignment do anything, and results are reported through
 * signals.
 */
#include "ecard/designer/componentcommands.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <utility>

#include "document/textmeasure.h"
#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/creation.h"
#include "ecard/designer/geometryfields.h"
#include "ecard/designer/propertiesdialog.h"
#include "ecard/designer/state.h"
#include "platform/dialogs.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "shell/alignment.h"
#include "shell/inputhold.h"
#include "shell/namedcontrols.h"
#include "shell/smalldialogs.h"
#include "shell/state.h"
#include "shell/textpropertiesdialog.h"
#include "shell/windowlook.h"

namespace {

// A page is accepted if it is -1 or an index within 1..gPageTabs.size(); anything else sends a
// paste to the current page.
bool PageExists(int page)
{
    return page == -1 || (page >= 1 && page <= gPageTabs.size());
}

// The 位置调整 menu's items and the alignment each runs.
constexpr std::pair<const char*, AlignmentMode> kAlignItems[] = {
    {"左对齐", AlignmentMode::Left},
    {"右对齐", AlignmentMode::Right},
    {"上对齐", AlignmentMode::Top},
    {"下对齐", AlignmentMode::Bottom},
    {"横向居中", AlignmentMode::HorizontalCentre},
    {"纵向居中", AlignmentMode::VerticalCentre},
};

} // namespace

ComponentCommands::ComponentCommands(QWidget* window) : QObject(window)
{
    // Each entry gives a button's object name, caption, geometry and handler; a null handler
    // leaves the click to a separate connection below.
    struct Command {
        const char* name;
        const char* caption;
        QRect place;
        void (ComponentCommands::*run)();
    };
    const Command commands[] = {
        {"超级按钮14", "上移", {191, 491, 53, 23}, nullptr},
        {"超级按钮4", "下移", {244, 491, 53, 23}, nullptr},
        {"z_超级按钮16", "删除", {300, 491, 53, 23}, &ComponentCommands::DeleteComponent},
        {"z_超级按钮15", "复制", {353, 491, 53, 23}, &ComponentCommands::CopyComponent},
        {"z_超级按钮23", "粘贴", {406, 491, 53, 23}, &ComponentCommands::PasteComponent},
        {"超级按钮22", "位置调整", {461, 491, 76, 23}, &ComponentCommands::ShowAlignMenu},
    };
    // Every button is created and kept off the focus chain, but only entries with a handler are
    // connected in this loop.
    for (const Command& c : commands) {
        QPushButton* b = AddCommandButton(window, c.name, QString::fromUtf8(c.caption), c.place);
        b->setFocusPolicy(Qt::NoFocus); // the design surface keeps the keys
        if (c.run)
            connect(b, &QPushButton::clicked, this, c.run);
    }
    // Restacking is a plain exchange on the component list.
    connect(window->findChild<QPushButton*>(QStringLiteral("超级按钮14")), &QPushButton::clicked, this,
            [] { MoveComponentUp(); });
    connect(window->findChild<QPushButton*>(QStringLiteral("超级按钮4")), &QPushButton::clicked, this,
            [] { MoveComponentDown(); });

    // The menu is parented to the window, so the window deletes it; each action captures this
    // object and its mode number.
    surfaceMenu_ = new QMenu(window);
    surfaceMenu_->setObjectName(QStringLiteral("位置调整"));
    for (const auto& item : kAlignItems) {
        const int mode = int(item.second);
        surfaceMenu_->addAction(QString::fromUtf8(item.first), this, [this, mode] { AlignSelectedComponent(mode); });
    }
}

QWidget* ComponentCommands::Window() const
{
    // The window given to the constructor is the QObject parent; the cast gives null if the parent
    // is not a widget.
    return qobject_cast<QWidget*>(parent());
}

void ComponentCommands::SayPictureUnreadable()
{
    ShowMessage(QStringLiteral("所选图片无法读取"), QStringLiteral("提示"), Window());
    // Clearing gDialogBytes leaves no created marker behind for FinishCreation.
    gDialogBytes.clear();
}

// Branch "1": a picture from the picture sources, made once it decoded on the pool
// at the size it is shown (PlacePicture).
void ComponentCommands::CreatePicture(const QString& kindCode)
{
    // Both globals are cleared first, so an empty gDialogBytes after the dialog means no picture
    // was picked.
    gDialogBytes.clear();
    gDialogText.clear();
    {
        PictureSourceDialog dialog(Window());
        RunModal(dialog);
    }
    if (gDialogBytes.isEmpty())
        return;
    // The bytes are moved out of the global, which is left empty; the tag is copied from
    // gDialogText.
    const QByteArray bytes = std::exchange(gDialogBytes, QByteArray());
    const QString tag = gDialogText;
    // The size comes from the header; only a drawn picture (EMF) must be drawn to know
    // it, which is done on the pool, the input held meanwhile.
    if (IsDrawnPicture(bytes)) {
        auto natural = std::make_shared<QSize>();
        // The size is written into a shared QSize on the pool and read in the follow-up; the
        // follow-up does nothing if this object is gone by then.
        AfterPoolWork([bytes, natural] { *natural = ImageSizeFromBytes(bytes); },
                      [commands = QPointer<ComponentCommands>(this), kindCode, bytes, tag, natural] {
                          if (commands)
                              commands->CreatePictureOfSize(kindCode, bytes, tag, *natural);
                      });
        return;
    }
    // Other formats are sized on this thread; an unreadable header yields an invalid or empty
    // size, which CreatePictureOfSize reports.
    CreatePictureOfSize(kindCode, bytes, tag, DecodedPictureSize(bytes, QSize(), Qt::KeepAspectRatio));
}

// A missing surface_ stops creation here, including when this runs after the pool work.
void ComponentCommands::CreatePictureOfSize(const QString& kindCode, const QByteArray& bytes, const QString& tag,
                                            QSize natural)
{
    if (!surface_)
        return;
    // A null, zero or negative natural size means the picture could not be read.
    if (!natural.isValid() || natural.isEmpty()) {
        SayPictureUnreadable();
        return;
    }
    // The box starts at 0,0 with the natural size fitted into the window's outer size.
    const QRect box(QPoint(0, 0), FitPictureToWindow(natural, surface_->OuterSize()));
    // The decode targets the size at which the box will show the picture, derived from the box and
    // the surface.
    const QSize shown = PictureBoxControl::ShownSizeOf(box.size(), *surface_);
    DecodeForPictureBox(bytes, shown, [commands = QPointer<ComponentCommands>(this), kindCode, bytes, tag, box,
                                       shown](QImage decoded) {
        if (commands)
            commands->PlacePicture(kindCode, {bytes, tag, box, shown}, std::move(decoded));
    });
}

// This runs once the decode ends, and only while this object still exists.
void ComponentCommands::PlacePicture(const QString& kindCode, const PickedPicture& picked, QImage decoded)
{
    if (!surface_)
        return;
    // The box is a clone of the surface's picture prototype; a failed take deletes it here before
    // any record exists.
    auto* picture = static_cast<PictureBoxControl*>(surface_->ClonePrototype(int(ComponentKind::Picture)));
    picture->SetRect(picked.box);
    picture->SetTag(picked.tag);
    // Shown from the decode made on the pool, which tells whether it decodes.
    if (!picture->TakePicture(picked.bytes, picked.shown, std::move(decoded))) {
        delete picture;
        SayPictureUnreadable();
        return;
    }
    CardComponent record;
    record.control = picture;
    gComponents.append(record);
    // The marker tells FinishCreation that the record was made.
    gDialogBytes = CreatedMarker();
    emit newestNeedsPage();
    gDialogBytes = CreatedMarker();
    FinishCreation(kindCode);
}

// Branch "2": a text label from the text dialog.
bool ComponentCommands::CreateTextLabel()
{
    gDialogBytes.clear();
    // After the dialog, an empty gDialogBytes ends creation; gTextDialogConfirmed decides whether
    // the label takes the dialog's text or stays as the prototype made it.
    gTextDialogConfirmed = 0;
    RunTextPropertiesDialog(Window());
    if (gDialogBytes.isEmpty())
        return false;
    gDialogBytes.clear();
    // The size bounds are checked only for confirmed text; a size out of bounds refuses the label.
    if (gTextDialogConfirmed == 1 && TextSizeOutOfBounds(Window()))
        return false;
    // surface_ is non-null here because CreateComponent, the caller in this file, checked it.
    auto* label = static_cast<TextLabelControl*>(surface_->ClonePrototype(int(ComponentKind::Text)));
    if (gTextDialogConfirmed == 1) {
        const QFont font = FontFromTextStyle(gTextDialogResult, label->font());
        // The font is set on measureBoard_ first, so the metrics come from that widget's resolved
        // font.
        measureBoard_->setFont(font);
        // A label takes just its lines, measured on the screen it is shown on.
        const QFontMetrics metrics(measureBoard_->font());
        // The rectangle is the measured size of all the caption's lines, anchored at 0,0.
        label->SetRect(QRect(QPoint(0, 0), TextLinesSize(MeasureTextLines(gTextDialogResult.content, metrics))));
        label->setFont(font);
        label->SetCaption(gTextDialogResult.content);
        label->SetTextColour(gTextDialogResult.colour);
    }
    CardComponent record;
    record.control = label;
    gComponents.append(record);
    emit newestNeedsPage();
    gDialogBytes = CreatedMarker();
    return true;
}

void ComponentCommands::CreateComponent(const QString& kindCode)
{
    const int kind = KindNumberFromCode(kindCode);
    // Kind 0 means the code is not one of the numbered kinds; ComponentCountRefused can also
    // refuse, with the window as the dialog owner.
    if (!surface_ || kind == 0 || ComponentCountRefused(Window()))
        return;
    if (kind == int(ComponentKind::Picture)) {
        CreatePicture(kindCode); // finished once the picture decoded
        return;
    }
    if (kind == int(ComponentKind::Text)) {
        if (!CreateTextLabel())
            return;
    } else {
        gDialogBytes.clear();
        // gDialogText carries the kind's dialog tab into the properties dialog and is cleared once
        // it closes; the callback emits newestNeedsPage for a record the dialog appends.
        gDialogText = KindDialogTab(kind);
        RunComponentPropertiesDialog({Window(), surface_, [this] { emit newestNeedsPage(); }, {}});
        gDialogText.clear();
    }
    FinishCreation(kindCode);
}

void ComponentCommands::FinishCreation(const QString& kindCode)
{
    const int kind = KindNumberFromCode(kindCode);
    // Success needs the created marker and a non-empty list; the newest record then gets its kind
    // code and serial id 1, is named, and its 1-based index is announced.
    if (gDialogBytes == CreatedMarker() && !gComponents.isEmpty()) {
        CardComponent& newest = gComponents.last();
        newest.kind = kindCode;
        newest.serialId = 1;
        NameNewestComponent(kind);
        emit componentAdded(int(gComponents.size()));
    }
    // The clearing and the two signals also run after a cancelled or failed creation, so listeners
    // refresh either way.
    gDialogBytes.clear();
    emit componentsShownChanged();
    emit selectionChanged();
}

void ComponentCommands::CopyComponent()
{
    const CardComponent* selected = ComponentAt(gSelectedComponent);
    if (!selected)
        return;
    gComponentClipboard = *selected;
    // A snapshot of the control's settings for a paste after the source is gone.
    delete clipboardSnapshot_.data();
    clipboardSnapshot_ = nullptr;
    if (const ComponentControl* control = selected->Control(); control && Window()) {
        clipboardSnapshot_ = control->Clone(Window());
        // An empty object name keeps lookups by name from reaching the snapshot instead of the
        // live control.
        clipboardSnapshot_->setObjectName(QString());
    }
}

void ComponentCommands::PasteComponent()
{
    const int kind = KindNumberFromCode(gComponentClipboard.kind);
    // Paste needs a surface, a selection, and a clipboard kind code from 1 to kKindCount;
    // ComponentCountRefused can also stop it.
    if (!surface_ || gSelectedComponent == -1 || kind == 0 || ComponentCountRefused(Window()))
        return;
    // The source's settings as they are now; its snapshot once it has been deleted.
    const ComponentControl* source = gComponentClipboard.Control();
    if (!source)
        source = clipboardSnapshot_.data();
    if (!source || source->KindNumber() != kind)
        return;
    // The clone is parented to the surface's client area and placed at 0,0, whatever the source's
    // position.
    ComponentControl* clone = source->Clone(surface_->Client());
    if (kind == int(ComponentKind::EditBox)) {
        // The content and the scroll bars are the prototype's.
        const auto* prototype = static_cast<const EditBoxControl*>(surface_->Prototype(kind));
        auto* edit = static_cast<EditBoxControl*>(clone);
        edit->SetContent(prototype->Content());
        edit->SetScrollBars(prototype->ScrollBars());
    }
    clone->move(0, 0);
    clone->show();

    CardComponent record;
    record.visible = true;
    record.kind = gComponentClipboard.kind;
    record.serialId = gComponentClipboard.serialId;
    // A page that no longer exists falls back to the current page.
    record.page = PageExists(gComponentClipboard.page) ? gComponentClipboard.page : gCurrentPage;
    record.control = clone;
    if (kind == int(ComponentKind::GraphicButton)) {
        record.font = gComponentClipboard.font;
        record.textColour = gComponentClipboard.textColour;
        record.normalFace = gComponentClipboard.normalFace;
        record.hotFace = gComponentClipboard.hotFace;
        record.pressedFace = gComponentClipboard.pressedFace;
    }
    gComponents.append(record);
    NameNewestComponent(kind);
    // The new record was appended last, so its 1-based index is the list size.
    emit componentAdded(int(gComponents.size()));
    emit componentsShownChanged();
    // Restacking after the append puts the new control on top.
    RestackComponents();
    emit selectionChanged();
}

void ComponentCommands::DeleteComponent()
{
    const int n = gSelectedComponent;
    if (!ComponentAt(n))
        return;
    // Slots are cleared before the control is destroyed, so no slot keeps the control being
    // deleted.
    ClearSelectionSlots();
    DestroyComponentControl(n);
    // The list is 0-based and the selection 1-based; the records after n shift down by one.
    gComponents.removeAt(n - 1);
    gSelectedComponent = -1;
    ClearSelectionSlots();
    RestackComponents();
    emit selectionChanged();
}

void ComponentCommands::AlignSelectedComponent(int mode)
{
    // A missing surface, a mode outside 1..6, or an empty or stale selection does nothing.
    if (!surface_ || gSelectedComponent == -1 || !ComponentAt(gSelectedComponent) || mode < 1 || mode > 6)
        return;
    const QRect r = GetComponentRect(gSelectedComponent);
    // Only the position comes from AlignedPosition, measured against the surface's outer size; the
    // width and height pass through unchanged.
    const QPoint p = AlignedPosition(AlignmentMode(mode), r, surface_->OuterSize());
    // The position boxes keep what they showed; the next selection refills them.
    GeometryFields::ApplyGeometryTexts(QString::number(p.x()), QString::number(p.y()), QString::number(r.width()),
                                       QString::number(r.height()));
    emit selectionChanged();
}

// Each of the six wrappers passes its AlignmentMode as an int, which AlignSelectedComponent checks
// against 1..6.
void ComponentCommands::AlignLeft()
{
    AlignSelectedComponent(int(AlignmentMode::Left));
}

void ComponentCommands::AlignRight()
{
    AlignSelectedComponent(int(AlignmentMode::Right));
}

void ComponentCommands::AlignTop()
{
    AlignSelectedComponent(int(AlignmentMode::Top));
}

void ComponentCommands::AlignBottom()
{
    AlignSelectedComponent(int(AlignmentMode::Bottom));
}

void ComponentCommands::AlignHorizontalCentre()
{
    AlignSelectedComponent(int(AlignmentMode::HorizontalCentre));
}

void ComponentCommands::AlignVerticalCentre()
{
    AlignSelectedComponent(int(AlignmentMode::VerticalCentre));
}

void ComponentCommands::ShowAlignMenu()
{
    // The menu opens at the cursor's current position in global screen coordinates.
    PopUpAlignMenu(QCursor::pos());
}

void ComponentCommands::PopUpAlignMenu(QPoint globalPos)
{
    surfaceMenu_->popup(globalPos);
}
