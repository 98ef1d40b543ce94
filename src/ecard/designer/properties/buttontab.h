#pragma once
// The button's page of the properties dialog: caption and font. It has no preview;
// its fields are read only by 确认.
#include "ecard/designer/properties/propertytab.h"

class QCheckBox;

class ButtonPropertyTab : public PropertyTab {
    Q_OBJECT
public:
    explicit ButtonPropertyTab(QWidget* parent = nullptr);

    void Load(const CardComponent& record) override;
    bool Check() override;
    void Apply(CardComponent& record, ComponentControl* control, bool fresh) override;

private:
    QLineEdit* caption_ = nullptr;   // 编辑框10
    QComboBox* font_ = nullptr;      // 组合框5
    QComboBox* style_ = nullptr;     // 组合框2
    QCheckBox* strikeout_ = nullptr; // 选择框2
    QCheckBox* underline_ = nullptr; // 选择框1
    QLineEdit* size_ = nullptr;      // 编辑框11
};
