#pragma once
// PageStrip: the page tabs above the canvas (外形框4) with their add, delete and
// scroll buttons, and which components the shown page lets be seen.
#include <QObject>
#include <QStringList>

class QAbstractButton;
class QFrame;
class QTimer;
class QWidget;

class PageStrip : public QObject {
    Q_OBJECT
public:
    explicit PageStrip(QWidget* window);

    // Appends a page (up to 1000); false when the card has the most pages already.
    bool AddPage();
    void LayoutPageTabs();
    void SwitchPage(QAbstractButton* tab);
    // Asks, then deletes the shown page with its components; the last page stays.
    void DeletePage();
    void DeletePageComponents(int page);
    void ShowCurrentPageComponents();
    // Checks page 1's tab and shows its components, nothing selected.
    void ShowFirstPage();
    void ScrollPageStripForward();
    void ScrollPageStripBack();
    // Asks for the page of the newest component (PagePickerDialog) and shows that page.
    void AskPageOfNewestComponent();
    // "页面1".."页面n", the tabs' captions.
    QStringList PageNames() const;

signals:
    // The tabs were added, removed or renumbered; names are their captions.
    void pagesChanged(const QStringList& names);
    // Another page (or none selected on it) is shown.
    void pageShown();

private:
    QWidget* Window() const;

    QFrame* pageFrame_ = nullptr;              // 外形框4
    QFrame* pageStrip_ = nullptr;              // 外形框5
    QAbstractButton* pagePrototype_ = nullptr; // 超级按钮11
    QTimer* pageForwardTimer_ = nullptr;       // 时钟3
    QTimer* pageBackTimer_ = nullptr;          // 时钟4
};
