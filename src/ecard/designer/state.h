#pragma once
// Program-wide state of the electronic designer: the component list and the
// selection, kind buttons, pages, grips, the drag and the key counter, the lists the
// packed-list decoders fill, the action editor and palette, and the token fields.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "ecard/designer/componentrecord.h"

// Records in stacking order: the first at the bottom, the last on top.
extern QList<CardComponent> gComponents;
// 1-based index of the selected component; -1 the card window; 0 nothing.
extern int32_t gSelectedComponent;
// Per kind slot (edit box, graphic button, media, picture, browser, hyperlink,
// shape box, text label, button): which control the selection shows.
extern std::array<KindSlot, kKindCount> gKindSelection;

extern QList<ControlRef> gKindButtons; // the nine kind buttons in strip order
extern QList<ControlRef> gPageTabs;    // page n is the n-th tab
extern int32_t gCurrentPage;           // page shown in the designer, 1-based
extern int32_t gPageListIndex;         // loop counter of the page picker's filling

extern int32_t gGripDragging;        // 1 from a press on a grip until its release
extern QRect gSelectionRect;         // the selection's rectangle at the grip press
extern int32_t gFieldsLoading;       // 1 while code writes the component fields
extern int32_t gWindowFieldsLoading; // 1 while code writes the card-window fields

extern int32_t gComponentDragging;              // 1 from a press on a component until the drop
extern int32_t gDragGrabX, gDragGrabY;          // pointer inside the pressed control at the press
extern int32_t gDragTargetLeft, gDragTargetTop; // where the drop puts the control
extern int32_t gDragFeedbackCount;              // moves since the grips last followed a drag
extern int32_t gNudgeCount;                     // key-downs on the focus sink since the last key-up

extern QStringList gUnpackedTexts;       // fields of the last decoded packed list
extern QList<QByteArray> gUnpackedBlobs; // items of the last decoded byte list
extern QStringList gActionTexts;         // rows of the event list

// Copy and paste: the copied record.
extern CardComponent gComponentClipboard;

// The component properties dialog: the record being adjusted, the face-set folders,
// the 1-based index of the set shown (0 none) and the three source faces (normal,
// hot, pressed) of a graphic button.
extern CardComponent gEditedComponent;
extern QStringList gFaceSets;
extern int32_t gFaceSetIndex;
extern std::array<QByteArray, 3> gButtonFaces;

// The action editor: the kind being edited, copied from gDialogText when the editor
// is created.
extern QString gActionKind;
// The icon controls of the action palette's current tab, in creation order.
extern QList<ControlRef> gPaletteIcons;

// Token fields: the field the insert panel serves (the token field last clicked) and
// its window.
extern QPointer<QWidget> gTokenFieldWindow;
extern QPointer<QWidget> gTokenFieldControl;
// 1 while code writes a token field.
extern int gTokenEditByCode;
// Text and caret (bytes) of the token field last pressed or changed.
extern QString gTokenSavedText;
extern int gTokenSavedCaret;
