#pragma once
// PagePickerDialog: asks on which page the newest component lies. A double click or
// Enter on a row picks it.
#include "shell/windowlook.h"

class QListWidget;

class PagePickerDialog : public ShapedDialog {
    Q_OBJECT
public:
    explicit PagePickerDialog(QWidget* parent = nullptr);
    // One row per page: "页面n" with the page number as its value.
    void FillPagePicker();
    // Puts the newest component on the current row's page (all pages without one)
    // and closes the dialog.
    void PickPage();
    bool Picked() const { return picked_; }

private:
    QListWidget* list_ = nullptr;
    bool picked_ = false;
};
