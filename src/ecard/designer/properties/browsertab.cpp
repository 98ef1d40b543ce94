/*
 * Edits a browser component's start address: Load copies the control's tag into the field, and
 * Apply writes the field back as the tag.
 */
#include "ecard/designer/properties/browsertab.h"

#include <QLineEdit>

#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "shell/namedcontrols.h"

BrowserPropertyTab::BrowserPropertyTab(QWidget* parent) : PropertyTab(int(ComponentKind::Browser), parent)
{
    AddCaption(this, QStringLiteral("默认网址:"), {12, 20, 70, 20});
    address_ = AddField(this, "编辑框1", {82, 20, 256, 20}, QStringLiteral("about:blank"));
}

void BrowserPropertyTab::Load(const CardComponent& record)
{
    // Without a control the field keeps its text, about:blank when new.
    if (const ComponentControl* control = record.Control())
        address_->setText(control->Tag());
}

void BrowserPropertyTab::Apply(CardComponent&, ComponentControl* control, bool)
{
    control->SetTag(address_->text());
}
