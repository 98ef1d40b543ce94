/*
 * Defines the state shared by the text, shape, browser, library and colour-popup dialogs, and
 * registers a reset that returns every value to its starting state.
 */
#include "shell/dialogstate.h"

#include "platform/programstate.h"

TextStyle gTextDialogResult;
int32_t gTextDialogConfirmed = 0;
ShapePictureSetting gWindowShape;

QStringList gBrowserFiles;
QList<QPointer<QLabel>> gBrowserThumbs;
int32_t gBrowserPosition = 0;
int32_t gBrowserPageStart = 0;

QStringList gLibraryCategories;
QList<QPointer<QWidget>> gLibraryCategoryButtons;
QString gLibraryFolder;
QStringList gLibraryFiles;
QList<QPointer<QLabel>> gLibraryThumbs;
int32_t gLibraryPosition = 0;
int32_t gLibraryPageStart = 0;

// A guarded pointer, so it reads as null once the picker is destroyed.
QPointer<ColourPicker> gColourTarget;
QList<QPointer<QWidget>> gSwatches;
int32_t gPopupColour = 0;

static void ResetDialogState()
{
    gTextDialogResult = TextStyle();
    gTextDialogConfirmed = 0;
    gWindowShape = ShapePictureSetting();
    gBrowserFiles.clear();
    gBrowserThumbs.clear();
    gBrowserPosition = 0;
    gBrowserPageStart = 0;
    gLibraryCategories.clear();
    gLibraryCategoryButtons.clear();
    gLibraryFolder.clear();
    gLibraryFiles.clear();
    gLibraryThumbs.clear();
    gLibraryPosition = 0;
    gLibraryPageStart = 0;
    gColourTarget.clear();
    gSwatches.clear();
    gPopupColour = 0;
}

// The static initializer runs the registration before main; the flag is kept only so that the call
// happens.
[[maybe_unused]] static const bool kRegistered = RegisterStateReset(&ResetDialogState);
