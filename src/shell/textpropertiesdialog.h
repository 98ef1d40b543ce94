#pragma once
// TextPropertiesDialog: content, font, size, colour, style, underline, strikeout and
// text type of a text, handed back in gTextDialogResult. The paper designer opens it
// for a new text; the electronic designer opens it for a new text label and, with
// gEditExisting 1, preloaded from gTextDialogResult to adjust one.
#include "shell/windowlook.h"

class ColourPicker;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TextPropertiesDialog : public ShapedDialog {
    Q_OBJECT
public:
    explicit TextPropertiesDialog(QWidget* parent = nullptr);

    // 确认: gDialogBytes := {1}, gTextDialogResult := the fields, gTextDialogConfirmed := 1.
    void ConfirmTextProperties();
    // 取消: gDialogBytes := empty, gTextDialogConfirmed := 0; the result stays.
    void CancelTextProperties();

private:
    void InitTextPropertiesDialog();
    void FillTextDialogFontList();

    QComboBox* fonts_ = nullptr;        // 组合框1
    ColourPicker* colour_ = nullptr;    // 颜色选择器1
    QLineEdit* size_ = nullptr;         // 编辑框1
    QPlainTextEdit* content_ = nullptr; // 编辑框2
    QCheckBox* strikeout_ = nullptr;    // 选择框2
    QCheckBox* underline_ = nullptr;    // 选择框1
    QComboBox* style_ = nullptr;        // 组合框2
    QComboBox* textType_ = nullptr;     // 组合框3
    QLabel* textTypeCaption_ = nullptr; // 标签11
};

// Opens the dialog modally.
void RunTextPropertiesDialog(QWidget* parent = nullptr);
// Registers the dialog by its name (kTextPropertiesDialog), over the paper designer
// when that is open; the designer's text insert opens it so.
void RegisterTextPropertiesDialog();
// The whole number at the start of a typed number ("12.7" -> 12); 0 for no number.
int TruncatedNumber(const QString& text);
