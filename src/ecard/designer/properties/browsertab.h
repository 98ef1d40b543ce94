#pragma once
// The web browser's page of the properties dialog: its start address.
#include "ecard/designer/properties/propertytab.h"

class BrowserPropertyTab : public PropertyTab {
    Q_OBJECT
public:
    explicit BrowserPropertyTab(QWidget* parent = nullptr);

    void Load(const CardComponent& record) override;
    void Apply(CardComponent& record, ComponentControl* control, bool fresh) override;

private:
    QLineEdit* address_ = nullptr; // 编辑框1
};
