/*
 * Builds the designer window's left properties tabs: an uncaptioned hint page, the 控件 page for the
 * selected component and the 主窗口 page filled by BuildWindowSettingsPage. The 控件 page holds the
 * read-only name, the position and size fields, the visibility and page choices, the 调整组件属性
 * button, the event list and a hidden code box. Edits and choices there go straight to the
 * window's apply slots.
 */
#include "ecard/designer/designerwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "ecard/designer/actionlist.h"
#include "ecard/designer/propertiesdialog.h"
#include "shell/namedcontrols.h"
#include "shell/windowlook.h"

void ECardDesignerWindow::BuildPropertyTabs()
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("选择夹2"));
    tabs_->setGeometry(16, 83, 168, 524 - 16); // the window's rounded foot cuts the form's last pixels
    auto* intro = new QWidget;
    auto* component = new QWidget;
    auto* window = new QWidget;
    // Page 0 shows until ShowSelection turns to page 1 or 2.
    tabs_->addTab(intro, QString());
    tabs_->addTab(component, QStringLiteral("控件"));
    tabs_->addTab(window, QStringLiteral("主窗口"));
    auto* hint = new QLabel(QStringLiteral("选择一个组件或主窗口,\n在这里查看和修改它的属性。"), intro);
    hint->setGeometry(8, 12, 146, 60);
    hint->setWordWrap(true);

    // 控件: the selected component.
    const QStringList yesNo = {QStringLiteral("是"), QStringLiteral("否")};
    AddCaption(component, QStringLiteral("名称:"), {8, 10, 44, 20});
    nameField_ = AddField(component, "编辑框_类型", {52, 10, 100, 20});
    nameField_->setReadOnly(true);
    AddCaption(component, QStringLiteral("左边:"), {8, 38, 44, 20});
    leftField_ = AddField(component, "编辑框_左边", {52, 38, 92, 20});
    AddCaption(component, QStringLiteral("顶边:"), {8, 62, 44, 20});
    topField_ = AddField(component, "编辑框_顶边", {52, 62, 92, 20});
    AddCaption(component, QStringLiteral("宽度:"), {8, 86, 44, 20});
    widthField_ = AddField(component, "编辑框_宽度", {52, 86, 92, 20});
    AddCaption(component, QStringLiteral("高度:"), {8, 110, 44, 20});
    heightField_ = AddField(component, "编辑框_高度", {52, 110, 92, 20});
    AddCaption(component, QStringLiteral("组件是否可见:"), {8, 138, 84, 20});
    visibleBox_ = AddChoice(component, "组合框_可见", yesNo, {92, 138, 52, 20});
    AddCaption(component, QStringLiteral("页面:"), {8, 166, 44, 20});
    // Starts with 所有页面 as its only entry.
    pageBox_ = AddChoice(component, "组合框_层次", {QStringLiteral("所有页面")}, {52, 166, 92, 20});
    auto* adjust =
        MakeCommandButton(QStringLiteral("按钮888"), QStringLiteral("调整组件属性"), {8, 196, 146, 26}, component);
    connect(adjust, &QPushButton::clicked, this, [this] {
        // No placeNewest is given, so adjusting only replaces a component, and after a replacement
        // the selection is shown again.
        AdjustComponentProperties({this, surface_, {}, [this] { ShowSelection(); }});
    });
    BuildEventListGroup(component);
    codeCaption_ = AddCaption(component, QStringLiteral("二维码信息:"), {8, 414, 146, 18});
    codeCaption_->setObjectName(QStringLiteral("标签26"));
    codeBox_ = new QPlainTextEdit(component);
    codeBox_->setObjectName(QStringLiteral("编辑框838"));
    codeBox_->setGeometry(8, 432, 146, 46);
    codeBox_->setReadOnly(true);
    // Both stay hidden until ShowCodeInformation finds a QR or barcode tag on a selected picture.
    codeCaption_->hide();
    codeBox_->hide();

    // textEdited fires only on typing, not on setText, so filling these fields for a new selection
    // writes nothing back.
    connect(leftField_, &QLineEdit::textEdited, this, &ECardDesignerWindow::ApplyLeftField);
    connect(topField_, &QLineEdit::textEdited, this, &ECardDesignerWindow::ApplyTopField);
    connect(widthField_, &QLineEdit::textEdited, this, &ECardDesignerWindow::ApplyWidthField);
    connect(heightField_, &QLineEdit::textEdited, this, &ECardDesignerWindow::ApplyHeightField);
    // activated, unlike currentIndexChanged, fires only on a user's choice, so setCurrentIndex
    // from code applies nothing.
    connect(visibleBox_, &QComboBox::activated, this, &ECardDesignerWindow::SetComponentVisibleFlag);
    connect(pageBox_, &QComboBox::activated, this, &ECardDesignerWindow::AssignComponentPage);

    BuildWindowSettingsPage(window);
}
