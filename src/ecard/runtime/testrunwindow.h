#pragma once
// The test run: TestRunFrameWindow, a shaped window with "返回", a viewport with the
// card window and two scroll bars; and TestRunWindow, a card surface built from the
// designed card's surface and component list, with a run-time copy of every component
// whose left release runs the component's actions.
#include <QPointer>
#include <QString>

#include "ecard/card/cardsurface.h"
#include "ecard/designer/component.h"
#include "shell/windowlook.h"

class QFrame;
class QScrollBar;
class QWidget;

class TestRunWindow : public CardSurfaceWindow {
    Q_OBJECT
public:
    explicit TestRunWindow(QWidget* parent = nullptr);
    ~TestRunWindow() override;

    // Copies the look of the card window and a run-time control of every component
    // of gComponents; shows page 1 of pageCount. The outline is the source's, as the
    // window settings cut it.
    void BuildTestRunWindow(const CardSurfaceWindow& source, int pageCount);
    void ShowRuntimePage();
    // Ends every action run, then destroys the run-time controls and empties the list.
    void DestroyRuntimeComponents();

    // Runs the actions of gRuntimeComponents entry index (0-based).
    void RunComponentActions(int index);
    // The entry whose run-time control is control, or -1.
    int IndexOfControl(const QWidget* control) const;

signals:
    // The card's close box was clicked.
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Turns the clone of designed into its run-time control.
    void MakeActive(ComponentControl* clone, const ComponentControl& designed, const CardComponent& component);
    void FollowHyperlink(const QWidget* control);
};

class TestRunFrameWindow : public ShapedDialog {
    Q_OBJECT
public:
    explicit TestRunFrameWindow(QWidget* parent = nullptr);
    ~TestRunFrameWindow() override;

    // Embeds a card window built from the designer (none: an empty card window).
    void EmbedTestRunWindow();
    void UpdateTestRunScrollRanges();
    void ScrollTestRunHorizontally(int position);
    void ScrollTestRunVertically(int position);
    void CloseTestRunFrame();

private:
    QFrame* viewport_ = nullptr; // 外形框1
    QFrame* panel_ = nullptr;    // 外形框2
    QScrollBar* vScroll_ = nullptr;
    QScrollBar* hScroll_ = nullptr;
    QPointer<TestRunWindow> run_;
};
