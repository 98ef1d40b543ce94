#pragma once
// The editors behind the property panel: each takes a user's change of one panel
// control, copies the selected element, changes the members it edits and commits
// the copy (CommitSelectedElement). Only user signals reach them (textEdited,
// activated, clicked, colourPicked, the sliders' release, the bar's valueChanged),
// so the panel refresh never starts an edit. Each editor acts only on the kinds its
// page belongs to (position and size on every kind) and refuses a typed value out
// of range: nothing is committed and the box keeps the typed text until Enter is
// pressed or it loses focus; it then shows the element's value again.
#include <QObject>
#include <optional>

#include "document/element.h"

class CardCanvas;
class PropertyPanel;
class QAbstractButton;
class QLineEdit;
class QSlider;
class QWidget;

// Ranges of the typed values.
inline constexpr int kMaxElementSide = 10000;   // width and height 1..10000
inline constexpr int kMaxElementOffset = 10000; // left and top -10000..10000
inline constexpr int kMaxFontSize = 500;        // font size 1..500

// The number a box's text holds, truncated toward zero, when it lies in
// minimum..maximum; empty for no number or one out of range.
std::optional<int> ReadBoxNumber(const QString& text, int minimum, int maximum);

// The element's rectangle after the width (or height, when height is set) box was
// typed: QR pictures stay square, other pictures keep their natural proportion while
// locked (their natural size is read, and filled when empty), shapes change the one
// side. Empty when the element is a text or a derived side exceeds kMaxElementSide.
// The element's FontName may receive the natural size.
struct TypedSide {
    CardRect rect;
    bool partnerChanged = false; // the other side was derived
};
std::optional<TypedSide> ApplyTypedSide(CardElement& element, int side, bool height, bool locked);

class ElementEditors : public QObject {
    Q_OBJECT
public:
    // window owns the modal text dialog; refresher refreshes the panel after a shape
    // kind change.
    ElementEditors(PropertyPanel& panel, QWidget* window, CardCanvas* refresher);

    // Position and size, every kind.
    void EditElementLeft();
    void EditElementTop();
    void EditElementWidth();
    void EditElementHeight();
    // Text page.
    void EditFontSize();
    void RemeasureTextElement();
    void EditTextContent();
    void EditFontName();
    void EditFontStyle();
    void ToggleUnderline();
    void ToggleStrikeout();
    void EditTextColour();
    void EditTextType();
    void SetTextAlignment(int code);
    // Picture page.
    void ShowOpacityValue();
    void ShowRotationValue();
    void StorePictureOpacity();
    void StoreRotation();
    // Shape page.
    void StoreElementOpacity();
    void EditShapeColour();
    void EditShapeKind();
    void PickPadOrientation(QAbstractButton* button);
    void ApplyShapeOrientation(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EditSide(bool height);
    void EditOffset(bool top);
    // Enter or focus loss on a number box: the box shows the element's value again
    // (written from code, so nothing is committed).
    void ShowElementValueAgain(QLineEdit* box);
    // The shape kind built from the kind combo and gTriangleOrientation.
    QString ShapeKindFromPanel() const;

    PropertyPanel& panel_;
    QWidget* window_;
    CardCanvas* refresher_;
    QSlider* pressedSlider_ = nullptr; // the slider a left press started on
};
