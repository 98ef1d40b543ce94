/*
 * Defines every shell-wide variable declared in state.h with its start value. It also registers
 * ResetShellState, which gives each variable that value again, so a program state reset leaves no
 * text, picture, result or page position from an earlier run. Exchange variables written by one
 * dialog are read by its caller after the modal run, so they hold only until the next dialog
 * writes them.
 */
#include "shell/state.h"

#include "platform/programstate.h"

QString gDialogText;
QByteArray gDialogBytes;
int32_t gDialogNumber = 0;
QString gPromptMessage;
QString gPictureFolder;
int32_t gShapePictureMode = 0;
int32_t gDialogFlag = 0;
int32_t gEditExisting = 0;
int32_t gItalicExtraWidth = 0;

QString gPaperTemplateRoot;
QString gECardTemplateRoot;
QString gTemplatePath;
int32_t gSplashAlpha = 0;

TextStyle gTextDialogResult;
int32_t gTextDialogConfirmed = 0;
ShapePictureSetting gWindowShape;

QStringList gBrowserFiles;
QList<QPointer<QLabel>> gBrowserThumbs;
int32_t gBrowserPosition = 0;

QStringList gLibraryCategories;
QList<QPointer<QWidget>> gLibraryCategoryButtons;
QString gLibraryFolder;
QStringList gLibraryFiles;
QList<QPointer<QLabel>> gLibraryThumbs;
int32_t gLibraryPosition = 0;

QList<QPointer<QWidget>> gSwatches;
int32_t gPopupColour = 0;

static void ResetShellState()
{
    gDialogText.clear();
    gDialogBytes.clear();
    gDialogNumber = 0;
    gPromptMessage.clear();
    gPictureFolder.clear();
    gShapePictureMode = 0;
    gDialogFlag = 0;
    gEditExisting = 0;
    gItalicExtraWidth = 0;
    gPaperTemplateRoot.clear();
    gECardTemplateRoot.clear();
    gTemplatePath.clear();
    gSplashAlpha = 0;
    // Assigning a default-built struct resets every field at once, including ones added to
    // TextStyle later.
    gTextDialogResult = TextStyle();
    gTextDialogConfirmed = 0;
    gWindowShape = ShapePictureSetting();
    gBrowserFiles.clear();
    // Clearing a list of QPointer drops only the guards; the labels and widgets they point to are
    // not deleted here.
    gBrowserThumbs.clear();
    gBrowserPosition = 0;
    gLibraryCategories.clear();
    gLibraryCategoryButtons.clear();
    gLibraryFolder.clear();
    gLibraryFiles.clear();
    gLibraryThumbs.clear();
    gLibraryPosition = 0;
    gSwatches.clear();
    gPopupColour = 0;
}

// The reset is handed to RegisterStateReset while static objects are initialised; the constant
// exists only so that call runs then.
[[maybe_unused]] static const bool kRegistered = RegisterStateReset(&ResetShellState);
