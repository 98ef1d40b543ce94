#pragma once
// The shape dialog of the paper designer: it asks for the shape of a new element
// (rectangle, ellipse or triangle with one of eight orientations), its colour and its
// transparency, and hands them back in gDialogText as "shape;colour;alpha;digit"
// (decimal, colour 0x00BBGGRR, alpha 1..255). Closed without "确认" (Escape) it leaves
// gDialogText as the caller set it.
#include <QString>
#include <cstdint>

#include "shell/windowlook.h"

class ColourPicker;
class QLabel;
class QScrollBar;

class ShapePropertiesDialog : public ShapedDialog {
    Q_OBJECT
public:
    explicit ShapePropertiesDialog(QWidget* parent = nullptr);

    void InitShapePropertiesDialog();
    // Presses the shape button (图形按钮1..3), releases the other two and takes its shape.
    void PressShapeButton(QAbstractButton* button);
    void ChooseCircleShape();
    void ChooseRectangleShape();
    void ChooseTriangleShape();
    // Takes the orientation of pad button 按钮1..8 and shows its picture in the preview.
    void PickShapeOrientation(QAbstractButton* button);
    void ShowOrientationPreview(QAbstractButton* button);
    void ConfirmShapeProperties();

private:
    void ShowOrientationPad(bool shown);

    QList<QAbstractButton*> shapeButtons_; // 图形按钮1..3
    QList<QAbstractButton*> padButtons_;   // 按钮1..8
    QLabel* preview_ = nullptr;            // 图片框1
    QLabel* padLabel_ = nullptr;           // 标签2
    ColourPicker* colour_ = nullptr;       // 颜色选择器1
    QScrollBar* transparency_ = nullptr;   // 横向滚动条3
};

// Opens the shape dialog modally over parent.
void RunShapePropertiesDialog(QWidget* parent);
