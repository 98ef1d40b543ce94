#pragma once
// The records of the electronic card's components: the nine kinds and what they are
// called, the reference to a live control, the font of the card files, the component
// record and the slot of the selection. The component list's code (component.h) and
// the program-wide state (state.h) both hold them.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

class ComponentControl;

// A reference to a live control; copying it never copies the control, and it reads
// as null once the control is destroyed.
using ControlRef = QPointer<QWidget>;

enum class ComponentKind { Picture = 1, Text, Media, Button, EditBox, ShapeBox, Hyperlink, Browser, GraphicButton };
inline constexpr int kKindCount = 9;

// Kind number of a kind code "1".."9" (0 for any other text).
int KindNumberFromCode(const QString& code);
// Caption of kind number 1..9 ("图片" ...); empty for any other number.
QString KindCaption(int kindNumber);
// Object name of the hidden prototype of kind number 1..9 ("图片框1" ...).
QString KindPrototypeName(int kindNumber);
// Position 1..9 of the kind's entry in gKindSelection; 0 for an unknown kind.
int KindSlotPosition(int kindNumber);
// The dialog tab of the kind ("0".."6"); empty for pictures, texts and unknown kinds.
QString KindDialogTab(int kindNumber);
// Kind number whose caption equals the text exactly; -1 for any other text.
int KindFromCaption(const QString& caption);

// A font as the card files describe it; strikeout comes before underline.
struct FontSpec {
    int32_t angle = 0;
    bool bold = false;
    bool italic = false;
    bool strikeout = false;
    bool underline = false;
    int32_t size = 9;
    QString face = QStringLiteral("宋体");

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// One component. The control carries geometry and look; the record the rest.
// Copies are deep except for the control, which copies share.
struct CardComponent {
    QString name;
    int32_t serialId = 0;
    QString kind;           // "1".."9"
    int32_t page = 0;       // 1-based; -1 all pages; 0 not placed yet
    bool visible = false;   // shown when the card runs
    ControlRef control;     // the clone of the kind's prototype
    FontSpec font;          // graphic button title font
    int32_t textColour = 0; // graphic button title colour, 0x00BBGGRR
    QString actions;        // the packed action list
    QByteArray normalFace, hotFace, pressedFace;

    // The component's control, null when the kind is unknown or the control is gone.
    ComponentControl* Control() const;
};

struct KindSlot {
    bool active = false;
    ControlRef control;
};
