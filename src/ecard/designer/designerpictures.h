#pragma once
// Pictures of the electronic designer's own look, drawn in code: the window
// background on the magenta key, the faces of its picture buttons and the icons of
// the component kinds and commands.
#include <QImage>
#include <QSize>
#include <QString>

enum class DesignerIcon {
    // Kind numbers 1..9 come first, in kind order.
    Picture = 1,
    Text,
    Media,
    Button,
    EditBox,
    ShapeBox,
    Hyperlink,
    Browser,
    GraphicButton,
    PaperMode,
    Manual,
    Exit,
    NewOrOpen,
    Save,
    Publish,
    TestRun,
    Output,
    ArrowLeft,
    ArrowRight,
    AddPage,
    DeletePage
};

// The designer window: a rounded body on magenta with a banner of bannerHeight.
QImage DrawECardDesignerBackground(QSize size, int bannerHeight, const QString& title);
// An icon of the given side.
QImage DrawDesignerIcon(DesignerIcon icon, int side);
// One face of a picture button: the icon above the caption (or alone when the caption
// is empty); state 0 normal, 1 hot, 2 pressed. onDark draws for the banner.
QImage DrawDesignerButtonFace(QSize size, DesignerIcon icon, const QString& caption, int state, bool onDark);
// The three faces at once.
struct DesignerFaces {
    QImage normal, hot, pressed;
};
DesignerFaces DrawDesignerButtonFaces(QSize size, DesignerIcon icon, const QString& caption, bool onDark);
