/*
 * Holds the card's pages as a row of checkable tabs in a strip that scrolls inside a fixed frame,
 * sharing its state through globals: gPageTabs lists the tabs in page order, each tab's control
 * tag holds its page number, gCurrentPage is the shown page, and each gComponents entry has a page
 * or -1 for every page. AddPage, SwitchPage and DeletePage update these, and then
 * ShowCurrentPageComponents sets which controls are visible. Instead of touching the window's
 * other controls, the strip reports changes by pagesChanged with the tab captions and by
 * pageShown.
 */
#include "ecard/designer/pagestrip.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QTimer>

#include "ecard/designer/component.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/designerpictures.h"
#include "ecard/designer/heldarrows.h"
#include "ecard/designer/pagepicker.h"
#include "ecard/designer/state.h"
#include "platform/bounds.h"
#include "platform/dialogs.h"
#include "shell/controltag.h"

namespace {

constexpr QRect kPageFrame(272, 162, 480, 27);  // 外形框4
// Hidden template tab: real tabs copy its width, height and y, so tab n sits at x = 68 × (n − 1).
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

// 1-based: any n outside 1 .. tab count gives null.
QAbstractButton* Tab(int n)
{
    return n >= 1 && n <= gPageTabs.size() ? qobject_cast<QAbstractButton*>(gPageTabs[n - 1].data()) : nullptr;
}

} // namespace

PageStrip::PageStrip(QWidget* window) : QObject(window)
{
    // Frame, buttons and timers are children of the window, not of this object, which is itself
    // parented to the window.
    pageFrame_ = new QFrame(window);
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
    QAbstractButton* made[4] = {};
    int i = 0;
    for (const Button& b : buttons)
        made[i++] = AddPictureButton(window, b.name, QString(), b.icon, QRect(b.left, 163, 23, 23), false);
    made[0]->setToolTip(QStringLiteral("添加页面"));
    made[1]->setToolTip(QStringLiteral("删除页面"));
    connect(made[0], &QAbstractButton::clicked, this, [this] { AddPage(); });
    connect(made[1], &QAbstractButton::clicked, this, &PageStrip::DeletePage);

    pageForwardTimer_ = new QTimer(window);
    pageForwardTimer_->setObjectName(QStringLiteral("时钟3"));
    pageBackTimer_ = new QTimer(window);
    pageBackTimer_->setObjectName(QStringLiteral("时钟4"));
    connect(pageForwardTimer_, &QTimer::timeout, this, &PageStrip::ScrollPageStripForward);
    connect(pageBackTimer_, &QTimer::timeout, this, &PageStrip::ScrollPageStripBack);
    RepeatWhileHeld(made[2], made[3], pageBackTimer_, pageForwardTimer_, 10);
}

bool PageStrip::AddPage()
{
    const int count = int(gPageTabs.size());
    // At kMostCardPages tabs nothing is made and false is returned.
    if (count >= kMostCardPages)
        return false;
    QPushButton* tab = MakePageTab(pageStrip_);
    tab->setGeometry(pagePrototype_->width() * count, pagePrototype_->y(), pagePrototype_->width(),
                     pagePrototype_->height());
    tab->setText(QStringLiteral("页面%1").arg(count + 1));
    tab->setChecked(false);
    // SwitchPage reads this tag back as gCurrentPage, and DeletePage matches it against
    // gCurrentPage as text.
    SetControlTag(tab, count + 1);
    tab->show();
    connect(tab, &QAbstractButton::clicked, this, [this, tab] { SwitchPage(tab); });
    gPageTabs.append(tab);
    LayoutPageTabs();
    return true;
}

void PageStrip::LayoutPageTabs()
{
    const int width = pagePrototype_->width() * int(gPageTabs.size());
    // 3 tabs of 68 make the strip 204 wide; CentredStripLeft sets its left inside the frame.
    pageStrip_->setGeometry(CentredStripLeft(pageFrame_->width(), width), pageStrip_->y(), width, pageStrip_->height());
    // Listeners get the captions, for 3 tabs 页面1, 页面2 and 页面3.
    emit pagesChanged(PageNames());
}

void PageStrip::SwitchPage(QAbstractButton* clicked)
{
    // The old page's selection is dropped before the new page's components are shown.
    gSelectedComponent = -1;
    for (const ControlRef& tab : gPageTabs)
        qobject_cast<QAbstractButton*>(tab.data())->setChecked(false);
    clicked->setChecked(true);
    gCurrentPage = ControlTagNumber(clicked);
    ShowCurrentPageComponents();
    emit pageShown();
}

void PageStrip::DeletePage()
{
    // A card keeps at least one page: with one tab nothing happens.
    if (gPageTabs.size() <= 1)
        return;
    if (!AskYesNo(QStringLiteral("删除页面将会把页面下的控件一并删除,请确认是否要删除选定的页面?"),
                  QStringLiteral("message"), Window()))
        return;
    // Components go first, while gCurrentPage still names the page being deleted.
    DeletePageComponents(gCurrentPage);
    const QString current = QString::number(gCurrentPage);
    for (int n = 0; n < gPageTabs.size(); ++n) {
        if (gPageTabs[n] && ControlTag(gPageTabs[n]) == current) {
            delete gPageTabs[n].data();
            gPageTabs.removeAt(n);
            break;
        }
    }
    // After page 2 of 4 is deleted, old pages 3 and 4 take tag, caption and slot 2 and 3, matching
    // the page numbers DeletePageComponents lowered.
    for (int n = 1; n <= gPageTabs.size(); ++n) {
        QAbstractButton* tab = Tab(n);
        SetControlTag(tab, n);
        tab->setText(QStringLiteral("页面%1").arg(n));
        tab->move(pagePrototype_->width() * (n - 1), tab->y());
        tab->setChecked(false);
    }
    gCurrentPage = 1;
    Tab(1)->setChecked(true);
    ShowCurrentPageComponents();
    gSelectedComponent = -1;
    LayoutPageTabs();
    emit pageShown();
}

void PageStrip::DeletePageComponents(int page)
{
    // Example: deleting page 2 from components on pages 1, 2, 3 and -1 leaves 1, 2 (was 3) and -1.
    int j = 1;
    while (j <= gComponents.size()) {
        CardComponent& record = gComponents[j - 1];
        if (record.page == page) {
            // j is not advanced after a removal, since the next record slides into position j.
            DestroyComponentControl(j);
            gComponents.removeAt(j - 1);
            continue;
        }
        if (record.page > page)
            --record.page;
        ++j;
    }
}

void PageStrip::ShowCurrentPageComponents()
{
    for (int n = 1; n <= gComponents.size(); ++n) {
        const int page = gComponents[n - 1].page;
        // A page of -1 shows the component on every page.
        SetComponentControlVisible(page == -1 || page == gCurrentPage, n);
    }
}

void PageStrip::ScrollPageStripForward()
{
    pageStrip_->move(PageStripForwardStep(pageStrip_->x(), pageStrip_->width(), pageFrame_->width()), pageStrip_->y());
}

void PageStrip::ScrollPageStripBack()
{
    pageStrip_->move(PageStripBackStep(pageStrip_->x(), pageStrip_->width(), pageFrame_->width()), pageStrip_->y());
}

void PageStrip::AskPageOfNewestComponent()
{
    PagePickerDialog picker(Window());
    RunModal(picker);
    // Closed without a choice: the component stays on the shown page.
    if (gComponents.isEmpty())
        return;
    if (!picker.Picked())
        gComponents.last().page = gCurrentPage;
    // Put on another page, the component is shown there, so it can be selected and
    // its fields edited at once.
    if (QAbstractButton* tab = Tab(gComponents.last().page); tab && gComponents.last().page != gCurrentPage)
        SwitchPage(tab);
}

void PageStrip::ShowFirstPage()
{
    if (gPageTabs.isEmpty())
        return;
    for (const ControlRef& tab : gPageTabs)
        qobject_cast<QAbstractButton*>(tab.data())->setChecked(false);
    qobject_cast<QAbstractButton*>(gPageTabs.first().data())->setChecked(true);
    // gCurrentPage is read from the first tab's tag, which AddPage and DeletePage keep at 1.
    gCurrentPage = ControlTagNumber(gPageTabs.first());
    ShowCurrentPageComponents();
}

QStringList PageStrip::PageNames() const
{
    QStringList names;
    for (const ControlRef& tab : gPageTabs)
        names.append(qobject_cast<QAbstractButton*>(tab.data())->text());
    return names;
}

QWidget* PageStrip::Window() const
{
    // The constructor makes the window the parent; a parent that is not a widget gives null.
    return qobject_cast<QWidget*>(parent());
}
