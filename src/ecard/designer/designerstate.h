#pragma once
// Program-wide state of the electronic designer besides the component list and the
// selection (component.h): kind buttons, pages, grips, the drag and the key counter,
// and the lists the packed-list decoders fill.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <array>
#include <cstdint>

#include "ecard/designer/component.h"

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

// Copy and paste: the copied record, and a hidden snapshot of its control taken at
// the copy, which a paste reads once the source component is gone.
extern CardComponent gComponentClipboard;
extern QPointer<ComponentControl> gClipboardSnapshot;

// The component properties dialog: the record being adjusted, the face-set folders,
// the 1-based index of the set shown (0 none) and the three source faces (normal,
// hot, pressed) of a graphic button.
extern CardComponent gEditedComponent;
extern QStringList gFaceSets;
extern int32_t gFaceSetIndex;
extern std::array<QByteArray, 3> gButtonFaces;
