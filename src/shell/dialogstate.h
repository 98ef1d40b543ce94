#pragma once
// Program-wide state of the shell's dialogs and picture sources: the text dialog's
// record, the card window's shape picture, the thumbnail pages of the folder browser
// and the picture library, and the colour popup's swatches and target picker.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

class QLabel;
class QWidget;
class ColourPicker;

// What the text dialog hands back: one text element's content and look.
struct TextStyle {
    QString content;   // lines separated by "\r\n"
    QString fontName;
    int32_t fontSize = 0;
    int32_t colour = 0; // 0x00BBGGRR
    QString fontStyle; // "正常", "粗体", "斜体" or "粗斜体"
    int32_t underline = 0;
    int32_t strikeout = 0;
    QString textType;
};

// The electronic card window's picture-shape setting.
struct ShapePictureSetting {
    int32_t enabled = 0;
    QByteArray picture;          // the shape picture; empty when none
    int32_t transparentColour = 0; // key colour 0x00BBGGRR
};

extern TextStyle gTextDialogResult;
extern int32_t gTextDialogConfirmed; // 1 confirmed, 0 cancelled
extern ShapePictureSetting gWindowShape;

// Folder picture browser: the folder's pictures, the shown boxes, how many entries
// the pages shown so far have consumed and where the shown page starts.
extern QStringList gBrowserFiles;
extern QList<QPointer<QLabel>> gBrowserThumbs;
extern int32_t gBrowserPosition;
extern int32_t gBrowserPageStart;

// Picture library: categories (folder names under pic/), their buttons, the current
// category's folder and pictures, its boxes and paging.
extern QStringList gLibraryCategories;
extern QList<QPointer<QWidget>> gLibraryCategoryButtons;
extern QString gLibraryFolder;
extern QStringList gLibraryFiles;
extern QList<QPointer<QLabel>> gLibraryThumbs;
extern int32_t gLibraryPosition;
extern int32_t gLibraryPageStart;

// Colour popup: the picker that receives the chosen colour, the 70 swatches of the
// open popup in their fixed order, and the colour the popup was opened with.
extern QPointer<ColourPicker> gColourTarget;
extern QList<QPointer<QWidget>> gSwatches;
extern int32_t gPopupColour;
