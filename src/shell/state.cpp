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
}

[[maybe_unused]] static const bool kRegistered = RegisterStateReset(&ResetShellState);
