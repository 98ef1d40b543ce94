/*
 * Edits a button component's caption and font: Load copies the ButtonControl's caption and font
 * into the fields, Check accepts only a font size FontSizeInBounds allows, and Apply writes the
 * fields back into the button, leaving other font attributes as they were.
 */
#include "ecard/designer/properties/buttontab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "document/textboard.h"
#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "shell/namedcontrols.h"

ButtonPropertyTab::ButtonPropertyTab(QWidget* parent) : PropertyTab(int(ComponentKind::Button), parent)
{
    AddCaption(this, QStringLiteral("标题:"), {12, 10, 60, 20});
    caption_ = AddField(this, "编辑框10", {72, 10, 200, 20});
    AddCaption(this, QStringLiteral("字体:"), {12, 36, 60, 20});
    font_ = AddChoice(this, "组合框5", {}, {72, 36, 200, 20});
    FillFontList(font_);
    AddCaption(this, QStringLiteral("字体类型:"), {12, 62, 60, 20});
    style_ = AddChoice(this, "组合框2", FontStyleWords(), {72, 62, 100, 20});
    AddCaption(this, QStringLiteral("文本大小:"), {184, 62, 60, 20});
    size_ = AddNumberField(this, "编辑框11", {244, 62, 40, 20}, QStringLiteral("9"));
    strikeout_ = AddCheck(this, "选择框2", QStringLiteral("删除线"), {72, 90, 70, 20});
    underline_ = AddCheck(this, "选择框1", QStringLiteral("下划线"), {150, 90, 70, 20});
}

void ButtonPropertyTab::Load(const CardComponent& record)
{
    auto* button = qobject_cast<ButtonControl*>(record.Control());
    // For a control that is not a ButtonControl the fields keep what they held.
    if (!button)
        return;
    caption_->setText(button->Caption());
    const QFont font = button->font();
    SelectText(font_, font.family());
    size_->setText(QString::number(font.pointSize()));
    style_->setCurrentText(FontStyleWord(font.bold(), font.italic()));
    strikeout_->setChecked(font.strikeOut());
    underline_->setChecked(font.underline());
}

bool ButtonPropertyTab::Check()
{
    return FontSizeInBounds(size_);
}

void ButtonPropertyTab::Apply(CardComponent&, ComponentControl* control, bool fresh)
{
    auto* button = qobject_cast<ButtonControl*>(control);
    if (!button)
        return;
    // A freshly made button gets a size of 80 × 60 at its current position.
    if (fresh)
        button->SetRect(QRect(button->pos(), QSize(80, 60)));
    button->SetCaption(caption_->text());
    // Starting from the button's font keeps any attribute the tab does not edit.
    QFont font = button->font();
    font.setFamily(font_->currentText());
    font.setPointSize(FieldNumber(size_));
    // The chosen style word, as FontStyleWord writes it from bold and italic in Load, is applied
    // back to the font.
    ApplyFontStyleWord(style_->currentText(), font);
    font.setStrikeOut(strikeout_->isChecked());
    font.setUnderline(underline_->isChecked());
    button->setFont(font);
}
