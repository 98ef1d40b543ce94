#pragma once
// The electronic card's components: the nine kinds, the record that refers to a
// component's live control, the program-wide list in stacking order and the
// selection state.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

#include "ecard/designer/designergeometry.h"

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

// Records in stacking order: the first at the bottom, the last on top.
extern QList<CardComponent> gComponents;
// 1-based index of the selected component; -1 the card window; 0 nothing.
extern int32_t gSelectedComponent;
// Per kind slot (edit box, graphic button, media, picture, browser, hyperlink,
// shape box, text label, button): which control the selection shows.
extern std::array<KindSlot, kKindCount> gKindSelection;

// The record at 1-based index n; nullptr outside 1..count.
CardComponent* ComponentAt(int n);
// Left, top, width and height of component n's control; zeros for n outside the
// list or a record without a control.
QRect GetComponentRect(int n);
void SetComponentControlVisible(bool visible, int n);
// Destroys component n's control; the record stays. -1 does nothing.
void DestroyComponentControl(int n);
// Brings every control to the top in list order, so the screen order is the list's.
void RestackComponents();
// Exchanges records a and b and selects b.
void SwapComponents(int a, int b);
// 上移 / 下移 on the selected component.
void MoveComponentUp();
void MoveComponentDown();

// Clears every slot, then makes the slot of component n's kind active with its
// control (none for n outside the list).
void SetSelectionSlot(int n);
void ClearSelectionSlots();
