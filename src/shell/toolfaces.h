#pragma once
// Pictures of the designers' own look, drawn in code: the one icon set of both
// designers (component kinds and commands) and the one painter of tool-button faces.
#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// The icons of both designers. The component kinds come first, numbered 1..9 in
// kind order, so that a kind number names its icon. The click-action kinds of the
// electronic designer's palette follow the commands; the palette shows the exit
// command's icon for leaving the program and the browser's and the media
// component's for browsing and playing.
enum class DesignerIcon {
    Picture = 1,
    Text,
    Media,
    Button,
    EditBox,
    ShapeBox,
    Hyperlink,
    Browser,
    GraphicButton,
    NewOrOpen,
    Save,
    Print,
    Batch,
    ECard,
    PaperMode,
    Manual,
    Exit,
    Publish,
    TestRun,
    Output,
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
    Menu,
    ArrowLeft,
    ArrowRight,
    AddPage,
    DeletePage,
    SendMail,
    Delay,
    MessageBox,
    OpenFile,
    OpenFolder,
    SubmitData,
    JumpToPage
};

// The ink of icons on a light ground.
inline const QColor kIconInk(38, 84, 150);

// A bare icon of the given side, for labels, picture boxes and palettes; lines in ink.
QImage DrawDesignerIcon(DesignerIcon icon, int side, const QColor& ink = kIconInk);
// The one painter of a tool button's face: the icon above its caption (or alone and
// centred when the caption is empty); state 0 normal, 1 hot, 2 pressed. onDark draws
// for a title band (light icon and caption on the dark band).
QImage DrawToolFace(QSize size, DesignerIcon icon, const QString& caption, int state, bool onDark);
// A named picture button at place whose faces (DrawToolFace) show icon and caption;
// onDark draws them for a title band. Its font is the one its caption is drawn in. It
// takes no keyboard focus: the designer's canvas keeps the keys (arrows, Ctrl+Z).
QAbstractButton* AddPictureButton(QWidget* parent, const QString& name, const QString& caption, DesignerIcon icon,
                                  const QRect& place, bool onDark);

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
// How DrawToolFace lays out the caption of a face of the given size.
CaptionLayout ToolFaceCaption(QSize size, const QString& caption);
// The narrowest face that draws the caption at its full 11 pixels.
int ToolFaceWidth(const QString& caption);
