/*
 * Tests copying, pasting and deleting components by toolbar buttons, by keys sent to the
 * designer's key sink, and through designer->Commands(). The tests check what a paste takes at
 * copy time and what at paste time. They also check when copy and paste are refused, and the
 * component limit.
 */
#include <QKeyEvent>

#include "creationfixture.h"
#include "platform/bounds.h"

class Clipboard : public CreationTest {
protected:
    // Both events go through sendEvent, so the handlers have run by the time Key returns; the
    // press comes before the release.
    void Key(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(Sink(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(Sink(), &up);
    }
};

TEST_F(Clipboard, APasteTakesTheSourcesLookAsItIsNow)
{
    Open(2);
    const int source =
        CreateThroughDialog(4, [](QDialog& dialog) { Type(dialog, "编辑框10", QStringLiteral("Call")); });
    gComponents[source - 1].serialId = 7;
    gComponents[source - 1].actions = QStringLiteral("packed actions");
    // These fields are set on the record only, to see which of them the paste carries over.
    gComponents[source - 1].visible = false;
    designer->Selection()->SelectComponent(source);
    Click("z_超级按钮15"); // 复制
    // The source changes after the copy: its size and place are read at the paste,
    // its page and serial id were taken at the copy.
    gComponents[source - 1].Control()->SetRect(QRect(30, 40, 90, 33));
    gComponents[source - 1].serialId = 8;
    Click("z_超级按钮23"); // 粘贴
    ASSERT_EQ(gComponents.size(), 2);
    const CardComponent& pasted = gComponents[1];
    // The paste lands at 0, 0 with the size read now (90 by 33) and takes number 2, the copy's
    // page and serial id 7. It also starts visible with no actions, though the source was hidden
    // and had some.
    EXPECT_EQ(RectOf(2), QRect(0, 0, 90, 33));
    EXPECT_EQ(pasted.name, QStringLiteral("按钮:2"));
    EXPECT_EQ(pasted.page, 1);
    EXPECT_EQ(pasted.serialId, 7);
    EXPECT_TRUE(pasted.visible);
    EXPECT_TRUE(pasted.actions.isEmpty());
    EXPECT_EQ(static_cast<ButtonControl*>(pasted.Control())->Caption(), QStringLiteral("Call"));
    EXPECT_EQ(gSelectedComponent, 2);
    EXPECT_EQ(FieldText("编辑框_类型"), QStringLiteral("按钮:2"));
    // On top: the topmost control at 0, 0 is the pasted one.
    EXPECT_EQ(Client()->children().last(), static_cast<QObject*>(pasted.Control()));

    // Ctrl+V again: the next number, on top again.
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(gComponents.size(), 3);
    EXPECT_EQ(gComponents[2].name, QStringLiteral("按钮:3"));
    EXPECT_EQ(gSelectedComponent, 3);
}

TEST_F(Clipboard, PasteNeedsACopyAndASelectionOtherThanTheCardWindow)
{
    Open();
    const int n = CreateThroughDialog(6);
    // Ctrl+V before any copy makes nothing.
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(gComponents.size(), 1);
    designer->Selection()->SelectComponent(n);
    // Ctrl+Shift+C is no copy.
    Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(gComponents.size(), 1);
    // The copy succeeds, but with the card window selected the paste is still refused and the
    // selection stays -1.
    Key(Qt::Key_C, Qt::ControlModifier);
    designer->Selection()->SelectCardWindow();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(gComponents.size(), 1);
    EXPECT_EQ(gSelectedComponent, -1);
}

TEST_F(Clipboard, CreatingOrPastingPastTheMostComponentsIsRefusedWithAMessage)
{
    Open();
    const int n = CreateThroughDialog(4);
    designer->Selection()->SelectComponent(n);
    Key(Qt::Key_C, Qt::ControlModifier);
    // The card is full: the records are enough, their controls play no part.
    CardComponent filler;
    filler.kind = QStringLiteral("4");
    // Bare records fill the list to kMostCardComponents. The one paste and nine creates then give
    // the same message, ten in all, and the count stays at the limit.
    while (gComponents.size() < kMostCardComponents)
        gComponents.append(filler);
    ScriptedAnswers answers; // no dialog may open
    Key(Qt::Key_V, Qt::ControlModifier);
    for (int kind = 1; kind <= 9; ++kind)
        designer->Commands()->CreateComponent(QString::number(kind));
    EXPECT_EQ(answers.messages(), QStringList(10, QStringLiteral("一张名片最多有2000个组件,不能再添加")));
    EXPECT_EQ(gComponents.size(), kMostCardComponents);
}

TEST_F(Clipboard, AnEditBoxKeepsItsLinesButNotItsContent)
{
    Open();
    const int n = CreateThroughDialog(5, [](QDialog& dialog) {
        In<QRadioButton>(dialog, "单选框7")->click();
        In<QPlainTextEdit>(dialog, "编辑框13")->setPlainText(QStringLiteral("hello"));
    });
    designer->Selection()->SelectComponent(n);
    designer->Commands()->CopyComponent();
    designer->Commands()->PasteComponent();
    // The copy keeps the box's multi-line and read-only settings but not its content, while the
    // source keeps hello.
    auto* pasted = static_cast<EditBoxControl*>(gComponents.last().Control());
    EXPECT_TRUE(pasted->MultiLine());
    EXPECT_TRUE(pasted->ReadOnly());
    EXPECT_EQ(pasted->Content(), QString());
    EXPECT_EQ(static_cast<EditBoxControl*>(gComponents[n - 1].Control())->Content(), QStringLiteral("hello"));
}

TEST_F(Clipboard, APasteAfterTheSourceIsDeletedUsesItsLookAtTheCopy)
{
    Open(2);
    const int stays = CreateThroughDialog(4);
    const int n = CreateThroughDialog(6, {}, 2);
    // The fill colour is set after creation, so a paste showing it proves the copy took it.
    static_cast<ShapeBoxControl*>(gComponents[n - 1].Control())->SetFillColour(0x0000FF);
    gSelectedComponent = n;
    designer->Commands()->CopyComponent();
    // Page 2 goes, and the component with it.
    gCurrentPage = 2;
    {
        ScriptedAnswers answers;
        // The scripted true answer confirms the page delete, so page 2 and the copied component
        // go.
        answers.Answer(true);
        designer->Pages()->DeletePage();
    }
    ASSERT_EQ(gComponents.size(), 1);
    designer->Selection()->SelectComponent(stays);
    designer->Commands()->PasteComponent();
    ASSERT_EQ(gComponents.size(), 2);
    // Its page is gone: it lands on the current page, shown and selected.
    EXPECT_EQ(gComponents[1].page, 1);
    EXPECT_TRUE(gComponents[1].Control()->isVisible());
    EXPECT_EQ(gSelectedComponent, 2);
    EXPECT_EQ(static_cast<ShapeBoxControl*>(gComponents[1].Control())->FillColour(), 0x0000FF);
}

TEST_F(Clipboard, DeleteRemovesTheSelectionWithAnyModifier)
{
    Open();
    const QPoint cardCorner = GripPos("标签9");
    const int a = CreateThroughDialog(4);
    const int b = CreateThroughDialog(4);
    designer->Selection()->SelectComponent(a);
    // Delete with Ctrl and Shift held still removes the selected a, leaving 按钮:2 and no selection.
    Key(Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(gComponents.size(), 1);
    EXPECT_EQ(gComponents[0].name, QStringLiteral("按钮:2"));
    EXPECT_EQ(gSelectedComponent, -1);
    Q_UNUSED(b);
    // With the card window selected nothing goes.
    Click("z_超级按钮16");
    EXPECT_EQ(gComponents.size(), 1);
    designer->Selection()->SelectComponent(1);
    Click("z_超级按钮16");
    EXPECT_TRUE(gComponents.isEmpty());
    EXPECT_EQ(gSelectedComponent, -1);
    EXPECT_EQ(Child<QTabWidget>("选择夹2")->currentIndex(), 2);
    // The grips frame the whole card window again.
    EXPECT_EQ(GripPos("标签9"), cardCorner);
}
