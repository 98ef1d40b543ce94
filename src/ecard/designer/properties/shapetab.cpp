/*
 * Edits a shape box through three live sample shapes, with shape numbers 0 to 2. Every colour,
 * effect, width or style change restyles all three samples. The chosen sample, picked by its radio
 * or by a left press on it, is what Apply copies to the control. The applied values therefore come
 * from the sample, including the line width clamped to 0..100.
 */
#include "ecard/designer/properties/shapetab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "platform/dialogs.h"
#include "shell/colourpopup.h"
#include "shell/namedcontrols.h"

ShapeBoxPropertyTab::ShapeBoxPropertyTab(QWidget* parent) : PropertyTab(int(ComponentKind::ShapeBox), parent)
{
    auto* group = PlaceNamed(new QGroupBox(this), "分组框6", {4, 0, 160, 128});
    AddCaption(group, QStringLiteral("背景颜色"), {6, 6, 60, 20});
    fill_ = AddColourPicker(group, "颜色选择器2", {70, 8, 40, 16}, 0xFFFFFF);
    AddCaption(group, QStringLiteral("线条颜色"), {6, 30, 60, 20});
    line_ = AddColourPicker(group, "颜色选择器3", {70, 32, 40, 16}, 0);
    AddCaption(group, QStringLiteral("线条效果"), {6, 54, 60, 20});
    lineEffect_ = AddChoice(group, "组合框3", {QStringLiteral("通常"), QStringLiteral("凹入"), QStringLiteral("凸出")},
                            {70, 54, 94, 20});
    AddCaption(group, QStringLiteral("线条宽度"), {6, 78, 60, 20});
    lineWidth_ = AddNumberField(group, "编辑框5", {70, 78, 40, 20}, QStringLiteral("1"));
    AddCaption(group, QStringLiteral("线条形状"), {6, 102, 60, 20});
    lineStyle_ = AddChoice(group, "组合框4",
                           {QStringLiteral("无"), QStringLiteral("直线"), QStringLiteral("划线"),
                            QStringLiteral("点线"), QStringLiteral("点划线"), QStringLiteral("双点划线")},
                           {70, 102, 94, 20});
    // The default line style is index 1, 直线; index 0 is 无.
    lineStyle_->setCurrentIndex(1);

    const char* sampleNames[] = {"外形框1", "外形框2", "外形框3"};
    const char* radioNames[] = {"单选框3", "单选框4", "单选框5"};
    const char* captions[] = {"矩形", "椭圆", "圆角矩形"};
    for (int i = 0; i < 3; ++i) {
        auto* sample = PlaceNamed(new ShapeBoxControl(this), sampleNames[i], {172 + i * 60, 14, 50, 50});
        sample->SetShape(i);
        // The sample takes presses, which pick it.
        sample->SetRunMode(true);
        sample->setFocusPolicy(Qt::NoFocus);
        // The tab filters the sample's events, so a left press picks the sample before the control
        // handles it.
        sample->installEventFilter(this);
        sample->show();
        samples_[i] = sample;
        sampleRadios_[i] =
            AddRadio(this, radioNames[i], QString::fromUtf8(captions[i]), {168 + i * 58, 72, i == 2 ? 72 : 58, 20});
        // i is captured by value, so each radio picks its own sample.
        connect(sampleRadios_[i], &QRadioButton::clicked, this, [this, i] { ChooseShapeSample(i); });
    }
    sampleRadios_[0]->setChecked(true);
    connect(fill_, &ColourPicker::colourPicked, this, &ShapeBoxPropertyTab::RefreshShapeSamples);
    connect(line_, &ColourPicker::colourPicked, this, &ShapeBoxPropertyTab::RefreshShapeSamples);
    connect(lineEffect_, &QComboBox::activated, this, &ShapeBoxPropertyTab::RefreshShapeSamples);
    connect(lineStyle_, &QComboBox::activated, this, &ShapeBoxPropertyTab::RefreshShapeSamples);
    connect(lineWidth_, &QLineEdit::textEdited, this, &ShapeBoxPropertyTab::RefreshShapeSamples);
    // Styles the samples once so they match the default fields before any change.
    RefreshShapeSamples();
}

bool ShapeBoxPropertyTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < 3; ++i) {
            if (watched == samples_[i]) {
                ChooseShapeSample(i);
                // The press is consumed, so the sample itself never handles it.
                return true;
            }
        }
    }
    return PropertyTab::eventFilter(watched, event);
}

void ShapeBoxPropertyTab::ChooseShapeSample(int sample)
{
    // All three are unchecked first and then the chosen one is checked, so exactly one stays
    // checked.
    for (QRadioButton* radio : sampleRadios_)
        radio->setChecked(false);
    sampleRadios_[sample]->setChecked(true);
}

void ShapeBoxPropertyTab::StyleShapeSample(ShapeBoxControl* sample)
{
    sample->SetFillColour(fill_->Colour());
    sample->SetLineColour(line_->Colour());
    sample->SetLineEffect(lineEffect_->currentIndex());
    // Clamped so a sample can still be drawn while an out-of-range width is being typed; for
    // example, 250 draws as 100.
    sample->SetLineWidth(qBound(0, FieldNumber(lineWidth_), kLineWidthMax));
    sample->SetLineStyle(lineStyle_->currentIndex());
}

void ShapeBoxPropertyTab::RefreshShapeSamples()
{
    for (ShapeBoxControl* sample : samples_)
        StyleShapeSample(sample);
}

void ShapeBoxPropertyTab::Load(const CardComponent& record)
{
    auto* shape = qobject_cast<ShapeBoxControl*>(record.Control());
    if (!shape)
        return;
    // Only the sample whose shape equals the control's is checked; a shape outside 0..2 leaves
    // none checked, and Apply then copies nothing.
    sampleRadios_[0]->setChecked(false);
    fill_->SetColour(shape->FillColour());
    line_->SetColour(shape->LineColour());
    lineEffect_->setCurrentIndex(shape->LineEffect());
    lineWidth_->setText(QString::number(shape->LineWidth()));
    lineStyle_->setCurrentIndex(shape->LineStyle());
    for (int i = 0; i < 3; ++i) {
        if (samples_[i]->Shape() == shape->Shape())
            sampleRadios_[i]->setChecked(true);
    }
    // Needed because setting the fields from code emits none of the signals that restyle the
    // samples.
    RefreshShapeSamples();
}

bool ShapeBoxPropertyTab::Check()
{
    const int width = FieldNumber(lineWidth_);
    // Unlike font sizes, 0 is accepted here, and 0 is also what an empty field reads as.
    if (width >= 0 && width <= kLineWidthMax)
        return true;
    ShowMessage(QStringLiteral("线条宽度应在0到100之间"), QStringLiteral("提示"), this);
    return false;
}

void ShapeBoxPropertyTab::Apply(CardComponent&, ComponentControl* control, bool fresh)
{
    auto* shape = qobject_cast<ShapeBoxControl*>(control);
    if (!shape)
        return;
    // Only a new clone is resized to 120 x 120; an edited shape keeps its size.
    if (fresh)
        shape->SetRect(QRect(shape->pos(), QSize(120, 120)));
    const ShapeBoxControl* chosen = nullptr;
    // Values come from the chosen sample rather than the fields, so the width is the clamped one
    // the sample was styled with.
    for (int i = 0; i < 3; ++i) {
        if (sampleRadios_[i]->isChecked())
            chosen = samples_[i];
    }
    if (!chosen)
        return;
    shape->SetFillColour(chosen->FillColour());
    shape->SetLineColour(chosen->LineColour());
    shape->SetLineEffect(chosen->LineEffect());
    shape->SetLineWidth(chosen->LineWidth());
    shape->SetLineStyle(chosen->LineStyle());
    shape->SetShape(chosen->Shape());
}
