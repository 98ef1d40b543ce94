/*
 * Gives the designer window its page tabs: BuildPageStrip makes a fixed frame around a strip of
 * checkable tabs, with add, delete and scroll buttons, and AddPage, SwitchPage and DeletePage keep
 * gPageTabs, gCurrentPage and gComponents in step. Each tab's tag property holds its page number
 * as text, and each component's page field holds a page number or -1 for every page. After the
 * tabs change, LayoutPageTabs resizes the strip and refills pageBox_, whose item n stands for page
 * n. PagePickerDialog, defined below, lets a new component's page be chosen.
 */
#include "ecard/designer/designerwindow.h"

#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "ecard/designer/component.h"
#include "ecard/designer/designercontrols.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/designerpictures.h"
#include "ecard/designer/designerstate.h"
#include "ecard/designer/pagepicker.h"
#include "platform/dialogs.h"
#include "shell/windownames.h"

namespace {

// The strip inside this frame grows with the tabs and can be wider than it; the scroll timers move
// it sideways.
constexpr QRect kPageFrame(272, 162, 480, 27);  // 外形框4
// Hidden template tab: real tabs copy its width, height and y (its x of 198 is not used), so tab n
// sits at x = 68 × (n − 1).
constexpr QRect kPagePrototype(198, 0, 68, 31); // 超级按钮11 in 外形框5

QPushButton* MakePageTab(QWidget* parent)
{
    auto* tab = new QPushButton(parent);
    tab->setObjectName(QStringLiteral("超级按钮11"));
    tab->setCheckable(true);
    tab->setCursor(Qt::PointingHandCursor);
    tab->setStyleSheet(QStringLiteral(
        "QPushButton { color: #1e3f6e; border: 1px solid #8aa2c8; border-bottom: none;"
        " border-top-left-radius: 6px; border-top-right-radius: 6px; padding-bottom: 4px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f8ff, stop:1 #d2def0); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dce8f8); }"
        "QPushButton:checked { color: #0b2a5a; font-weight: bold; background: #ffffff; border-color: #4f76b4; }"));
    return tab;
}

// 1-based: Tab(1) is the first tab, and any n outside 1 .. tab count gives null.
QAbstractButton* Tab(int n)
{
    return n >= 1 && n <= gPageTabs.size() ? qobject_cast<QAbstractButton*>(gPageTabs[n - 1].data()) : nullptr;
}

} // namespace

void ECardDesignerWindow::BuildPageStrip()
{
    pageFrame_ = new QFrame(this);
    pageFrame_->setObjectName(QStringLiteral("外形框4"));
    pageFrame_->setGeometry(kPageFrame);
    pageStrip_ = new QFrame(pageFrame_);
    pageStrip_->setObjectName(QStringLiteral("外形框5"));
    pageStrip_->setGeometry(0, 0, kPageFrame.width(), kPageFrame.height());
    auto* prototype = MakePageTab(pageStrip_);
    prototype->setGeometry(kPagePrototype);
    prototype->setText(QStringLiteral("页面1"));
    prototype->hide();
    pagePrototype_ = prototype;

    struct Button {
        const char* name;
        DesignerIcon icon;
        int left;
    };
    const Button buttons[] = {{"超级按钮6", DesignerIcon::AddPage, 193},
                              {"超级按钮9", DesignerIcon::DeletePage, 217},
                              {"超级按钮5", DesignerIcon::ArrowLeft, 241},
                              {"超级按钮10", DesignerIcon::ArrowRight, 754}};
    // made follows the order of buttons: 0 add, 1 delete, 2 left arrow, 3 right arrow.
    QAbstractButton* made[4] = {};
    int i = 0;
    for (const Button& b : buttons)
        made[i++] = AddPictureButton(this, b.name, QString(), b.icon, QRect(b.left, 163, 23, 23), false);
    made[0]->setToolTip(QStringLiteral("添加页面"));
    made[1]->setToolTip(QStringLiteral("删除页面"));
    connect(made[0], &QAbstractButton::clicked, this, [this] { AddPage(); });
    connect(made[1], &QAbstractButton::clicked, this, &ECardDesignerWindow::DeletePage);

    pageForwardTimer_ = new QTimer(this);
    pageForwardTimer_->setObjectName(QStringLiteral("时钟3"));
    pageBackTimer_ = new QTimer(this);
    pageBackTimer_->setObjectName(QStringLiteral("时钟4"));
    connect(pageForwardTimer_, &QTimer::timeout, this, &ECardDesignerWindow::ScrollPageStripForward);
    connect(pageBackTimer_, &QTimer::timeout, this, &ECardDesignerWindow::ScrollPageStripBack);
    auto stopBoth = [this] {
        pageBackTimer_->stop();
        pageForwardTimer_->stop();
    };
    // While an arrow is held its timer fires every 10 ms; the isActive check stops a repeated
    // press from restarting it, and releasing either arrow stops both timers.
    connect(made[2], &QAbstractButton::pressed, this, [this] {
        if (!pageBackTimer_->isActive())
            pageBackTimer_->start(10);
    });
    connect(made[3], &QAbstractButton::pressed, this, [this] {
        if (!pageForwardTimer_->isActive())
            pageForwardTimer_->start(10);
    });
    connect(made[2], &QAbstractButton::released, this, stopBoth);
    connect(made[3], &QAbstractButton::released, this, stopBoth);
}

bool ECardDesignerWindow::AddPage()
{
    const int count = int(gPageTabs.size());
    // At kMostCardPages tabs no tab is made and false is returned.
    if (count >= kMostCardPages)
        return false;
    QPushButton* tab = MakePageTab(pageStrip_);
    // Tabs are placed side by side: with 2 tabs already, the new one goes to x = 68 × 2 = 136.
    tab->setGeometry(pagePrototype_->width() * count, pagePrototype_->y(), pagePrototype_->width(),
                     pagePrototype_->height());
    tab->setText(QStringLiteral("页面%1").arg(count + 1));
    tab->setChecked(false);
    // SwitchPage reads this tag back as gCurrentPage, and DeletePage matches and renumbers tabs by
    // it.
    tab->setProperty("tag", QString::number(count + 1));
    tab->show();
    connect(tab, &QAbstractButton::clicked, this, [this, tab] { SwitchPage(tab); });
    gPageTabs.append(tab);
    LayoutPageTabs();
    return true;
}

void ECardDesignerWindow::LayoutPageTabs()
{
    // The strip is as wide as its tabs: 3 tabs of 68 give 204, then CentredStripLeft sets its left
    // inside the frame.
    const int width = pagePrototype_->width() * int(gPageTabs.size());
    pageStrip_->setGeometry(CentredStripLeft(pageFrame_->width(), width), pageStrip_->y(), width, pageStrip_->height());
    // Item 0 is 所有页面, so item n names page n; AssignComponentPage maps the index back by that
    // rule.
    pageBox_->clear();
    pageBox_->addItem(QStringLiteral("所有页面"));
    for (const ControlRef& tab : gPageTabs)
        pageBox_->addItem(qobject_cast<QAbstractButton*>(tab.data())->text());
    // The refilled list starts on its first item; the field keeps showing the page of
    // the selected component.
    if (const CardComponent* record = ComponentAt(gSelectedComponent))
        ShowPageItem(record->page);
}

void ECardDesignerWindow::SwitchPage(QAbstractButton* clicked)
{
    // The old page's selection is dropped before the new page's components are shown.
    gSelectedComponent = -1;
    for (const ControlRef& tab : gPageTabs)
        qobject_cast<QAbstractButton*>(tab.data())->setChecked(false);
    clicked->setChecked(true);
    gCurrentPage = clicked->property("tag").toString().toInt();
    ShowCurrentPageComponents();
    ShowSelection();
    update();
}

void ECardDesignerWindow::DeletePage()
{
    // A card keeps at least one page: with one tab nothing happens.
    if (gPageTabs.size() <= 1)
        return;
    if (!AskYesNo(QStringLiteral("删除页面将会把页面下的控件一并删除,请确认是否要删除选定的页面?"),
                  QStringLiteral("message"), this))
        return;
    // Components are removed first, while gCurrentPage still names the page being deleted.
    DeletePageComponents(gCurrentPage);
    const QString current = QString::number(gCurrentPage);
    for (int n = 0; n < gPageTabs.size(); ++n) {
        if (gPageTabs[n] && gPageTabs[n]->property("tag").toString() == current) {
            delete gPageTabs[n].data();
            gPageTabs.removeAt(n);
            break;
        }
    }
    // Renumbering: after page 2 of 4 is deleted, old pages 3 and 4 take tag, caption and slot 2
    // and 3, matching the page numbers DeletePageComponents lowered.
    for (int n = 1; n <= gPageTabs.size(); ++n) {
        QAbstractButton* tab = Tab(n);
        tab->setProperty("tag", QString::number(n));
        tab->setText(QStringLiteral("页面%1").arg(n));
        tab->move(pagePrototype_->width() * (n - 1), tab->y());
        tab->setChecked(false);
    }
    gCurrentPage = 1;
    Tab(1)->setChecked(true);
    ShowCurrentPageComponents();
    gSelectedComponent = -1;
    LayoutPageTabs();
    ShowSelection();
}

void ECardDesignerWindow::DeletePageComponents(int page)
{
    // Example: deleting page 2 from components on pages 1, 2, 3 and -1 leaves 1, 2 (was 3) and -1;
    // -1 is never above page, so it stays.
    int j = 1;
    while (j <= gComponents.size()) {
        CardComponent& record = gComponents[j - 1];
        if (record.page == page) {
            // The control goes while its record is still at position j; j is not advanced, since
            // the next record slides into that position.
            DestroyComponentControl(j);
            gComponents.removeAt(j - 1);
            continue;
        }
        if (record.page > page)
            --record.page;
        ++j;
    }
}

void ECardDesignerWindow::ShowCurrentPageComponents()
{
    for (int n = 1; n <= gComponents.size(); ++n) {
        const int page = gComponents[n - 1].page;
        // A page of -1 makes the component visible on every page.
        SetComponentControlVisible(page == -1 || page == gCurrentPage, n);
    }
}

void ECardDesignerWindow::AssignComponentPage()
{
    CardComponent* record = ComponentAt(gSelectedComponent);
    // Nothing happens while gFieldsLoading is 1 or no component is selected.
    if (gFieldsLoading == 1 || !record)
        return;
    const int item = pageBox_->currentIndex();
    // Item 0 (所有页面) gives -1; item 3 gives page 3.
    record->page = item == 0 ? -1 : item;
    ShowCurrentPageComponents();
    // A component moved off the shown page cannot stay selected.
    if (record->page != -1 && record->page != gCurrentPage)
        gSelectedComponent = -1;
    ShowSelection();
}

void ECardDesignerWindow::ScrollPageStripForward()
{
    // Each tick moves the strip to the x PageStripForwardStep works out from its x, its width and
    // the frame's width.
    pageStrip_->move(PageStripForwardStep(pageStrip_->x(), pageStrip_->width(), pageFrame_->width()), pageStrip_->y());
}

void ECardDesignerWindow::ScrollPageStripBack()
{
    pageStrip_->move(PageStripBackStep(pageStrip_->x(), pageStrip_->width(), pageFrame_->width()), pageStrip_->y());
}

void ECardDesignerWindow::AskPageOfNewestComponent()
{
    PagePickerDialog picker(this);
    RunModal(picker);
    // Closed without a choice: the component stays on the shown page.
    if (!picker.Picked() && !gComponents.isEmpty())
        gComponents.last().page = gCurrentPage;
}

// ---------------------------------------------------------------------------------

PagePickerDialog::PagePickerDialog(QWidget* parent)
    : ShapedDialog(kPagePickerDialog, QSize(380, 250), kKeyMagenta, QStringLiteral("选择页面"), parent)
{
    setFont(SongFont(9));
    AddCloseBox(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("超级列表框1"));
    list_->setGeometry(16, 75, 352, 163);
    connect(list_, &QListWidget::itemActivated, this, &PagePickerDialog::PickPage);
    FillPagePicker();
}

void PagePickerDialog::FillPagePicker()
{
    // The global gPageListIndex serves as the counter and ends one past the tab count.
    for (gPageListIndex = 1; gPageListIndex <= gPageTabs.size(); ++gPageListIndex) {
        auto* row = new QListWidgetItem(QStringLiteral("页面%1").arg(gPageListIndex), list_);
        row->setData(Qt::UserRole, gPageListIndex);
    }
}

void PagePickerDialog::PickPage()
{
    if (!gComponents.isEmpty()) {
        const QListWidgetItem* row = list_->currentItem();
        // With no current row the component gets -1, so it shows on every page.
        gComponents.last().page = row ? row->data(Qt::UserRole).toInt() : -1;
    }
    picked_ = true;
    accept();
}
