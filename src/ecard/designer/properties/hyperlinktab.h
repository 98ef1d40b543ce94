#pragma once
// The hyperlink's page of the properties dialog: title, size and colours, and either a
// web address or a mail target made of recipient, subject and body.
#include "ecard/designer/properties/propertytab.h"

class ColourPicker;
class QGroupBox;
class QRadioButton;

// Recipient, subject and body of a mail target (recipient "?subject=" subject "&Body="
// body, "%0d" for line breaks in the body): without "?subject=" all is the recipient;
// without "&Body=" the rest is the subject.
struct MailParts {
    QString recipient, subject, body;
};
MailParts SplitMailTarget(const QString& target);
QString JoinMailTarget(const MailParts& parts);

class HyperlinkPropertyTab : public PropertyTab {
    Q_OBJECT
public:
    explicit HyperlinkPropertyTab(QWidget* parent = nullptr);

    void Load(const CardComponent& record) override;
    bool Check() override;
    // Both new and edited links are 80 x 26 afterwards.
    void Apply(CardComponent& record, ComponentControl* control, bool fresh) override;

private:
    // 单选框2 (web) or 单选框1 (mail): the group of that kind is the one enabled.
    void ChooseLinkKind(bool web);
    // The mail target of the mail fields, as a hyperlink stores it.
    QString MailTargetText() const;

    QLineEdit* title_ = nullptr;     // 编辑框9
    ColourPicker* back_ = nullptr;   // 颜色选择器4
    ColourPicker* text_ = nullptr;   // 颜色选择器5
    QLineEdit* size_ = nullptr;      // 编辑框12
    QRadioButton* web_ = nullptr;    // 单选框2
    QRadioButton* mail_ = nullptr;   // 单选框1
    QGroupBox* webGroup_ = nullptr;  // 分组框1
    QGroupBox* mailGroup_ = nullptr; // 分组框2
    QLineEdit* url_ = nullptr;       // 编辑框4
    QLineEdit* recipient_ = nullptr; // 编辑框6
    QLineEdit* subject_ = nullptr;   // 编辑框7
    QPlainTextEdit* body_ = nullptr; // 编辑框8
};
