#pragma once
// Commands on components that the designer's buttons, keys and menus call: creating
// (the kind buttons), copy, paste, delete, alignment and the event list of the
// selection.
#include <QString>

// A kind button was clicked; kindCode is its tag "1".."9".
void CreateComponent(const QString& kindCode);
void CopyComponent();
void PasteComponent();
void DeleteComponent();
// 位置调整 of the designer (超级按钮22).
void ShowAlignMenu();
void AlignLeft();
void AlignRight();
void AlignTop();
void AlignBottom();
void AlignHorizontalCentre();
void AlignVerticalCentre();
// Lists the actions of the selected component.
void RefreshEventList();
