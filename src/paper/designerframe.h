#pragma once
// The painted pieces of the designer's frame: the tab page that holds the tool
// strip, panel and work area, the cover over the empty panel, and the title area
// that moves the window.
#include <QFrame>
#include <QWidget>

// 选择夹1: the tab page with the frame of the property panel.
class TabFrame : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// 画板遮蔽: covers the property panel while nothing is selected.
class PanelCover : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// 透明标签3: the title area; a left press moves the window.
class TitleArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
