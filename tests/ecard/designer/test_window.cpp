/*
 * Tests of the card designer window on the ECardTest fixture: each test opens the designer, adds
 * components with Add, drives buttons, timers and combo boxes by their object names, and checks
 * the shared globals gKindButtons, gPageTabs, gComponents, gCurrentPage and gSelectedComponent
 * along with widget geometry. ScriptedAnswers queues the replies to the questions and modal
 * dialogs that a step raises and records what was asked, so it must exist before the click that
 * asks. ScopedHook swaps the calls that end the program, start a process or open an address for
 * lambdas that only record them, so leaving the designer can be checked while the test process
 * keeps running.
 */
#include "ecardfixture.h"
#include "virtualdisplay.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <cmath>

#include "ecard/designer/pagepicker.h"
#include "platform/desktop.h"
#include "scopedentry.h"
#include "shell/namedentries.h"
#include "shell/startup.h"
#include "shell/state.h"

namespace {

// Looks the frame up by its UTF-8 object name, so the Chinese names reach Qt intact; the result is
// null when no such frame exists.
QFrame* Frame(const ECardDesignerWindow& w, const char* name)
{
    return w.findChild<QFrame*>(QString::fromUtf8(name));
}

// Tabs are numbered from 1 as on screen, so tab n is entry n - 1 of gPageTabs; qobject_cast gives
// null if that entry is not a button.
QAbstractButton* TabAt(int n)
{
    return qobject_cast<QAbstractButton*>(gPageTabs[n - 1].data());
}

} // namespace

// An empty subclass, so these tests get their own suite name while sharing ECardTest's setup and
// helpers.
class WindowTest : public ECardTest {};

TEST_F(WindowTest, TheKindStripHoldsNineTaggedButtons)
{
    Open();
    // Nine kinds, tagged "1" to "9" in order and spaced 86 pixels apart: button i sits at x (i -
    // 1) * 86, so the ninth sits at 688.
    ASSERT_EQ(gKindButtons.size(), 9);
    const char* captions[] = {"图片",   "文字",   "视频/音频",    "按钮",    "编辑框",
                              "外形框", "超链接", "超文本浏览框", "图形按钮"};
    for (int i = 1; i <= 9; ++i) {
        auto* button = qobject_cast<QAbstractButton*>(gKindButtons[i - 1].data());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->property("tag").toString(), QString::number(i));
        EXPECT_EQ(button->text(), QString::fromUtf8(captions[i - 1]));
        EXPECT_EQ(button->x(), (i - 1) * 86);
        EXPECT_TRUE(button->isVisible());
    }
    EXPECT_EQ(Frame(*designer, "外形框6")->width(), 841);
    // The hidden prototype shares its object name with the kind buttons, which the focus test
    // finds by that name.
    EXPECT_FALSE(Child("超级按钮13")->isVisible()); // the prototype stays hidden
}

TEST_F(WindowTest, TheKindStripArrowsScrollUntilReleased)
{
    Open();
    QFrame* strip = Frame(*designer, "外形框6");
    auto* back = Child<QTimer>("时钟1");
    auto* forward = Child<QTimer>("时钟2");
    auto* kinds = designer->findChild<KindStrip*>();
    // Pressing the forward arrow only starts its 10 ms timer; the test then calls the tick slot
    // directly, so the strip's position does not depend on timing.
    QTest::mousePress(Child("透明标签2"), Qt::LeftButton);
    EXPECT_TRUE(forward->isActive());
    EXPECT_EQ(forward->interval(), 10);
    for (int tick = 0; tick < 40; ++tick)
        kinds->ScrollKindStripForward();
    // One back tick below moves -290 to -280, so a tick moves 10 pixels; 40 forward ticks at that
    // pace would reach -400, so forward scrolling stops at -290.
    EXPECT_EQ(strip->x(), -290);
    QTest::mouseRelease(Child("透明标签2"), Qt::LeftButton);
    EXPECT_FALSE(forward->isActive());
    EXPECT_FALSE(back->isActive());

    QTest::mousePress(Child("透明标签1"), Qt::LeftButton);
    EXPECT_TRUE(back->isActive());
    kinds->ScrollKindStripBack();
    EXPECT_EQ(strip->x(), -280);
    for (int tick = 0; tick < 40; ++tick)
        kinds->ScrollKindStripBack();
    // Forty more back ticks from -280 would pass 0, so back scrolling stops at 0.
    EXPECT_EQ(strip->x(), 0);
    // Both arrows are pressed here, and releasing only one of them must still stop both timers.
    QTest::mousePress(Child("透明标签2"), Qt::LeftButton); // both running
    QTest::mouseRelease(Child("透明标签1"), Qt::LeftButton);
    EXPECT_FALSE(forward->isActive());
    EXPECT_FALSE(back->isActive());
}

TEST_F(WindowTest, PageStripIsCentredAndScrollsOnlyWhenWider)
{
    Open();
    QFrame* strip = Frame(*designer, "外形框5");
    ASSERT_EQ(gPageTabs.size(), 1);
    // A single tab leaves the strip centred at x 206.
    EXPECT_EQ(strip->x(), 206);
    EXPECT_TRUE(TabAt(1)->isChecked());
    EXPECT_EQ(TabAt(1)->text(), QStringLiteral("页面1"));
    for (int i = 2; i <= 7; ++i)
        Click("超级按钮6");
    EXPECT_EQ(strip->x(), 2);
    designer->Pages()->ScrollPageStripForward();
    designer->Pages()->ScrollPageStripBack();
    EXPECT_EQ(strip->x(), 2); // seven pages fit: the arrows do nothing
    EXPECT_TRUE(TabAt(1)->isChecked());
    EXPECT_FALSE(TabAt(7)->isChecked());
    EXPECT_EQ(gCurrentPage, 1);

    Click("超级按钮6");
    // The eighth page widens the strip to 544 pixels, which no longer fits, so it starts at -32
    // and the arrows begin to act.
    EXPECT_EQ(strip->width(), 544);
    EXPECT_EQ(strip->x(), -32);
    QTest::mousePress(Child("超级按钮10"), Qt::LeftButton);
    EXPECT_TRUE(Child<QTimer>("时钟3")->isActive());
    for (int tick = 0; tick < 20; ++tick)
        designer->Pages()->ScrollPageStripForward();
    // Twenty ticks in either direction reach an end: forward stops at -72 and back at 8, a range
    // of 80 pixels.
    EXPECT_EQ(strip->x(), -72);
    QTest::mouseRelease(Child("超级按钮10"), Qt::LeftButton);
    EXPECT_FALSE(Child<QTimer>("时钟3")->isActive());
    for (int tick = 0; tick < 20; ++tick)
        designer->Pages()->ScrollPageStripBack();
    EXPECT_EQ(strip->x(), 8);

    auto* pages = Child<QComboBox>("组合框_层次");
    // The page field lists the all-pages entry first and then one entry per page, so 8 pages give
    // 9 items and page n is item n.
    ASSERT_EQ(pages->count(), 9);
    EXPECT_EQ(pages->itemText(0), QStringLiteral("所有页面"));
    EXPECT_EQ(pages->itemText(8), QStringLiteral("页面8"));
}

TEST_F(WindowTest, AddingStopsAtTheMostPagesAFileReopens)
{
    Open();
    // AddPage returns false once it refuses, so the empty loop runs until the limit is reached.
    while (designer->Pages()->AddPage()) {
    }
    EXPECT_EQ(gPageTabs.size(), kMostCardPages);
}

TEST_F(WindowTest, DeletingAPageDropsItsComponentsAndRenumbersTheRest)
{
    Open(3);
    // Add's last argument is the page, and -1 means every page; the four components sit on pages
    // 1, 2, 3 and all.
    const int onOne = Add(6, {0, 0, 40, 40}, 1);
    Add(6, {0, 0, 40, 40}, 2);
    const int onThree = Add(6, {50, 0, 40, 40}, 3);
    const int everywhere = Add(6, {100, 0, 40, 40}, -1);
    // gComponents[1] is the page-2 component, the second one added; a QPointer to it turns null
    // when the deletion destroys its control.
    QPointer<ComponentControl> gone = gComponents[1].Control();
    QPointer<ComponentControl> three = gComponents[onThree - 1].Control();
    Q_UNUSED(onOne);
    Q_UNUSED(everywhere);
    TabAt(2)->click();
    ASSERT_EQ(gCurrentPage, 2);
    ScriptedAnswers answers;
    answers.Answer(true);
    Click("超级按钮9");
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].text, QStringLiteral("删除页面将会把页面下的控件一并删除,请确认是否要删除选定的页面?"));
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("message"));
    EXPECT_TRUE(gone.isNull());
    // The page-2 component is gone, the rest keep their order, the page-3 one moves down to page
    // 2, and the all-pages one keeps -1.
    ASSERT_EQ(gComponents.size(), 3);
    EXPECT_EQ(gComponents[0].page, 1);
    EXPECT_EQ(gComponents[1].page, 2);
    EXPECT_EQ(gComponents[1].Control(), three.data());
    EXPECT_EQ(gComponents[2].page, -1);
    ASSERT_EQ(gPageTabs.size(), 2);
    EXPECT_EQ(TabAt(1)->text(), QStringLiteral("页面1"));
    EXPECT_EQ(TabAt(2)->text(), QStringLiteral("页面2"));
    // The renumbered second tab sits at x 68, one tab step from the first.
    EXPECT_EQ(TabAt(2)->x(), 68);
    EXPECT_TRUE(TabAt(1)->isChecked());
    EXPECT_EQ(gCurrentPage, 1);
    EXPECT_EQ(gSelectedComponent, -1);
    EXPECT_EQ(Child<QTabWidget>("选择夹2")->currentIndex(), 2); // the card window's page
    // The former page-3 control now belongs to page 2, and page 1 is shown, so it is hidden.
    EXPECT_FALSE(three->isVisible());                           // page 2 is not shown
}

TEST_F(WindowTest, TheLastPageAndANoStayUntouched)
{
    Open(2);
    Add(6, {0, 0, 40, 40}, 1);
    {
        ScriptedAnswers answers;
        answers.Answer(false);
        // A no leaves both the pages and the page-1 component untouched.
        Click("超级按钮9");
    }
    EXPECT_EQ(gPageTabs.size(), 2);
    EXPECT_EQ(gComponents.size(), 1);
    {
        ScriptedAnswers answers;
        answers.Answer(true);
        // Page 1 is current, so a yes deletes it together with its component.
        Click("超级按钮9");
    }
    ASSERT_EQ(gPageTabs.size(), 1);
    EXPECT_TRUE(gComponents.isEmpty());
    ScriptedAnswers none; // the last page: no question at all
    // Only one page is left, and the click must leave the count at 1 without asking.
    Click("超级按钮9");
    EXPECT_EQ(gPageTabs.size(), 1);
}

TEST_F(WindowTest, SwitchingPagesShowsThePageAndSelectsTheCardWindow)
{
    Open(2);
    const int a = Add(6, {0, 0, 40, 40}, 1);
    const int b = Add(6, {0, 0, 40, 40}, 2);
    const int all = Add(6, {50, 0, 40, 40}, -1);
    // The selection is made on page 1 so that the switch below can be seen to clear it.
    designer->Selection()->SelectComponent(a);
    TabAt(2)->click();
    EXPECT_EQ(gCurrentPage, 2);
    EXPECT_FALSE(gComponents[a - 1].Control()->isVisible());
    EXPECT_TRUE(gComponents[b - 1].Control()->isVisible());
    EXPECT_TRUE(gComponents[all - 1].Control()->isVisible());
    EXPECT_EQ(gSelectedComponent, -1);
    EXPECT_FALSE(TabAt(1)->isChecked());
    EXPECT_TRUE(TabAt(2)->isChecked());
}

TEST_F(WindowTest, ThePageFieldMovesTheSelectedComponent)
{
    Open(2);
    const int n = Add(6, {10, 10, 40, 40}, 1);
    designer->Selection()->SelectComponent(n);
    auto* pages = Child<QComboBox>("组合框_层次");
    EXPECT_EQ(pages->currentIndex(), 1);
    // setCurrentIndex alone does not emit activated, so the test emits it to stand for the user's
    // choice; index 0 is all pages, stored as -1.
    pages->setCurrentIndex(0);
    emit pages->activated(0);
    EXPECT_EQ(gComponents[0].page, -1);
    // On every page the component stays shown, so it stays selected.
    EXPECT_EQ(gSelectedComponent, n);
    pages->setCurrentIndex(2);
    emit pages->activated(2);
    EXPECT_EQ(gComponents[0].page, 2);
    EXPECT_FALSE(gComponents[0].Control()->isVisible());
    // Moved off the shown page, it is no longer what the grips frame.
    EXPECT_EQ(gSelectedComponent, -1);
    // Once nothing is selected, the grip named 标签9 sits at an offset of (380, 250) from the frame
    // 外形框1.
    EXPECT_EQ(GripPos("标签9"), designer->findChild<QFrame*>(QStringLiteral("外形框1"))->pos() + QPoint(380, 250));
}

TEST_F(WindowTest, ThePagePickerListsThePagesAndPicksByDoubleClickOrEnter)
{
    Open(3);
    struct Case {
        int row; // -1: closed without a choice
        bool enter;
        int expectedPage;
    } const cases[] = {{2, false, 3}, {0, true, 1}, {-1, false, 1}};
    for (const Case& c : cases) {
        // Each case adds a fresh component on page 0 and then asks its page through the picker; a
        // cancelled picker leaves the component on page 1.
        Add(6, {0, 0, 40, 40}, 0);
        ScriptedAnswers answers;
        QStringList rows;
        answers.HandleModal([&](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("超级列表框1"));
            for (int i = 0; i < list->count(); ++i)
                rows << list->item(i)->text();
            if (c.row < 0) {
                dialog.reject();
                return dialog.result();
            }
            // The dialog is shown and exposed first, so the list's item rectangles are laid out
            // and the simulated input reaches a visible viewport.
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QListWidgetItem* item = list->item(c.row);
            list->setCurrentItem(item);
            if (c.enter) {
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Return);
            } else {
                const QRect place = list->visualItemRect(item);
                // A plain click comes before the double click, matching the event sequence of a
                // real double click.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
            }
            return dialog.result();
        });
        designer->Pages()->AskPageOfNewestComponent();
        EXPECT_EQ(rows, (QStringList{QStringLiteral("页面1"), QStringLiteral("页面2"), QStringLiteral("页面3")}));
        EXPECT_EQ(gComponents.last().page, c.expectedPage) << c.row;
    }
}

TEST_F(WindowTest, LeavingAsksThenClosesTheProjectAndEndsOrRestarts)
{
    struct Case {
        const char* button;
        const char* question;
        int mode; // 0: the program ends
    } const cases[] = {
        {"超级按钮2", "是否要退出Veltrane名片设计系统?", 0},
        {"超级按钮18", "是否要进入纸质名片制作模式?\r\n注意:此操作将会清空当前的项目.", 1},
        {"超级按钮8", "是否要新建或打开其他项目?\r\n注意:此操作将会清空当前的项目.", 2},
    };
    for (const Case& c : cases) {
        for (bool yes : {false, true}) {
            // Every pass starts from a reset state and a fresh designer, because a yes tears down
            // the project, the surface and the globals.
            ResetProgramState();
            Open();
            Add(6, {0, 0, 40, 40});
            QPointer<ComponentControl> control = gComponents[0].Control();
            QPointer<DesignSurfaceWindow> surface = designer->Surface();
            QList<int> ended;
            QStringList started;
            const ScopedHook<ProgramEnder> ender(ProgramEnderHook(), [&](int code) { ended << code; });
            // The starter records the arguments and then calls EndProgram(0), which the ender hook
            // records, so a restart also shows up as an end with code 0.
            const ScopedHook<ProcessStarter> starter(ProcessStarterHook(),
                                                     [&](const QString&, const QStringList& args) {
                                                         started << args;
                                                         EndProgram(0);
                                                         return true;
                                                     });
            ScriptedAnswers answers;
            answers.Answer(yes);
            Click(c.button);
            ASSERT_EQ(answers.asked.size(), 1);
            EXPECT_EQ(answers.asked[0].text, QString::fromUtf8(c.question));
            EXPECT_EQ(answers.asked[0].title, QStringLiteral("询问"));
            if (!yes) {
                EXPECT_TRUE(ended.isEmpty());
                EXPECT_FALSE(control.isNull());
                EXPECT_EQ(gComponents.size(), 1);
                continue;
            }
            EXPECT_TRUE(control.isNull()) << c.button;
            EXPECT_TRUE(surface.isNull()) << c.button;
            EXPECT_TRUE(gComponents.isEmpty());
            EXPECT_TRUE(gPageTabs.isEmpty());
            EXPECT_TRUE(gKindButtons.isEmpty());
            EXPECT_EQ(gSelectedComponent, -1);
            EXPECT_EQ(ended.value(0, -1), 0) << c.button;
            // Mode 0 starts no process; modes 1 and 2 start one whose only argument is the mode
            // number.
            EXPECT_EQ(started, c.mode ? QStringList{QString::number(c.mode)} : QStringList{}) << c.button;
        }
    }
}

// The close box, Alt+F4 and the window system's close ask the one exit question of
// the program; Esc and Enter close nothing.
TEST_F(WindowTest, EveryCloseAsksTheExitQuestionAndKeysCloseNothing)
{
    Open();
    Add(6, {0, 0, 40, 40});
    QPointer<ComponentControl> control = gComponents[0].Control();
    QList<int> ended;
    const ScopedHook<ProgramEnder> ender(ProgramEnderHook(), [&](int code) { ended << code; });
    ScriptedAnswers answers;
    // Esc, Return and Enter go to both the window and a property field, and none of them may raise
    // a question or close anything.
    for (QWidget* target : {static_cast<QWidget*>(designer.get()), Child("编辑框_左边")})
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(target, key);
    EXPECT_TRUE(answers.asked.isEmpty());
    EXPECT_TRUE(designer->isVisible());

    answers.Answer(false);
    // QWindow::close returns false when the close is refused, which here follows the answer no.
    EXPECT_FALSE(designer->windowHandle()->close());
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].text, QStringLiteral("是否要退出Veltrane名片设计系统?"));
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("询问"));
    EXPECT_TRUE(designer->isVisible());
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_FALSE(control.isNull());

    answers.Answer(true);
    // After a yes, close succeeds, the project's controls are destroyed and the program ends with
    // code 0.
    EXPECT_TRUE(designer->windowHandle()->close());
    EXPECT_EQ(answers.asked.size(), 2);
    EXPECT_FALSE(designer->isVisible());
    EXPECT_TRUE(control.isNull()); // the project was closed
    EXPECT_TRUE(gComponents.isEmpty());
    EXPECT_EQ(ended, QList<int>{0});
}

// Adding a page refills the page field; it keeps showing the selected component's page.
TEST_F(WindowTest, ThePageFieldKeepsTheSelectedPageWhenAPageIsAdded)
{
    const struct {
        int page;
        const char* shown;
    } cases[] = {{1, "页面1"}, {2, "页面2"}, {-1, "所有页面"}};
    for (const auto& c : cases) {
        // Each case resets the program state and registers the designer again before opening it,
        // so no page or selection carries over from the previous case.
        ResetProgramState();
        RegisterECardDesigner();
        Open(2);
        Add(6, {10, 10, 40, 40}, c.page);
        if (c.page == 2)
            TabAt(2)->click();
        // The click at (20, 20) lands inside the component's 10..50 square, so component 1 becomes
        // selected.
        QTest::mouseClick(Client(), Qt::LeftButton, {}, QPoint(20, 20));
        ASSERT_EQ(gSelectedComponent, 1) << c.page;
        auto* field = Child<QComboBox>("组合框_层次");
        EXPECT_EQ(field->currentText(), QString::fromUtf8(c.shown));
        Click("超级按钮6"); // 添加页面
        // Two pages plus one added, together with the all-pages entry, give 4 items.
        EXPECT_EQ(field->count(), 4);
        EXPECT_EQ(field->currentText(), QString::fromUtf8(c.shown)) << c.page;
        EXPECT_EQ(gComponents[0].page, c.page);
    }
}

// Under a real X server the designer's questions sit centred on its window: the
// page deletion, and the exit question once the card window has a shape.
TEST_F(WindowTest, QuestionsSitCentredOnTheDesigner)
{
    // Frame geometry is only meaningful under a real X server, so the test runs under a virtual
    // one.
    RUN_UNDER_VIRTUAL_X();
    Open(2);
    designer->move(170, 110);
    // Shows the question that ask raises and answers 否; the box's frame on the screen.
    auto question = [](const std::function<void()>& ask) {
        QRect shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
                return;
            poll.stop();
            shown = box->frameGeometry();
            box->button(QMessageBox::No)->click();
        });
        poll.start(10);
        ask();
        return shown;
    };
    const struct {
        const char* what;
        std::function<void()> ask;
    } cases[] = {
        {"delete page", [this] { Click("超级按钮9"); }},
        {"exit with a shaped card window",
         [this] {
             Child<QComboBox>("组合框_可见3")->setCurrentIndex(1); // the first shape after the rectangle
             auto* kind = Child<QComboBox>("组合框_层次1");
             kind->setCurrentIndex(2); // 外形窗口
             emit kind->activated(2);
             // The mask is checked before closing, so this case really covers a shaped card
             // window.
             ASSERT_FALSE(designer->Surface()->mask().isEmpty());
             designer->close();
         }},
    };
    for (const auto& c : cases) {
        const QRect box = question(c.ask);
        ASSERT_TRUE(box.isValid()) << c.what;
        const QPoint offset = box.center() - designer->frameGeometry().center();
        // A box counts as centred when its centre lies within 20 pixels of the designer frame's
        // centre.
        EXPECT_LE(std::hypot(offset.x(), offset.y()), 20.0)
            << c.what << ": box " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height()
            << ", designer at " << designer->x() << "," << designer->y();
    }
    // Both questions were answered No, so the designer is still open.
    EXPECT_TRUE(designer->isVisible());
}

TEST_F(WindowTest, CommandsReachTheirWindowsByName)
{
    Open();
    struct Case {
        const char* button;
        const char* window;
    } const cases[] = {{"超级按钮12", "TestRunFrameWindow"}, {"超级按钮24", "VirtualPublishDirectoryWindow"}};
    for (const Case& c : cases) {
        // Each command starts with the flag at 1, so the value it leaves shows which mode the
        // opened window was given.
        gDialogFlag = 1;
        ScriptedAnswers answers;
        QString opened;
        answers.HandleModal([&](QDialog& dialog) {
            opened = dialog.objectName();
            dialog.reject();
            return dialog.result();
        });
        // Each command's window is rejected at once, and only its object name is recorded.
        Click(c.button);
        EXPECT_EQ(opened, QString::fromUtf8(c.window));
    }
    EXPECT_EQ(gDialogFlag, 0);                  // the publish directory opens to manage
    EXPECT_EQ(designer->focusWidget(), Sink()); // after the test run the keys go to the surface
}

TEST_F(WindowTest, TheStartWindowOpensTheDesignerOnABlankCard)
{
    QList<int> ended;
    const ScopedHook<ProgramEnder> ender(ProgramEnderHook(), [&](int code) { ended << code; });
    ScriptedAnswers answers;
    // The first modal is the new-card dialog, and pressing its button 超级按钮4 leads on to the
    // designer.
    answers.HandleModal([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("NewECardDialog"));
        dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮4"))->click();
        return dialog.result();
    });
    int pages = -1;
    int selected = 0;
    // The designer runs as the second modal, and its state is read while it is open, before the
    // reject closes it.
    answers.HandleModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("ECardDesignerWindow"));
        pages = int(gPageTabs.size());
        selected = gSelectedComponent;
        dialog.reject();
        return dialog.result();
    });
    RunNamedEntry(QStringLiteral("ECardDesignerWindow"));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(ended, QList<int>{0});                             // leaving the designer ends the program
    EXPECT_FALSE(HasRegisteredEntry(QStringLiteral("AddPage"))); // the closed designer took its AddPage along
}

// 说明书 hands the electronic card's help page beside the program to the desktop;
// without a viewer a "提示" box names the page.
TEST_F(WindowTest, TheManualButtonOpensTheElectronicHelpPageOrSaysWhereItIs)
{
    Open();
    QList<QUrl> tried;
    const ScopedHook<AddressOpener> noViewer(AddressOpenerHook(), [&](const QUrl& url) {
        tried << url;
        // Returning false stands for a desktop with no viewer, which makes the designer show the
        // message with the path.
        return false;
    });
    ScriptedAnswers answers;
    designer->findChild<QAbstractButton*>(QStringLiteral("超级按钮3"))->click();
    ASSERT_EQ(tried.size(), 1);
    const QFileInfo page(tried[0].toLocalFile());
    // The help page must exist beside the test binary, since the test also opens and reads it.
    EXPECT_EQ(page.absoluteFilePath(), QCoreApplication::applicationDirPath() + QStringLiteral("/help/ecard.html"));
    QFile file(page.absoluteFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("<title>电子名片设计 说明书</title>")));
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(answers.asked[0].text.contains(page.absoluteFilePath()));
}
