#pragma once
// The edit box's page of the properties dialog: single or multi-line, and the initial
// content in a box that is also the model of the edit box's size and scroll bars.
#include <QPlainTextEdit>

#include "ecard/designer/properties/propertytab.h"

class QRadioButton;

// 编辑框13: the initial content of an edit box and the model of its size, lines and
// scroll bars (0 none, 1 horizontal, 2 vertical, 3 both). Single-line it takes no
// line breaks.
class ContentModelBox : public QPlainTextEdit {
public:
    explicit ContentModelBox(QWidget* parent);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool on);
    int ScrollBars() const { return scrollBars_; }
    void SetScrollBars(int mode) { scrollBars_ = mode; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool multiLine_ = false;
    int scrollBars_ = 2;
};

class EditBoxPropertyTab : public PropertyTab {
    Q_OBJECT
public:
    explicit EditBoxPropertyTab(QWidget* parent = nullptr);

    void Load(const CardComponent& record) override;
    bool Check() override;
    void Apply(CardComponent& record, ComponentControl* control, bool fresh) override;

private:
    // 单选框6 / 单选框7: the box becomes 20 or 50 high, single or multi-line.
    void ChooseEditBoxLines(bool multi);

    QRadioButton* singleLine_ = nullptr; // 单选框6
    QRadioButton* multiLine_ = nullptr;  // 单选框7
    ContentModelBox* content_ = nullptr; // 编辑框13
};
