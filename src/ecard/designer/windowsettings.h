#pragma once
// CardWindowSettings: the 主窗口 page of the property tabs, the card window's size,
// title, background, buttons, border, window kind and shape. Code fills the fields
// without running their handlers.
#include <QObject>
#include <QPointer>

#include "ecard/designer/designsurface.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QWidget;
class ColourPicker;

class CardWindowSettings : public QObject {
    Q_OBJECT
public:
    // Builds the page's fields on page; owner is the designer window, the parent of
    // the dialogs the page opens.
    CardWindowSettings(QWidget* owner, QWidget* page);

    // The card window the settings apply to; none leaves every handler idle.
    void SetSurface(DesignSurfaceWindow* surface) { surface_ = surface; }

    // Typed width or height: whole numbers 0..4096; other text is refused and the box
    // shows the surface's side again.
    void ApplyCardWindowWidth();
    void ApplyCardWindowHeight();
    void ApplyCardWindowTitle();
    void ChooseCardBackgroundPicture();
    void ApplyBackgroundPictureMode();
    void OpenCardColourPopup();
    void ApplyCardBackgroundColour();
    void ApplyCardBorder();
    void ApplyMinimiseButton();
    void ApplyControlButton();
    void ApplyWindowKind();
    void EnableShapePicture();
    void DisableShapePicture();
    void ApplyWindowShape();
    void ChooseWindowShapePicture();
    void ApplyShapeTransparentColour();
    // The window kind (0 一般窗口, 1 图片外形窗口, 2 外形窗口) and the shape chosen.
    int WindowKind() const;
    int WindowShapeIndex() const;
    // Shows a loaded card's window settings on the page without running its handlers:
    // the surface's title, picture mode, buttons, border and colour, the kind and
    // shape given, and gWindowShape's picture choice. Then outlines the window: kind 2
    // cuts the shape, and the picture outline follows gWindowShape when it is on.
    void LoadWindowSettings(int windowKind, int shapeIndex);
    // The card window is selected: its size, title, buttons and border in the fields.
    void ShowWindowFields();

signals:
    // The card window's outer size changed.
    void windowResized();
    // The card window's outline or border changed: the selection frame follows.
    void outlineChanged();

private:
    void ApplyCardWindowSide(QLineEdit* field, bool width);
    QWidget* Owner() const;

    QPointer<DesignSurfaceWindow> surface_;
    QLineEdit* windowWidthField_ = nullptr;         // 编辑框_宽度1
    QLineEdit* windowHeightField_ = nullptr;        // 编辑框_高度1
    QLineEdit* windowTitleField_ = nullptr;         // 编辑框_标题
    QComboBox* controlBoxBox_ = nullptr;            // 组合框_可见1
    QComboBox* minimiseBoxBox_ = nullptr;           // 组合框_可见2
    QLineEdit* windowTypeField_ = nullptr;          // 编辑框_类型1
    QComboBox* pictureModeBox_ = nullptr;           // 组合框_可见4
    QComboBox* borderBox_ = nullptr;                // 组合框_可见5
    ColourPicker* backColourPicker_ = nullptr;      // 颜色选择器2
    QComboBox* windowKindBox_ = nullptr;            // 组合框_层次1
    QTabWidget* kindPages_ = nullptr;               // 选择夹1
    QRadioButton* shapePictureOn_ = nullptr;        // 单选框1
    QRadioButton* shapePictureOff_ = nullptr;       // 单选框2
    QAbstractButton* shapePictureButton_ = nullptr; // 按钮8
    ColourPicker* transparentPicker_ = nullptr;     // 颜色选择器1
    QComboBox* shapeBox_ = nullptr;                 // 组合框_可见3
};
