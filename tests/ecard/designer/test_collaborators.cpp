// The designer's collaborators driven without the designer window: a bare widget
// holds them and a bare card surface stands in for the canvas.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "answers.h"
#include "testsupport.h"

#include "ecard/designer/component.h"
#include "ecard/designer/componentcommands.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designsurface.h"
#include "ecard/designer/geometryfields.h"
#include "ecard/designer/pagestrip.h"
#include "ecard/designer/state.h"
#include "ecard/designer/windowsettings.h"

namespace {

class CollaboratorTest : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        surface = new DesignSurfaceWindow(host.get());
        surface->SetOuterSize(QSize(400, 300));
        gSelectedComponent = -1;
    }
    void TearDown() override
    {
        for (int n = 1; n <= gComponents.size(); ++n)
            DestroyComponentControl(n);
        gComponents.clear();
        host.reset();
    }

    // Appends a clone of the kind's prototype on page; returns its index.
    int Add(int kind, QRect rect, int page = 1)
    {
        ComponentControl* control = surface->ClonePrototype(kind);
        control->SetRect(rect);
        control->show();
        CardComponent record;
        record.kind = QString::number(kind);
        record.page = page;
        record.serialId = 1;
        record.visible = true;
        record.name = KindCaption(kind) + QStringLiteral(":%1").arg(gComponents.size() + 1);
        record.control = control;
        gComponents.append(record);
        return int(gComponents.size());
    }
    template <class T = QWidget> T* Child(const char* name) const
    {
        T* child = host->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Pastes a whole text into a field in one edit, as the user does.
    void Paste(const char* field, const QString& text)
    {
        auto* edit = Child<QLineEdit>(field);
        QGuiApplication::clipboard()->setText(text);
        edit->selectAll();
        edit->paste();
    }

    std::unique_ptr<QWidget> host;
    DesignSurfaceWindow* surface = nullptr;
};

} // namespace

// A typed value beyond the bounds writes nothing: the component keeps its rectangle
// and the field shows its value again; a value inside them is written.
TEST_F(CollaboratorTest, GeometryFieldsRefuseATypedValueOutOfRange)
{
    auto* page = new QWidget(host.get());
    auto* fields = new GeometryFields(host.get(), page);
    QSignalSpy moved(fields, &GeometryFields::selectionChanged);
    const int n = Add(6, {10, 20, 100, 50});
    gSelectedComponent = n;
    fields->LoadComponentFields(n);
    EXPECT_EQ(Child<QLineEdit>("编辑框_宽度")->text(), QStringLiteral("100"));

    struct Case {
        const char* field;
        const char* text;
        const char* shown; // what the field shows after the refusal
    } const cases[] = {{"编辑框_左边", "-10001", "10"},
                       {"编辑框_顶边", "10001", "20"},
                       {"编辑框_宽度", "10001", "100"},
                       {"编辑框_高度", "-1", "50"},
                       {"编辑框_宽度", "99999999999", "100"}};
    for (const Case& c : cases) {
        Paste(c.field, QString::fromUtf8(c.text));
        EXPECT_EQ(GetComponentRect(n), QRect(10, 20, 100, 50)) << c.field << " " << c.text;
        EXPECT_EQ(Child<QLineEdit>(c.field)->text(), QString::fromUtf8(c.shown)) << c.field << " " << c.text;
    }

    moved.clear();
    Paste("编辑框_左边", QStringLiteral("-10000"));
    EXPECT_EQ(GetComponentRect(n), QRect(-10000, 20, 100, 50));
    EXPECT_EQ(moved.count(), 1);
    // Code filling the fields runs no handler.
    gComponents[n - 1].Control()->SetRect(QRect(1, 2, 3, 4));
    fields->RefillGeometryFields(n);
    EXPECT_EQ(GetComponentRect(n), QRect(1, 2, 3, 4));
    EXPECT_EQ(Child<QLineEdit>("编辑框_左边")->text(), QStringLiteral("1"));
}

// Copy, paste, delete and restack on the component list with a bare surface; what
// the selection must show is told through signals.
TEST_F(CollaboratorTest, ComponentCommandsCopyPasteDeleteAndRestack)
{
    auto* commands = new ComponentCommands(host.get());
    commands->SetSurface(surface);
    QSignalSpy added(commands, &ComponentCommands::componentAdded);
    QSignalSpy changed(commands, &ComponentCommands::selectionChanged);
    const int source = Add(6, {30, 40, 90, 33}, -1);

    // Nothing selected: the paste has nothing to go by.
    commands->PasteComponent();
    EXPECT_EQ(gComponents.size(), 1);

    gSelectedComponent = source;
    commands->CopyComponent();
    commands->PasteComponent();
    ASSERT_EQ(gComponents.size(), 2);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.first().first().toInt(), 2);
    EXPECT_EQ(gComponents[1].name, KindCaption(6) + QStringLiteral(":2"));
    EXPECT_EQ(gComponents[1].page, -1);
    EXPECT_EQ(GetComponentRect(2), QRect(0, 0, 90, 33));
    EXPECT_EQ(gComponents[1].Control()->parentWidget(), surface->Client());

    // 上移 on the bottom component puts it on top and keeps it selected.
    const ComponentControl* bottom = gComponents[0].Control();
    gSelectedComponent = 1;
    Child<QAbstractButton>("超级按钮14")->click();
    EXPECT_EQ(gComponents[1].Control(), bottom);
    EXPECT_EQ(gSelectedComponent, 2);
    Child<QAbstractButton>("超级按钮4")->click();
    EXPECT_EQ(gComponents[0].Control(), bottom);
    EXPECT_EQ(gSelectedComponent, 1);

    changed.clear();
    commands->DeleteComponent();
    ASSERT_EQ(gComponents.size(), 1);
    EXPECT_NE(gComponents[0].Control(), bottom);
    EXPECT_EQ(gSelectedComponent, -1);
    EXPECT_EQ(changed.count(), 1);
    // The card window selected: nothing more to delete.
    commands->DeleteComponent();
    EXPECT_EQ(gComponents.size(), 1);

    // The copy outlives its source: a paste still makes one.
    gSelectedComponent = 1;
    commands->PasteComponent();
    EXPECT_EQ(gComponents.size(), 2);
}

// Each item of the 位置调整 menu moves the selected component against the card
// window's outer size (400 x 300 here).
TEST_F(CollaboratorTest, ComponentCommandsAlignAgainstTheCardWindow)
{
    auto* commands = new ComponentCommands(host.get());
    commands->SetSurface(surface);
    const int n = Add(6, {10, 20, 100, 50});
    struct Case {
        const char* item;
        QPoint place;
    } const cases[] = {{"左对齐", {0, 20}},   {"右对齐", {300, 20}},   {"上对齐", {10, 0}},
                       {"下对齐", {10, 250}}, {"横向居中", {150, 20}}, {"纵向居中", {10, 125}}};
    for (const Case& c : cases) {
        gComponents[n - 1].Control()->SetRect(QRect(10, 20, 100, 50));
        gSelectedComponent = n;
        bool found = false;
        for (QAction* action : host->findChild<QMenu*>(QStringLiteral("位置调整"))->actions()) {
            if (action->text() == QString::fromUtf8(c.item)) {
                action->trigger();
                found = true;
            }
        }
        EXPECT_TRUE(found) << c.item;
        EXPECT_EQ(GetComponentRect(n), QRect(c.place, QSize(100, 50))) << c.item;
    }
    // The card window selected: the menu moves nothing.
    gSelectedComponent = -1;
    commands->AlignRight();
    EXPECT_EQ(GetComponentRect(n).topLeft(), QPoint(10, 125));
}

// Pages added and removed on their own: the tabs are renumbered, a deleted page takes
// its components with it and the later pages' components move down one page.
TEST_F(CollaboratorTest, PageStripAddsAndRemovesPages)
{
    auto* pages = new PageStrip(host.get());
    QSignalSpy changed(pages, &PageStrip::pagesChanged);
    QSignalSpy shown(pages, &PageStrip::pageShown);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(pages->AddPage());
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().first().toStringList(),
              QStringList({QStringLiteral("页面1"), QStringLiteral("页面2"), QStringLiteral("页面3")}));
    pages->ShowFirstPage();
    const int onOne = Add(6, {0, 0, 10, 10}, 1);
    const int onTwo = Add(6, {0, 0, 10, 10}, 2);
    const int onThree = Add(6, {0, 0, 10, 10}, 3);
    const int everywhere = Add(6, {0, 0, 10, 10}, -1);
    pages->ShowCurrentPageComponents();
    EXPECT_TRUE(gComponents[onOne - 1].Control()->isVisibleTo(surface->Client()));
    EXPECT_FALSE(gComponents[onTwo - 1].Control()->isVisibleTo(surface->Client()));

    // A click on the second tab shows its page.
    qobject_cast<QAbstractButton*>(gPageTabs[1].data())->click();
    EXPECT_EQ(gCurrentPage, 2);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_FALSE(gComponents[onOne - 1].Control()->isVisibleTo(surface->Client()));
    EXPECT_TRUE(gComponents[onTwo - 1].Control()->isVisibleTo(surface->Client()));
    EXPECT_TRUE(gComponents[everywhere - 1].Control()->isVisibleTo(surface->Client()));

    // 删除页面 answered 否 keeps everything.
    {
        ScriptedAnswers answers;
        answers.Answer(false);
        pages->DeletePage();
    }
    EXPECT_EQ(gPageTabs.size(), 3);
    EXPECT_EQ(gComponents.size(), 4);

    {
        ScriptedAnswers answers;
        answers.Answer(true);
        pages->DeletePage();
    }
    EXPECT_EQ(pages->PageNames(), QStringList({QStringLiteral("页面1"), QStringLiteral("页面2")}));
    EXPECT_EQ(changed.last().first().toStringList(), pages->PageNames());
    ASSERT_EQ(gComponents.size(), 3);
    QList<int> pagesOfComponents;
    for (const CardComponent& record : std::as_const(gComponents))
        pagesOfComponents << record.page;
    EXPECT_EQ(pagesOfComponents, QList<int>({1, 2, -1})) << onThree;
    EXPECT_EQ(gCurrentPage, 1);

    // The last page stays, without a question.
    {
        ScriptedAnswers answers;
        answers.Answer(true);
        pages->DeletePage();
    }
    EXPECT_EQ(gPageTabs.size(), 1);
    pages->DeletePage();
    EXPECT_EQ(gPageTabs.size(), 1);
}

// The 主窗口 page on its own: a typed side outside 0..4096 is refused and the box
// shows the card window's side again; a side inside resizes the card window, and
// filling the boxes from the card window runs no handler.
TEST_F(CollaboratorTest, WindowSettingsRefuseASideOutOfRange)
{
    auto* page = new QWidget(host.get());
    auto* settings = new CardWindowSettings(host.get(), page);
    settings->SetSurface(surface);
    QSignalSpy resized(settings, &CardWindowSettings::windowResized);
    settings->ShowWindowFields();
    EXPECT_EQ(Child<QLineEdit>("编辑框_宽度1")->text(), QStringLiteral("400"));
    EXPECT_EQ(resized.count(), 0);

    for (const char* text : {"4097", "99999"}) {
        Paste("编辑框_宽度1", QString::fromUtf8(text));
        EXPECT_EQ(surface->OuterSize(), QSize(400, 300)) << text;
        EXPECT_EQ(Child<QLineEdit>("编辑框_宽度1")->text(), QStringLiteral("400")) << text;
    }
    EXPECT_EQ(resized.count(), 0);
    Paste("编辑框_高度1", QStringLiteral("4096"));
    EXPECT_EQ(surface->OuterSize(), QSize(400, 4096));
    EXPECT_EQ(resized.count(), 1);
}
