#pragma once
// The shape box's page of the properties dialog: colours and lines, and three samples
// (rectangle, ellipse, rounded rectangle) that show them; the chosen sample is what
// 确认 gives the shape box.
#include "ecard/designer/properties/propertytab.h"

class ColourPicker;
class QRadioButton;
class ShapeBoxControl;

class ShapeBoxPropertyTab : public PropertyTab {
    Q_OBJECT
public:
    explicit ShapeBoxPropertyTab(QWidget* parent = nullptr);

    void Load(const CardComponent& record) override;
    bool Check() override;
    // A new shape box is 120 x 120; an edited one keeps its size. With no sample
    // chosen the shape box keeps its look.
    void Apply(CardComponent& record, ComponentControl* control, bool fresh) override;

    void RefreshShapeSamples();
    // Gives the sample the fill and line colours, line effect, width (truncated, within
    // its bounds) and style of the fields.
    void StyleShapeSample(ShapeBoxControl* sample);

protected:
    // A left press on a sample picks it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseShapeSample(int sample);

    ColourPicker* fill_ = nullptr;       // 颜色选择器2
    ColourPicker* line_ = nullptr;       // 颜色选择器3
    QComboBox* lineEffect_ = nullptr;    // 组合框3
    QLineEdit* lineWidth_ = nullptr;     // 编辑框5
    QComboBox* lineStyle_ = nullptr;     // 组合框4
    ShapeBoxControl* samples_[3] = {};   // 外形框1..3
    QRadioButton* sampleRadios_[3] = {}; // 单选框3, 单选框4, 单选框5
};
