#pragma once
// Pictures of the designer's own look, drawn in code: the emblem and title on the
// window's title band, the faces of the tool buttons and the small icons.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

enum class ToolIcon {
    NewOrOpen,
    Save,
    Print,
    Batch,
    ECard,
    Help,
    Exit,
    InsertText,
    InsertPicture,
    InsertShape,
    Copy,
    Paste,
    Delete,
    MoveDown,
    MoveUp,
    Undo,
    Redo,
    Menu
};

// The program's emblem, title and subtitle, drawn over the title band of the designer's
// window background (DrawWindowBackground).
void DrawDesignerTitle(QImage& picture, const QString& title);
// One face of a tool button: icon above its caption; state 0 normal, 1 hot, 2 pressed.
// onDark draws for the title band (light caption on the dark band).
QImage DrawToolFace(QSize size, ToolIcon icon, const QString& caption, int state, bool onDark);
// A bare icon of the given side, for labels and picture boxes.
QImage DrawToolIcon(ToolIcon icon, int side, const QColor& colour);

// The words of a tool caption, in order: spaces separate words; within a run of
// Chinese characters the connectives 或, 为, 和, 与, 及 and 的 stand alone and the
// other characters pair up into two-character words from the left.
QStringList CaptionWords(const QString& caption);

// How a caption is drawn into a face width pixels wide: on one line when it fits at
// 11 pixels, else on two lines broken between whole words, the longer line as short
// as possible; when that line still does not fit, the font steps down to at most 8
// pixels. Lines are separated by '\n'.
struct CaptionLayout {
    QString text;
    int pixelSize = 11;
};
CaptionLayout LayOutCaption(const QString& caption, int width);
