#pragma once
// Program-wide state of the shell: the exchange variables through which callers and
// modal dialogs hand each other their inputs and results. An empty text or an
// empty byte string means cancelled.
#include <QByteArray>
#include <QString>
#include <cstdint>

extern QString gDialogText;      // path, element data, choice word, edited text
extern QByteArray gDialogBytes;  // a picture returned by a picture source
extern int32_t gDialogNumber;    // PromptDialog: in 1 allows "全是"; out 0 是, 1 否, 2 全是
extern QString gPromptMessage;   // PromptDialog's message
extern QString gPictureFolder;   // folder shown by the folder picture browser
extern int32_t gShapePictureMode; // WindowPictureDialog: 1 shape picture, 0 background
extern int32_t gDialogFlag;      // 1/0 results of the electronic designer's small dialogs
extern int32_t gEditExisting;    // 1 edit the existing component, 0 create one
extern int32_t gItalicExtraWidth; // added once per line to the measured width of italic text
