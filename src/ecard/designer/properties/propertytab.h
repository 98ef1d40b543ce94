#pragma once
// PropertyTab: one page of the component properties dialog, the fields of one control
// kind. A tab is loaded from a component, checks what was typed and applies its fields
// to a control; it knows nothing of the dialog around it, so it runs alone as well.
#include <QString>
#include <QWidget>

class ComponentControl;
class QComboBox;
class QFont;
class QLineEdit;
class QPlainTextEdit;
struct CardComponent;

// Bounds of what the dialogs take: font sizes and shape line widths.
inline constexpr int kFontSizeMin = 1;
inline constexpr int kFontSizeMax = 500;
inline constexpr int kLineWidthMax = 100;

class PropertyTab : public QWidget {
    Q_OBJECT
public:
    // kindNumber: the component kind whose controls the tab edits (ComponentKind).
    PropertyTab(int kindNumber, QWidget* parent = nullptr);

    int KindNumber() const { return kind_; }
    // Fills the fields from the record and its live control. Only code writes them
    // here, so the handlers of the fields (bound to what the user does) stay quiet.
    virtual void Load(const CardComponent& record) = 0;
    // The checks of 确认: false, after a message, when a typed number lies outside its
    // bounds or a text is longer than a card stores. Writes nothing.
    virtual bool Check() { return true; }
    // Writes the fields into the control, a control of the tab's kind (the graphic
    // button's also into its record). fresh: the control is a new clone, which takes
    // the kind's new size.
    virtual void Apply(CardComponent& record, ComponentControl* control, bool fresh) = 0;

protected:
    // The tab control the tab is a page of; the tab itself when it stands alone.
    QWidget* Frame();
    // False, after "文本大小应在1到500之间", when the size field is out of bounds.
    bool FontSizeInBounds(const QLineEdit* size);

private:
    int kind_;
};

// The leading whole number of a field, as the card reads typed numbers (0 for none).
int FieldNumber(const QLineEdit* field);
// A multi-line field's text as the card stores it, lines ending in "\r\n", and back.
QString StoredLines(const QPlainTextEdit* box);
QString ShownLines(const QString& stored);
// A font list with the installed fonts, "新宋体" chosen when there is one.
void FillFontList(QComboBox* box);
// Chooses the item equal to text; no change when none is.
void SelectText(QComboBox* box, const QString& text);
