/*
 * Handles the property panel's edit controls for the selected card element. Each handler copies
 * the selected element, changes the copy and hands it to CommitSelectedElement, which stores and
 * repaints it. SelectedOf and CommitEdit limit each page's handlers to elements of their own
 * family, so a signal that arrives after the selection has moved to another kind does nothing.
 * Text changes that can alter the drawn size commit once and then commit again after
 * RemeasureTextElement measures the text. Boxes written from code hold gPanelSyncGuard at 1 so
 * their signals are not taken as edits, and the sliders commit only on left-button release, which
 * eventFilter watches.
 */
#include "paper/elementeditors.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSlider>
#include <cmath>

#include "document/canvas.h"
#include "document/state.h"
#include "document/textmeasure.h"
#include "paper/canvasgeometry.h"
#include "paper/elementcommands.h"
#include "paper/propertypanel.h"
#include "paper/state.h"
#include "platform/dialogs.h"
#include "shell/colourpopup.h"
#include "shell/controltag.h"
#include "shell/prompt.h"
#include "shell/state.h"

namespace {

// A copy of the selected element when it belongs to family; empty otherwise (nothing
// selected, or a colour popup delivering after the selection moved to another kind).
std::optional<CardElement> SelectedOf(ElementFamily family)
{
    if (!HasSelectedElement())
        return std::nullopt;
    const CardElement& element = ElementAt(gSelectedElement);
    // Checks the family of the kind, not the kind itself, so any shape kind passes for
    // ElementFamily::Shape.
    if (ClassifyKind(element.Kind) != family)
        return std::nullopt;
    return element;
}

// Copies the selected element of family, lets change edit the copy and commits it;
// false (nothing done) when the selection is not of that family.
template <class Change> bool CommitEdit(ElementFamily family, Change change)
{
    std::optional<CardElement> element = SelectedOf(family);
    if (!element)
        return false;
    // change edits only the copy; nothing touches the card until the commit, so a lambda that
    // reads a panel control sees the control as the user left it.
    change(*element);
    CommitSelectedElement(*element);
    return true;
}

// Writes a box from code: the guard marks the write, so nothing takes it as an edit.
void WriteBoxFromCode(QLineEdit* box, const QString& text)
{
    // The rollback puts the guard's earlier value back when the write ends. While it is 1,
    // CommitSelectedElement and EditSide return early, so a signal raised by setText does not
    // reach the card.
    const QScopedValueRollback guard(gPanelSyncGuard, 1);
    box->setText(text);
}

} // namespace

// Parses as a double and truncates toward zero, so "12.7" gives 12 and "-3.9" gives -3. Empty,
// non-numeric, infinite or NaN text gives nothing. The range is checked after truncation, so with
// a minimum of 1, "0.5" becomes 0 and is refused.
std::optional<int> ReadBoxNumber(const QString& text, int minimum, int maximum)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    if (whole < minimum || whole > maximum)
        return std::nullopt;
    return int(whole);
}

// Returns the element's new rect, and sets partnerChanged when the other side also moved so the
// caller can update that box. Shapes change only the typed side. Pictures follow the QR and
// ratio-lock rules below.
std::optional<TypedSide> ApplyTypedSide(CardElement& element, int side, bool height, bool locked)
{
    const ElementFamily family = ClassifyKind(element.Kind);
    if (family == ElementFamily::Text)
        return std::nullopt; // a text's size comes from its font only
    TypedSide result;
    result.rect = element.Rect;
    int& typed = height ? result.rect.Height : result.rect.Width;
    int& partner = height ? result.rect.Width : result.rect.Height;
    typed = side;
    if (family != ElementFamily::Picture)
        return result;
    if (IsQrElementData(element.Content)) {
        partner = side; // a QR picture stays square, locked or not
        result.partnerChanged = true;
        return result;
    }
    if (!locked)
        return result;
    const std::optional<QSize> natural = ReadNaturalPictureSize(element);
    if (!natural)
        return result; // no proportion to keep: only the typed side changes
    // Example: a natural size of 400x200 with width 300 typed gives ratio 400/200 = 2, so the
    // height becomes trunc(300 / 2) = 150. Typing height 150 gives ratio 200/400 = 0.5, so the
    // width becomes 300.
    const double ratio =
        height ? double(natural->height()) / natural->width() : double(natural->width()) / natural->height();
    const double derived = std::trunc(side / ratio);
    // A derived side over the limit refuses the whole edit rather than clamping it, and the
    // element keeps its old rect.
    if (derived > kMaxElementSide)
        return std::nullopt;
    partner = int(derived);
    result.partnerChanged = true;
    return result;
}

ElementEditors::ElementEditors(PropertyPanel& panel, QWidget* window, CardCanvas* refresher)
    : QObject(window), panel_(panel), window_(window), refresher_(refresher)
{
    PropertyPanel& p = panel_;
    // textEdited fires only for typing, not for setText, so loading the panel does not trigger
    // these handlers.
    connect(p.leftBox, &QLineEdit::textEdited, this, &ElementEditors::EditElementLeft);
    connect(p.topBox, &QLineEdit::textEdited, this, &ElementEditors::EditElementTop);
    connect(p.widthBox, &QLineEdit::textEdited, this, &ElementEditors::EditElementWidth);
    connect(p.heightBox, &QLineEdit::textEdited, this, &ElementEditors::EditElementHeight);

    connect(p.fontSizeBox, &QLineEdit::textEdited, this, &ElementEditors::EditFontSize);
    for (QLineEdit* box : {p.leftBox, p.topBox, p.widthBox, p.heightBox, p.fontSizeBox})
        connect(box, &QLineEdit::editingFinished, this, [this, box] { ShowElementValueAgain(box); });
    connect(p.fontList, &QComboBox::activated, this, &ElementEditors::EditFontName);
    connect(p.fontStyle, &QComboBox::activated, this, &ElementEditors::EditFontStyle);
    connect(p.textType, &QComboBox::activated, this, &ElementEditors::EditTextType);
    connect(p.underline, &QCheckBox::clicked, this, &ElementEditors::ToggleUnderline);
    connect(p.strikeout, &QCheckBox::clicked, this, &ElementEditors::ToggleStrikeout);
    connect(p.textColour, &ColourPicker::colourPicked, this, &ElementEditors::EditTextColour);
    for (int code = 0; code < 3; ++code)
        connect(p.alignment[size_t(code)], &QRadioButton::clicked, this, [this, code] { SetTextAlignment(code); });
    // The content changes only through the text dialog: a press opens it, and the box
    // hands any focus it gets to its group box.
    p.contentBox->viewport()->installEventFilter(this);
    p.contentBox->installEventFilter(this);

    // These signals only update the value labels. The element gets the value on button release,
    // through eventFilter.
    connect(p.opacitySlider, &QSlider::valueChanged, this, &ElementEditors::ShowOpacityValue);
    connect(p.rotationSlider, &QSlider::valueChanged, this, &ElementEditors::ShowRotationValue);
    p.opacitySlider->installEventFilter(this);
    p.rotationSlider->installEventFilter(this);

    // Unlike the picture sliders, every value change of this scroll bar commits at once, whether
    // from keys, the wheel or dragging.
    connect(p.shapeAlpha, &QScrollBar::valueChanged, this, &ElementEditors::StoreElementOpacity);
    connect(p.shapeColour, &ColourPicker::colourPicked, this, &ElementEditors::EditShapeColour);
    connect(p.shapeKind, &QComboBox::activated, this, &ElementEditors::EditShapeKind);
    for (QAbstractButton* button : p.padButtons)
        connect(button, &QAbstractButton::clicked, this, [this, button] { PickPadOrientation(button); });
}

bool ElementEditors::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_.contentBox->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        EditTextContent();
        // Returning true swallows the press, so the plain text edit never places a cursor or
        // starts a selection.
        return true;
    }
    if (watched == panel_.contentBox && event->type() == QEvent::FocusIn) {
        panel_.contentGroup->setFocus(Qt::OtherFocusReason);
        // Returns false so the box still receives its focus-in event after focus has been moved
        // away.
        return false;
    }
    auto* slider = qobject_cast<QSlider*>(watched);
    if (slider && (slider == panel_.opacitySlider || slider == panel_.rotationSlider)) {
        // A slider position reaches the element when the left button that pressed on
        // the slider (handle or groove) is let go, wherever the pointer then is.
        // Keys and the wheel only move the value label.
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pressedSlider_ = slider;
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && pressedSlider_ == slider) {
            // Cleared before storing, so a release without a matching filtered press on the same
            // slider never commits.
            pressedSlider_ = nullptr;
            if (slider == panel_.opacitySlider)
                StorePictureOpacity();
            else
                StoreRotation();
        }
    }
    // Slider events are never consumed here; the slider moves as usual.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------
// Position and size

void ElementEditors::EditOffset(bool top)
{
    if (!HasSelectedElement())
        return;
    const QLineEdit* box = top ? panel_.topBox : panel_.leftBox;
    // Offsets may be negative, within ±kMaxElementOffset. The guard check is left to
    // CommitSelectedElement.
    const std::optional<int> value = ReadBoxNumber(box->text(), -kMaxElementOffset, kMaxElementOffset);
    if (!value)
        return;
    CardElement element = ElementAt(gSelectedElement);
    (top ? element.Rect.Top : element.Rect.Left) = *value;
    CommitSelectedElement(element);
}

// Runs on editingFinished. If the box differs from the stored value, it writes that value back.
// For example, typed "12.7" was committed as 12, so the box then shows "12". The font size box is
// updated only while a text element is selected.
void ElementEditors::ShowElementValueAgain(QLineEdit* box)
{
    if (!HasSelectedElement())
        return;
    const CardElement& element = ElementAt(gSelectedElement);
    int value = 0;
    if (box == panel_.leftBox)
        value = element.Rect.Left;
    else if (box == panel_.topBox)
        value = element.Rect.Top;
    else if (box == panel_.widthBox)
        value = element.Rect.Width;
    else if (box == panel_.heightBox)
        value = element.Rect.Height;
    else if (box == panel_.fontSizeBox && ClassifyKind(element.Kind) == ElementFamily::Text)
        value = element.FontSize;
    else
        return;
    const QString shown = QString::number(value);
    // Skips the write when the box already shows the value.
    if (box->text() != shown)
        WriteBoxFromCode(box, shown);
}

void ElementEditors::EditElementLeft()
{
    EditOffset(false);
}

void ElementEditors::EditElementTop()
{
    EditOffset(true);
}

void ElementEditors::EditSide(bool height)
{
    // The guard is checked here, not only at commit, because the partner box is written before the
    // commit.
    if (!HasSelectedElement() || gPanelSyncGuard == 1)
        return;
    QLineEdit* box = height ? panel_.heightBox : panel_.widthBox;
    QLineEdit* partnerBox = height ? panel_.widthBox : panel_.heightBox;
    // Sides are 1..kMaxElementSide; zero or negative text is refused and nothing changes.
    const std::optional<int> side = ReadBoxNumber(box->text(), 1, kMaxElementSide);
    if (!side)
        return;
    CardElement element = ElementAt(gSelectedElement);
    const std::optional<TypedSide> typed = ApplyTypedSide(element, *side, height, panel_.lockRatio->isChecked());
    if (!typed)
        return;
    element.Rect = typed->rect;
    if (typed->partnerChanged) {
        // A QR picture's partner box gets the typed text itself.
        const bool qr = IsQrElementData(element.Content);
        // For a non-QR picture the partner box shows the derived number, e.g. 150 in the locked
        // 400x200 case.
        const int partner = height ? element.Rect.Width : element.Rect.Height;
        WriteBoxFromCode(partnerBox, qr ? box->text() : QString::number(partner));
    }
    // The commit comes after the partner box write, so the panel already matches the element when
    // it repaints.
    CommitSelectedElement(element);
}

void ElementEditors::EditElementWidth()
{
    EditSide(false);
}

void ElementEditors::EditElementHeight()
{
    EditSide(true);
}

// ---------------------------------------------------------------------------------
// Text page

void ElementEditors::EditFontSize()
{
    std::optional<CardElement> element = SelectedOf(ElementFamily::Text);
    const std::optional<int> size = ReadBoxNumber(panel_.fontSizeBox->text(), 1, kMaxFontSize);
    if (!element || !size)
        return;
    element->FontSize = *size;
    // The rect is measured from the new size rather than typed, since a text's size follows its
    // font; gItalicExtraWidth goes into that measurement.
    element->Rect = MeasureTextBox(*element, gItalicExtraWidth);
    CommitSelectedElement(*element);
}

void ElementEditors::RemeasureTextElement()
{
    std::optional<CardElement> element = SelectedOf(ElementFamily::Text);
    if (!element)
        return;
    // The size box holds the element's size unless the user typed one that was
    // refused; the element then measures with its own size (limited as the board
    // draws it).
    if (const std::optional<int> size = ReadBoxNumber(panel_.fontSizeBox->text(), 1, kMaxFontSize))
        element->FontSize = *size;
    // Run after a text edit has committed, so this second commit also stores the re-measured rect.
    element->Rect = MeasureTextBox(*element, gItalicExtraWidth);
    CommitSelectedElement(*element);
}

void ElementEditors::EditTextContent()
{
    if (!SelectedOf(ElementFamily::Text))
        return;
    // The dialog starts with the panel's current text and hands its result back through
    // gDialogText.
    gDialogText = panel_.ContentText();
    {
        // The inner block destroys the dialog before the panel is updated.
        TextInputDialog dialog(window_);
        RunModal(dialog); // "取消" leaves gDialogText as it was
    }
    panel_.SetContentText(gDialogText);
    // The content is read back from the panel, which now holds the dialog's result or, after a
    // cancel, the unchanged text.
    if (CommitEdit(ElementFamily::Text, [this](CardElement& e) { e.Content = panel_.ContentText(); }))
        RemeasureTextElement();
}

void ElementEditors::EditFontName()
{
    if (CommitEdit(ElementFamily::Text, [this](CardElement& e) { e.FontName = panel_.fontList->currentText(); }))
        RemeasureTextElement();
}

void ElementEditors::EditFontStyle()
{
    if (CommitEdit(ElementFamily::Text, [this](CardElement& e) { e.FontStyle = panel_.fontStyle->currentText(); }))
        RemeasureTextElement();
}

void ElementEditors::ToggleUnderline()
{
    if (CommitEdit(ElementFamily::Text, [this](CardElement& e) { e.Underline = panel_.underline->isChecked(); }))
        RemeasureTextElement();
}

void ElementEditors::ToggleStrikeout()
{
    if (CommitEdit(ElementFamily::Text, [this](CardElement& e) { e.Strikeout = panel_.strikeout->isChecked(); }))
        RemeasureTextElement();
}

void ElementEditors::EditTextColour()
{
    // Colour and category do not change the drawn size, so these edits commit once with no
    // re-measure.
    CommitEdit(ElementFamily::Text, [this](CardElement& e) { e.Colour = panel_.textColour->Colour(); });
}

void ElementEditors::EditTextType()
{
    CommitEdit(ElementFamily::Text, [this](CardElement& e) { e.Category = panel_.textType->currentText(); });
}

void ElementEditors::SetTextAlignment(int code)
{
    std::optional<CardElement> element = SelectedOf(ElementFamily::Text);
    // Codes 0, 1 and 2 mean left, centre and right, in the order the alignment buttons were
    // connected. Any other code is ignored.
    if (!element || code < 0 || code > 2)
        return;
    const TextAlignment alignments[] = {TextAlignment::Left, TextAlignment::Centre, TextAlignment::Right};
    element->Data = DataFromAlignment(alignments[code]);
    CommitSelectedElement(*element);
}

// ---------------------------------------------------------------------------------
// Picture page

void ElementEditors::ShowOpacityValue()
{
    panel_.opacityValue->setText(QString::number(panel_.opacitySlider->value()));
}

void ElementEditors::ShowRotationValue()
{
    panel_.rotationValue->setText(QString::number(panel_.rotationSlider->value()));
}

void ElementEditors::StorePictureOpacity()
{
    // Called only from eventFilter on release, with the slider's value at that moment.
    CommitEdit(ElementFamily::Picture, [this](CardElement& e) { e.Opacity = panel_.opacitySlider->value(); });
}

void ElementEditors::StoreRotation()
{
    CommitEdit(ElementFamily::Picture, [this](CardElement& e) { e.Rotation = panel_.rotationSlider->value(); });
}

// ---------------------------------------------------------------------------------
// Shape page

void ElementEditors::StoreElementOpacity()
{
    CommitEdit(ElementFamily::Shape, [this](CardElement& e) { e.Opacity = panel_.shapeAlpha->value(); });
}

void ElementEditors::EditShapeColour()
{
    CommitEdit(ElementFamily::Shape, [this](CardElement& e) { e.Colour = panel_.shapeColour->Colour(); });
}

// Builds the kind from the shape list's current item. The triangle item adds gTriangleOrientation,
// e.g. orientation 3 gives the prefix, then "三", then "3". An item matching none of the three
// gives the prefix alone.
QString ElementEditors::ShapeKindFromPanel() const
{
    const QString item = panel_.shapeKind->currentText();
    QString shape;
    if (item == QStringLiteral("三角形"))
        shape = QStringLiteral("三") + QString::number(gTriangleOrientation);
    else if (item == QStringLiteral("矩形"))
        shape = QStringLiteral("正");
    else if (item == QStringLiteral("圆形"))
        shape = QStringLiteral("圆");
    return kKindShapePrefix + shape;
}

void ElementEditors::EditShapeKind()
{
    // A new kind may call for a different panel content, so the panel is reloaded, but only when
    // the commit happened and a refresher was given.
    if (CommitEdit(ElementFamily::Shape, [this](CardElement& e) { e.Kind = ShapeKindFromPanel(); }) && refresher_)
        refresher_->LoadSelectionIntoPanel();
}

void ElementEditors::PickPadOrientation(QAbstractButton* button)
{
    if (!button)
        return;
    // Only tags 1..8 count as orientations; other buttons are ignored.
    const int digit = ControlTagNumber(button);
    if (digit < 1 || digit > 8)
        return;
    // Set before ApplyShapeOrientation, because ShapeKindFromPanel reads it.
    gTriangleOrientation = digit;
    ApplyShapeOrientation(button);
}

void ElementEditors::ApplyShapeOrientation(QAbstractButton* button)
{
    // The preview changes even when no shape is selected. The committed kind follows the shape
    // list's current item, so with the rectangle chosen the pad changes only the stored
    // orientation and the preview.
    panel_.ShowPadPreview(ControlTagNumber(button));
    CommitEdit(ElementFamily::Shape, [this](CardElement& e) { e.Kind = ShapeKindFromPanel(); });
}
