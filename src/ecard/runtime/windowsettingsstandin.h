#pragma once
// The designer's card-window settings that live in its "主窗口" page controls (window
// kind 组合框_层次1, shape 组合框_可见3, picture mode 组合框_可见4, border 组合框_可见5,
// the picture-shape radios 单选框1/单选框2, 按钮8 and the colour pickers) and the
// shaping of a card window by them. Controls the designer does not have are skipped
// and read as their defaults.
#include <QByteArray>
#include <QColor>

class QWidget;
class ECardDesignerWindow;

int DesignerWindowKind(const ECardDesignerWindow* designer);
int DesignerShapeIndex(const ECardDesignerWindow* designer);
// Selects index in the named combo box of the designer, when it has one; signals of
// the box stay quiet.
void SelectDesignerChoice(ECardDesignerWindow* designer, const char* name, int index);
void CheckDesignerRadio(ECardDesignerWindow* designer, const char* name, bool on);
void EnableDesignerControl(ECardDesignerWindow* designer, const char* name, bool on);
void SetDesignerSwatch(ECardDesignerWindow* designer, const char* name, int bgr);

// Cuts window to a shape of the list (0 rectangle, 1 ellipse, 2 rounded rectangle;
// other shapes keep the plain outline here).
void ShapeCardWindow(QWidget* window, int shapeIndex);
// Cuts window to the picture's pixels that differ from the key colour (0x00BBGGRR);
// an empty or unreadable picture gives the plain outline.
void ShapeCardWindowByPicture(QWidget* window, const QByteArray& picture, int keyBgr);
// Both window-kind rules at once: kind 1 with the picture shape on, kind 2 the shape.
void ApplyCardWindowShape(QWidget* window, int windowKind, int shapeIndex, bool pictureShapeOn,
                          const QByteArray& picture, int keyBgr);
