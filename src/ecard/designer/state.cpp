/*
 * Defines the designer's program-wide state declared in the header, with its starting values, and
 * a reset that puts each of them back. The reset is handed to RegisterStateReset by a static
 * initializer, so no other code needs to name these variables to clear them.
 */
#include "ecard/designer/state.h"

#include "platform/programstate.h"

QList<CardComponent> gComponents;
int32_t gSelectedComponent = 0;
std::array<KindSlot, kKindCount> gKindSelection;

QList<ControlRef> gKindButtons;
QList<ControlRef> gPageTabs;
// Pages are 1-based, so the start is the first page, not 0, and the reset restores the same.
int32_t gCurrentPage = 1;
int32_t gPageListIndex = 0;
int32_t gGripDragging = 0;
QRect gSelectionRect;
int32_t gFieldsLoading = 0;
int32_t gWindowFieldsLoading = 0;
int32_t gComponentDragging = 0;
int32_t gDragGrabX = 0, gDragGrabY = 0;
int32_t gDragTargetLeft = 0, gDragTargetTop = 0;
int32_t gDragFeedbackCount = 0;
int32_t gNudgeCount = 0;
QStringList gUnpackedTexts;
QList<QByteArray> gUnpackedBlobs;
QStringList gActionTexts;
CardComponent gComponentClipboard;
CardComponent gEditedComponent;
QStringList gFaceSets;
int32_t gFaceSetIndex = 0;
std::array<QByteArray, 3> gButtonFaces;
QString gActionKind;
QList<ControlRef> gPaletteIcons;
QPointer<QWidget> gTokenFieldWindow;
QPointer<QWidget> gTokenFieldControl;
int gTokenEditByCode = 0;
QString gTokenSavedText;
int gTokenSavedCaret = 0;

namespace {

// Each value here matches its definition above. A variable added there needs a line here too, or
// it keeps its old value across a reset.
void ResetDesignerState()
{
    // The lists own records, not controls: the windows that hold the controls
    // destroy them.
    gComponents.clear();
    gSelectedComponent = 0;
    // Assigning {} value-initializes every slot and face, so no earlier selection or face bytes
    // survive.
    gKindSelection = {};
    gKindButtons.clear();
    gPageTabs.clear();
    gCurrentPage = 1;
    gPageListIndex = 0;
    gGripDragging = 0;
    gSelectionRect = QRect();
    gFieldsLoading = 0;
    gWindowFieldsLoading = 0;
    gComponentDragging = 0;
    gDragGrabX = gDragGrabY = 0;
    gDragTargetLeft = gDragTargetTop = 0;
    gDragFeedbackCount = 0;
    gNudgeCount = 0;
    gUnpackedTexts.clear();
    gUnpackedBlobs.clear();
    gActionTexts.clear();
    gComponentClipboard = CardComponent();
    gEditedComponent = CardComponent();
    gFaceSets.clear();
    gFaceSetIndex = 0;
    gButtonFaces = {};
    gActionKind.clear();
    gPaletteIcons.clear();
    gTokenFieldWindow.clear();
    gTokenFieldControl.clear();
    gTokenEditByCode = 0;
    gTokenSavedText.clear();
    gTokenSavedCaret = 0;
}

// Only the registration's side effect matters. The flag itself is never read, hence the attribute.
[[maybe_unused]] const bool kRegistered = RegisterStateReset(&ResetDesignerState);

} // namespace
