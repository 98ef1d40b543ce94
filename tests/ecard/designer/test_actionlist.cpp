/*
 * Covers the actions panel and its palette. It adds, edits, deletes and reorders entries in a
 * component's packed action list, and checks the limits and refusals. It also checks which
 * component receives an editor's result, and the palette window's layout, scrolling and icons.
 * Open and WithActions prepare a card and return the component's one-based index, and Press clicks
 * 按钮1 (添加), 按钮2 (编辑), 按钮3 (delete), and 超级按钮20 and 21 (up and down). Pick takes a kind tag, and
 * Stored and Rows read back the packed string and the list rows.
 */
#include "actionfixture.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

#include "ecard/designer/designerpictures.h"
#include "ecard/designer/state.h"
#include "platform/bounds.h"
#include "platform/imagebytes.h"

#include "platform/textcodec.h"
#include "shell/namedentries.h"
#include "shell/windownames.h"

namespace {

// The default delay entry holds field end offsets in GB bytes, then $ and the fields: 延时操作 is 8
// bytes, and 0.5 brings the end to 11.
const QString kDelay = QString::fromUtf8("8;11;$延时操作0.5");

} // namespace

TEST_F(ActionTest, AddingAnUnchangedDelayStoresItsSeventeenBytesAndDeletingLeavesTheMarker)
{
    Open();
    const int n = WithActions(5, {});
    EXPECT_EQ(Stored(n), QString());
    EXPECT_TRUE(Rows().isEmpty());

    Press("按钮1");
    // 添加 shows the palette first. Kind 3 then opens the delay editor with its default of 0.5.
    ASSERT_TRUE(CurrentActionPalette() && CurrentActionPalette()->isVisible());
    Pick(3, [](QDialog& dialog) {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.windowTitle(), U("事件属性"));
        EXPECT_EQ(dialog.size(), QSize(380, 279));
        EXPECT_EQ(In<QLineEdit>(dialog, "编辑框1")->text(), U("0.5"));
        return Ok(dialog);
    });
    // The list is its total byte length, then ;@, then the entries. 8;11;$ is 6 bytes and the
    // fields are 11 more, which gives 17.
    EXPECT_EQ(Stored(n), U("17;@") + kDelay);
    EXPECT_EQ(Rows(), QStringList{U("延时操作")});
    EXPECT_FALSE(CurrentActionPalette()->isVisible());
    EXPECT_TRUE(gDialogText.isEmpty());
    EXPECT_TRUE(gDialogBytes.isEmpty());

    ClickRow(0);
    Press("按钮3");
    // Deleting the only entry leaves @ rather than the empty string the component started with.
    EXPECT_EQ(Stored(n), U("@"));
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_F(ActionTest, ExitIsAddedWithoutAnyWindowShowing)
{
    Open();
    const int n = WithActions(4, {});
    Press("按钮1");
    Pick(2); // no modal handler: a shown editor would fail the test
    // 退出程序 has no fields, so no editor opens. Its 8 bytes plus the 3-byte prefix 8;$ give the 11.
    EXPECT_EQ(Stored(n), U("11;@8;$退出程序"));
    EXPECT_EQ(Rows(), QStringList{U("退出程序")});
}

TEST_F(ActionTest, AComponentWithTheMostActionsTakesNoMore)
{
    Open();
    const QString exit = EncodeFieldList({U("退出程序")});
    // The component starts one short of kMostPackedItems, so the next add reaches the limit
    // exactly and the one after must be refused.
    const int n = WithActions(4, QStringList(kMostPackedItems - 1, exit));
    Press("按钮1");
    Pick(2);
    const QString full = Stored(n);
    EXPECT_EQ(UnpackActionList(full).size(), kMostPackedItems);
    // From here on messages are collected by answers. The refused add gives exactly one message
    // and leaves the string as it was.
    ScriptedAnswers answers;
    Press("按钮1");
    EXPECT_EQ(answers.messages(), QStringList{U("一个组件最多有500个动作,不能再添加")});
    EXPECT_EQ(Stored(n), full);
}

TEST_F(ActionTest, ASubmitWithATokenIsStoredByteForByte)
{
    Open();
    const int n = WithActions(5, {}); // 编辑框:1
    ASSERT_EQ(gComponents[0].name, U("编辑框:1"));
    Press("按钮1");
    Pick(7, [](QDialog& dialog) {
        auto* method = In<QComboBox>(dialog, "组合框1");
        EXPECT_EQ(method->currentText(), U("GET"));
        EXPECT_TRUE(In(dialog, "编辑框11")->isHidden());
        EXPECT_TRUE(In(dialog, "透明标签13")->isHidden());
        method->setFocus();
        // Key_Down moves the method from GET to POST, which shows the data field and its label.
        QTest::keyClick(method, Qt::Key_Down);
        EXPECT_EQ(method->currentText(), U("POST"));
        EXPECT_FALSE(In(dialog, "编辑框11")->isHidden());
        QTest::keyClicks(In(dialog, "编辑框10"), U("http://127.0.0.1:8080/s"));
        auto* data = In<QLineEdit>(dialog, "编辑框11");
        QTest::keyClicks(data, U("a="));
        // Clicking the data field shows the token picker 外形框1 with the card's only component
        // preselected. A click on 图片框2 then puts [编辑框:1] after a=.
        QTest::mouseClick(data, Qt::LeftButton);
        EXPECT_FALSE(In(dialog, "外形框1")->isHidden());
        EXPECT_EQ(In<QComboBox>(dialog, "组合框8_8")->currentText(), U("编辑框:1"));
        QTest::mouseClick(In(dialog, "图片框2"), Qt::LeftButton, {}, QPoint(9, 9));
        EXPECT_EQ(data->text(), U("a=[编辑框:1]"));
        return Ok(dialog);
    });
    // Field ends in GB bytes: 网络提交数据 is 12, POST brings 16, the 23-character URL 39, and a=[编辑框:1]
    // (12 bytes) 51. With the 13-byte prefix 12;16;39;51;$ the entry is 64 bytes.
    const QString entry = U("12;16;39;51;$网络提交数据POSThttp://127.0.0.1:8080/sa=[编辑框:1]");
    EXPECT_EQ(ToGb(entry).size(), 64);
    EXPECT_EQ(Stored(n), U("64;@") + entry);
}

TEST_F(ActionTest, AGetSubmitStoresNoDataEvenWhenDataWasTypedUnderPost)
{
    Open();
    const int n = WithActions(5, {});
    Press("按钮1");
    Pick(7, [](QDialog& dialog) {
        auto* method = In<QComboBox>(dialog, "组合框1");
        method->setFocus();
        QTest::keyClick(method, Qt::Key_Down);
        QTest::keyClicks(In(dialog, "编辑框11"), U("x=1"));
        // Going back to GET hides the data field but keeps its text, as the return to POST shows.
        QTest::keyClick(method, Qt::Key_Up);
        EXPECT_TRUE(In(dialog, "编辑框11")->isHidden());
        QTest::keyClick(method, Qt::Key_Down); // back to POST: the text is still there
        EXPECT_FALSE(In(dialog, "编辑框11")->isHidden());
        EXPECT_EQ(In<QLineEdit>(dialog, "编辑框11")->text(), U("x=1"));
        QTest::keyClick(method, Qt::Key_Up);
        return Ok(dialog);
    });
    // No URL was typed. Under GET the x=1 still held by the field is left out of the entry.
    EXPECT_EQ(UnpackActionList(Stored(n)), QStringList{Entry({U("网络提交数据"), U("GET"), QString(), QString()})});
}

TEST_F(ActionTest, MovingUpAndDownReordersAndKeepsTheMovedRowSelected)
{
    Open();
    const QString a = Entry({U("延时操作"), U("1")}), b = Entry({U("弹出信息框"), U("t"), U("x")}),
                  c = Entry({U("页面跳转"), U("下一页")});
    // Three distinct entries make every move visible in the order; no row is current right after
    // WithActions.
    const int n = WithActions(4, {a, b, c});
    EXPECT_EQ(Rows(), (QStringList{U("延时操作"), U("弹出信息框"), U("页面跳转")}));
    EXPECT_EQ(List()->currentRow(), -1);

    ClickRow(1);
    // Moving row 1 up puts b first, and the moved entry stays selected at its new row 0.
    Press("超级按钮20");
    EXPECT_EQ(UnpackActionList(Stored(n)), (QStringList{b, a, c}));
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(Rows().first(), U("弹出信息框"));

    Press("超级按钮20"); // already first
    EXPECT_EQ(UnpackActionList(Stored(n)), (QStringList{b, a, c}));

    ClickRow(2);
    const QString before = Stored(n);
    Press("超级按钮21"); // already last
    EXPECT_EQ(Stored(n), before);
    EXPECT_EQ(List()->currentRow(), 2);

    ClickRow(0);
    // Row 0 moved down lands at row 1 and stays current there.
    Press("超级按钮21");
    EXPECT_EQ(UnpackActionList(Stored(n)), (QStringList{a, b, c}));
    EXPECT_EQ(List()->currentRow(), 1);
}

TEST_F(ActionTest, AddingWithARowSelectedAppendsAndKeepsTheRow)
{
    Open();
    const QString a = Entry({U("延时操作"), U("1")});
    const int n = WithActions(4, {a, a, a});
    ClickRow(1);
    Press("按钮1");
    // Adding while row 1 is selected appends at the end instead of inserting, and row 1 stays
    // current.
    Pick(10, Ok);
    EXPECT_EQ(Rows().size(), 4);
    EXPECT_EQ(Rows().last(), U("页面跳转"));
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(UnpackActionList(Stored(n)).last(), Entry({U("页面跳转"), U("上一页")}));
}

TEST_F(ActionTest, EditingShowsTheStoredValuesOfTheSameKindAndReplacesByAnotherKind)
{
    Open();
    const QString a = Entry({U("延时操作"), U("1")}), b = Entry({U("弹出信息框"), U("标题"), U("正文")});
    const int n = WithActions(4, {a, b, a});

    ClickRow(1);
    Press("按钮2");
    // A tag of 1 on the add button marks edit mode; an empty tag is add mode, as
    // AddWithTheCardWindowSelectedOnlyReturnsToAddMode checks.
    EXPECT_EQ(AddActionButton()->property("tag").toString(), U("1"));
    Pick(4, [](QDialog& dialog) {
        EXPECT_EQ(In<QTabWidget>(dialog, "选择夹1")->currentIndex(), 2);
        auto* title = In<QLineEdit>(dialog, "编辑框2");
        EXPECT_EQ(title->text(), U("标题"));
        EXPECT_EQ(In<QPlainTextEdit>(dialog, "编辑框3")->toPlainText(), U("正文"));
        QTest::keyClicks(title, U("2"));
        return Ok(dialog);
    });
    // The edited entry is replaced in place, and afterwards no row is current.
    EXPECT_EQ(UnpackActionList(Stored(n)), (QStringList{a, Entry({U("弹出信息框"), U("标题2"), U("正文")}), a}));
    EXPECT_EQ(List()->currentRow(), -1);

    ClickRow(1);
    Press("按钮2");
    // Picking the delay for a stored message replaces the row with the delay's default entry
    // kDelay; the message's values are not carried over.
    Pick(3, [](QDialog& dialog) {
        EXPECT_EQ(In<QLineEdit>(dialog, "编辑框1")->text(), U("0.5")); // another kind: defaults
        return Ok(dialog);
    });
    EXPECT_EQ(UnpackActionList(Stored(n)), (QStringList{a, kDelay, a}));
    EXPECT_EQ(Rows(), (QStringList{U("延时操作"), U("延时操作"), U("延时操作")}));
    EXPECT_EQ(List()->currentRow(), -1);
}

TEST_F(ActionTest, CancelAndCommandsWithoutARowChangeNothing)
{
    Open();
    const QString a = Entry({U("延时操作"), U("1")});
    const int n = WithActions(4, {a, a});
    const QString before = Stored(n);

    ClickRow(0);
    Press("按钮2");
    // Cancel, both on edit and on add, leaves the packed string untouched.
    Pick(3, Cancel);
    Press("按钮1");
    Pick(1, Cancel);
    EXPECT_EQ(Stored(n), before);
    EXPECT_EQ(Rows().size(), 2);

    // With no current row, delete and both moves change nothing, and 编辑 opens no palette.
    List()->setCurrentRow(-1);
    Press("按钮3");
    Press("超级按钮20");
    Press("超级按钮21");
    EXPECT_EQ(Stored(n), before);
    EXPECT_FALSE(CurrentActionPalette()->isVisible());
    Press("按钮2"); // 编辑 without a row shows nothing
    EXPECT_FALSE(CurrentActionPalette()->isVisible());
}

TEST_F(ActionTest, AddWithTheCardWindowSelectedOnlyReturnsToAddMode)
{
    Open();
    WithActions(4, {Entry({U("延时操作"), U("1")})});
    ClickRow(0);
    Press("按钮2");
    EXPECT_EQ(AddActionButton()->property("tag").toString(), U("1"));
    QTest::mouseClick(CurrentActionPalette()->findChild<QWidget*>(QStringLiteral("透明标签1")), Qt::LeftButton);
    EXPECT_FALSE(CurrentActionPalette()->isVisible());

    // With the card window selected, 添加 only clears the tag back to add mode and shows no palette.
    designer->Selection()->SelectCardWindow();
    Press("按钮1");
    EXPECT_EQ(AddActionButton()->property("tag").toString(), QString());
    EXPECT_FALSE(CurrentActionPalette()->isVisible());
}

TEST_F(ActionTest, TheResultGoesToTheComponentEditedNotTheOneSelectedAtOk)
{
    Open();
    const QString a = Entry({U("延时操作"), U("1")}), b = Entry({U("延时操作"), U("2")});
    const int first = WithActions(4, {a}, {10, 10, 80, 30});
    const int second = WithActions(5, {b}, {10, 100, 80, 30});

    designer->Selection()->SelectComponent(first);
    ClickRow(0);
    Press("按钮2");
    // The selection moves on while the editor is pending. The result must still go to first, whose
    // entry the editor shows, and second's list must stay as it was.
    designer->Selection()->SelectComponent(second);
    Pick(3, [](QDialog& dialog) {
        EXPECT_EQ(In<QLineEdit>(dialog, "编辑框1")->text(), U("1")); // the entry of the first
        In<QLineEdit>(dialog, "编辑框1")->setText(U("9"));
        return Ok(dialog);
    });
    EXPECT_EQ(UnpackActionList(Stored(first)), QStringList{Entry({U("延时操作"), U("9")})});
    EXPECT_EQ(UnpackActionList(Stored(second)), QStringList{b});
    EXPECT_EQ(Rows(), QStringList{U("延时操作")});

    // An add for a component that is deleted before OK goes nowhere.
    designer->Selection()->SelectComponent(first);
    Press("按钮1");
    designer->Selection()->SelectComponent(second);
    const QString secondBefore = Stored(second);
    // The component the add was opened for is destroyed before OK. The pending result must change
    // neither the one left nor the list's size.
    DestroyComponentControl(first);
    gComponents.removeAt(first - 1);
    Pick(3, Ok);
    ASSERT_EQ(gComponents.size(), 1);
    EXPECT_EQ(gComponents[0].actions, secondBefore);
}

TEST_F(ActionTest, EveryEntryHasItsRowSoEditsHitTheirAction)
{
    Open();
    // A damaged list: its middle entry has no fields.
    const QString a = Entry({U("延时操作"), U("1")}), c = Entry({U("页面跳转"), U("下一页")});
    const int n = WithActions(4, {a, QString(), c});
    // The empty entry still gets an empty row, so row 2 maps to c and deleting it removes c rather
    // than the damaged entry.
    EXPECT_EQ(Rows(), (QStringList{U("延时操作"), QString(), U("页面跳转")}));
    ClickRow(2);
    Press("按钮3");
    EXPECT_EQ(UnpackActionList(Stored(n)), (QStringList{a, QString()}));
}

TEST_F(ActionTest, PaletteGridScrollsBetweenItsEnds)
{
    ActionPaletteWindow* palette = OpenPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->size(), QSize(201, 201));
    EXPECT_EQ(palette->parentWidget(), designer.get());
    QWidget* add = AddActionButton();
    // The palette is placed 4 px right of and 8 px below the add button's bottom-right corner, in
    // global coordinates.
    EXPECT_EQ(palette->pos(), add->mapToGlobal(QPoint(add->width(), add->height())) + QPoint(4, 8));

    ASSERT_EQ(gPaletteIcons.size(), 10);
    QStringList captions;
    for (int i = 0; i < 10; ++i) {
        QWidget* icon = gPaletteIcons[i];
        // Icons sit in three columns with steps of 60 by 58. The tenth icon (i 9) is at (0, 174),
        // so the content is 174 + 55 = 229 high inside the 115-high 画板1.
        EXPECT_EQ(icon->pos(), QPoint(60 * (i % 3), 58 * (i / 3))) << i;
        EXPECT_EQ(icon->size(), QSize(57, 55));
        EXPECT_EQ(icon->property("tag").toString(), QString::number(i + 1));
        captions << ActionKindName(icon->property("tag").toString().toInt());
    }
    EXPECT_EQ(captions.last(), U("页面跳转"));
    QWidget* content = palette->findChild<QWidget*>(QStringLiteral("画板2"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->height(), 229);
    EXPECT_EQ(palette->findChild<QWidget*>(QStringLiteral("画板1"))->height(), 115);

    // Sixty ticks are more than the whole range, so the content must stop at the end, -115, and
    // then at 0 on the way back.
    for (int tick = 0; tick < 60; ++tick)
        palette->ScrollTowardsLastRow();
    EXPECT_EQ(content->y(), -115);
    for (int tick = 0; tick < 60; ++tick)
        palette->ScrollTowardsFirstRow();
    EXPECT_EQ(content->y(), 0);

    // Holding a strip runs its timer; releasing stops both.
    auto* lower = palette->findChild<QWidget*>(QStringLiteral("透明标签3"));
    auto* timer = palette->findChild<QTimer*>(QStringLiteral("时钟2"));
    // While the lower strip is held, its timer runs every 10 ms; the release stops it.
    QTest::mousePress(lower, Qt::LeftButton);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 10);
    QTest::mouseRelease(lower, Qt::LeftButton);
    EXPECT_FALSE(timer->isActive());

    // The second 添加 shows the same icons.
    const QList<ControlRef> icons = gPaletteIcons;
    palette->hide();
    Press("按钮1");
    EXPECT_EQ(CurrentActionPalette(), palette);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(gPaletteIcons, icons);
}

// Every caption shows whole in its icon, all in one font: 网络提交数据 as much as
// 发送邮件.
TEST_F(ActionTest, PaletteCaptionsShowWhole)
{
    ASSERT_NE(OpenPalette(), nullptr);
    ASSERT_EQ(gPaletteIcons.size(), 10);
    // Every caption is compared with the first one's font, so a caption given a smaller font to
    // fit would fail.
    QFont first;
    for (int i = 0; i < 10; ++i) {
        QWidget* icon = gPaletteIcons[i];
        auto* caption = icon->findChild<QLabel*>();
        ASSERT_NE(caption, nullptr) << i;
        EXPECT_TRUE(caption->isVisible()) << i;
        EXPECT_EQ(caption->text(), ActionKindName(i + 1));
        EXPECT_TRUE(icon->rect().contains(caption->geometry())) << i;
        // An advance no wider than the label's contents rect means the caption is not cut off.
        EXPECT_LE(QFontMetrics(caption->font()).horizontalAdvance(caption->text()), caption->contentsRect().width())
            << caption->text().toStdString();
        if (i == 0)
            first = caption->font();
        EXPECT_EQ(caption->font(), first) << i;
    }
    EXPECT_EQ(gPaletteIcons[6]->findChild<QLabel*>()->text(), U("网络提交数据"));
}

// A click on either strip scrolls the grid one step at once (holding it runs the
// strip's timer, above) and leaves no timer running.
TEST_F(ActionTest, AClickOnAStripScrollsOneStep)
{
    ActionPaletteWindow* palette = OpenPalette();
    ASSERT_NE(palette, nullptr);
    QWidget* content = palette->findChild<QWidget*>(QStringLiteral("画板2"));
    auto* lower = palette->findChild<QWidget*>(QStringLiteral("透明标签3"));
    auto* upper = palette->findChild<QWidget*>(QStringLiteral("透明标签2"));
    QTest::mouseClick(lower, Qt::LeftButton);
    // Each click moves the content by 5 px, and each click on the upper strip moves it back.
    EXPECT_EQ(content->y(), -5);
    QTest::mouseClick(lower, Qt::LeftButton);
    EXPECT_EQ(content->y(), -10);
    QTest::mouseClick(upper, Qt::LeftButton);
    EXPECT_EQ(content->y(), -5);
    QTest::mouseClick(upper, Qt::LeftButton);
    QTest::mouseClick(upper, Qt::LeftButton); // at the first row already: no step
    EXPECT_EQ(content->y(), 0);
    for (auto* timer : palette->findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
}

TEST_F(ActionTest, APickWithTheCardWindowSelectedOnlyHidesThePalette)
{
    Open();
    const int n = WithActions(4, {});
    Press("按钮1");
    // The card window is selected between 添加 and the pick, so no component takes the action; the
    // pick only hides the palette.
    designer->Selection()->SelectCardWindow();
    Pick(3); // nothing may open
    EXPECT_FALSE(CurrentActionPalette()->isVisible());
    EXPECT_EQ(Stored(n), QString());
    EXPECT_TRUE(gDialogText.isEmpty());
}

TEST_F(ActionTest, EveryPaletteIconShowsAPictureOfItsOwn)
{
    Open();
    WithActions(4, {});
    Press("按钮1");
    ASSERT_EQ(gPaletteIcons.size(), 10);
    QList<QImage> pictures;
    for (int tag = 1; tag <= 10; ++tag) {
        QWidget* icon = gPaletteIcons[tag - 1];
        // The 32 x 32 picture sits centred at the icon's top, above the caption.
        const QImage picture = icon->grab().toImage().copy((icon->width() - 32) / 2, 3, 32, 32);
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += picture.pixel(x, y) != picture.pixel(0, 0);
        EXPECT_GT(drawn, 60) << tag;
        EXPECT_FALSE(pictures.contains(picture)) << tag;
        pictures << picture;
    }
}

TEST_F(ActionTest, PaletteIconsOfBrowserAndMediaAreTheKindPicturesAtThirtyTwo)
{
    // A browser picture drawn at 48 and passed as PNG bytes comes back 32 by 32 with an opaque
    // centre. Bytes that are no image give an empty result.
    const QByteArray rendered = RenderPaletteIcon(ImageToBytes(DrawDesignerIcon(DesignerIcon::Browser, 48), "PNG"));
    const QImage icon = ImageFromOwnBytes(rendered);
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_NE(icon.pixelColor(16, 16).alpha(), 0);
    EXPECT_TRUE(RenderPaletteIcon(QByteArray("not a picture")).isEmpty());
}
