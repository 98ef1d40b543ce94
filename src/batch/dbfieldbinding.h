#pragma once
// The binding editor of one element. In: gDialogText the element's template,
// gDialogBytes the bind type ("文本型", "字节集" or "字节集TX" as GB18030 bytes).
// Out: gDialogText the edited template after "确认", unchanged after "取消".
#include "shell/windowlook.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
class RecordSet;

// Bind types.
inline const QString kBindText = QStringLiteral("文本型");
inline const QString kBindBytes = QStringLiteral("字节集");
inline const QString kBindBarcode = QStringLiteral("字节集TX");

class FieldBindingDialog : public ShapedDialog {
    Q_OBJECT
public:
    // records: the batch's open table, whose fields are offered.
    explicit FieldBindingDialog(const RecordSet* records, QWidget* parent = nullptr);

    void OpenFieldBinding();
    void SelectAddMode();
    void AddBindingItem();
    void RemoveLastBindingItem();
    void PickPictureField();
    void ClearBindingTemplate();
    void ConfirmFieldBinding();
    void CancelFieldBinding();

    const QString& Template() const { return template_; }

private:
    void SetTemplate(const QString& text);

    const RecordSet* records_;
    QString template_;
    QTabWidget* kindTabs_;
    QComboBox* pictureFields_;
    QComboBox* addMode_;
    QStackedWidget* modePages_;
    QComboBox* textFields_;
    QLineEdit* literal_;
    QPlainTextEdit* templateBox_;
};
