#pragma once
// Program-wide state of the shell, each variable with its start value and its
// place in the reset (ResetShellState): the exchange variables through which callers
// and modal dialogs hand each other inputs and results, the start-up windows'
// template folders, and the state of the dialogs and picture sources.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

class QLabel;
class QWidget;

// ---- exchange variables: an empty text or byte string means cancelled ----------
extern QString gDialogText;       // path, element data, choice word, edited text
extern QByteArray gDialogBytes;   // a picture returned by a picture source
extern int32_t gDialogNumber;     // PromptDialog: in 1 allows "全是"; out 0 是, 1 否, 2 全是
extern QString gPromptMessage;    // PromptDialog's message
extern QString gPictureFolder;    // folder shown by the folder picture browser
extern int32_t gShapePictureMode; // WindowPictureDialog: 1 shape picture, 0 background
extern int32_t gDialogFlag;       // 1/0 results of the electronic designer's small dialogs
extern int32_t gEditExisting;     // 1 edit the existing component, 0 create one
extern int32_t gItalicExtraWidth; // added once per line to the measured width of italic text

// ---- start-up windows ------------------------------------------------------------
extern QString gPaperTemplateRoot; // program folder + "/sample/vtb/": one sub-folder per category
extern QString gECardTemplateRoot; // program folder + "/sample/vte/": "*.vte" files
extern QString gTemplatePath;      // template an electronic card came from; empty for a blank card
extern int32_t gSplashAlpha;       // splash opacity 0..255 while it fades

// ---- dialogs and picture sources -------------------------------------------------
// What the text dialog hands back: one text element's content and look.
struct TextStyle {
    QString content; // lines separated by "\r\n"
    QString fontName;
    int32_t fontSize = 0;
    int32_t colour = 0; // 0x00BBGGRR
    QString fontStyle;  // "正常", "粗体", "斜体" or "粗斜体"
    int32_t underline = 0;
    int32_t strikeout = 0;
    QString textType;
};

// The electronic card window's picture-shape setting.
struct ShapePictureSetting {
    int32_t enabled = 0;
    QByteArray picture;            // the shape picture; empty when none
    int32_t transparentColour = 0; // key colour 0x00BBGGRR
};

extern TextStyle gTextDialogResult;
extern int32_t gTextDialogConfirmed; // 1 confirmed, 0 cancelled
extern ShapePictureSetting gWindowShape;

// Folder picture browser: the folder's pictures, the shown boxes and how many entries
// the pages shown so far have consumed.
extern QStringList gBrowserFiles;
extern QList<QPointer<QLabel>> gBrowserThumbs;
extern int32_t gBrowserPosition;

// Picture library: categories (folder names under pic/), their buttons, the current
// category's folder and pictures, its boxes and the entries its pages consumed.
extern QStringList gLibraryCategories;
extern QList<QPointer<QWidget>> gLibraryCategoryButtons;
extern QString gLibraryFolder;
extern QStringList gLibraryFiles;
extern QList<QPointer<QLabel>> gLibraryThumbs;
extern int32_t gLibraryPosition;

// Colour popup: the 70 swatches of the open popup in their fixed order, and the
// colour the popup was opened with.
extern QList<QPointer<QWidget>> gSwatches;
extern int32_t gPopupColour;
