/*
 * Drives the action editor dialog from end to end. Each test builds a card with Open and
 * WithActions, then presses 按钮1 (添加) or 按钮2 (编辑) on the actions panel. Pick takes an action kind's
 * palette tag and works the dialog in its callback, which ends with Ok or Cancel. The result is
 * read back from the component's packed actions through UnpackActionList and compared with entries
 * made by Entry. UrlRecorder takes the place of the desktop's file handler, so a help link can be
 * checked without anything opening.
 */
#include "actionfixture.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QTabWidget>
#include <QUrl>

#include "platform/bounds.h"
#include "scopedentry.h"
#include "shell/windownames.h"

namespace {

// Collects the box's item texts in order, so a whole choice list can be compared in one
// expectation; an empty box gives an empty list.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Records the addresses handed to the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices::setUrlHandler names this slot by the string "Open", so it must stay a slot
    // with this name and take a QUrl.
    void Open(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

} // namespace

TEST_F(ActionTest, PageJumpsOfferNeighboursAndEveryPage)
{
    Open(3);
    WithActions(4, {});
    Press("按钮1");
    // Kind 10 with three pages open lists the two relative jumps, then one item per page. With
    // nothing stored, 上一页 at index 0 is current, and that is what OK writes.
    Pick(10, [](QDialog& dialog) {
        EXPECT_EQ(In<QTabWidget>(dialog, "选择夹1")->currentIndex(), 8);
        EXPECT_EQ(Items(In<QComboBox>(dialog, "组合框888")),
                  (QStringList{U("上一页"), U("下一页"), U("第1页"), U("第2页"), U("第3页")}));
        EXPECT_EQ(In<QComboBox>(dialog, "组合框888")->currentIndex(), 0);
        return Ok(dialog);
    });
    EXPECT_EQ(UnpackActionList(gComponents[0].actions), QStringList{Entry({U("页面跳转"), U("上一页")})});
}

TEST_F(ActionTest, StoredSubmitDataShowsOnlyWhenThereIsSome)
{
    Open();
    const QString withData = Entry({U("网络提交数据"), U("POST"), U("http://127.0.0.1/"), U("k=v")});
    const QString without = Entry({U("网络提交数据"), U("POST"), U("http://127.0.0.1/"), QString()});
    // The two rows differ only in their data field: row 0 holds k=v, row 1 an empty string, and
    // both use POST.
    WithActions(4, {withData, without});
    const struct {
        int row;
        bool shown;
        const char* data;
    } cases[] = {{0, true, "k=v"}, {1, false, ""}};
    // Each case edits one row. The data field and its label show only when the stored data is
    // non-empty, not merely because the method is POST.
    for (const auto& c : cases) {
        ClickRow(c.row);
        Press("按钮2");
        Pick(7, [&c](QDialog& dialog) {
            EXPECT_EQ(In<QComboBox>(dialog, "组合框1")->currentText(), U("POST"));
            EXPECT_EQ(!In(dialog, "编辑框11")->isHidden(), c.shown) << c.row;
            EXPECT_EQ(!In(dialog, "透明标签13")->isHidden(), c.shown) << c.row;
            EXPECT_EQ(In<QLineEdit>(dialog, "编辑框11")->text(), U(c.data));
            EXPECT_EQ(In<QLineEdit>(dialog, "编辑框10")->text(), U("http://127.0.0.1/"));
            return Cancel(dialog);
        });
    }
}

TEST_F(ActionTest, ABrowseWhoseTargetIsGoneTakesTheFirstBrowser)
{
    Open();
    // The stored target 超文本浏览框:9 names no component on this card. WithActions makes 按钮:1, and the
    // three Adds below make 超文本浏览框:2, 超文本浏览框:3 and 视频/音频:4.
    const int n = WithActions(4, {Entry({U("浏览网页"), U("超文本浏览框:9"), U("http://127.0.0.1/")})});
    Add(8, {100, 10, 80, 60});
    Add(8, {100, 100, 80, 60});
    Add(3, {200, 10, 80, 60});
    // The button is selected again so that the row clicked next belongs to its list.
    designer->Selection()->SelectComponent(n);
    ClickRow(0);
    Press("按钮2");
    Pick(8, [](QDialog& dialog) {
        auto* target = In<QComboBox>(dialog, "组合框2");
        // Only browsers are offered as targets. With the stored one missing, index 0 (the first
        // browser) is current, so OK rewrites the entry to 超文本浏览框:2.
        EXPECT_EQ(Items(target), (QStringList{U("超文本浏览框:2"), U("超文本浏览框:3")}));
        EXPECT_EQ(target->currentIndex(), 0);
        EXPECT_EQ(Items(In<QComboBox>(dialog, "组合框3")), QStringList{U("视频/音频:4")});
        // Components whose text a token can stand for: the browsers and the media.
        EXPECT_EQ(Items(In<QComboBox>(dialog, "组合框8_8")),
                  (QStringList{U("按钮:1"), U("超文本浏览框:2"), U("超文本浏览框:3"), U("视频/音频:4")}));
        return Ok(dialog);
    });
    EXPECT_EQ(UnpackActionList(gComponents[n - 1].actions),
              QStringList{Entry({U("浏览网页"), U("超文本浏览框:2"), U("http://127.0.0.1/")})});
}

TEST_F(ActionTest, FileButtonsPickInThePublishDirectoryAndAClosedPickerEmptiesTheField)
{
    Open();
    const QString stored = Entry({U("打开文件"), U("docs/old.txt"), U("-x")});
    const int n = WithActions(4, {stored});
    QList<int> flags;
    QString answer = U("docs/新.txt");
    // For this scope the publish-directory window is replaced. Each call records gDialogFlag,
    // expects no text left over from an earlier call and answers with answer as the chosen file.
    const ScopedEntry publishDirectory(kVirtualPublishDirectoryWindow, [&flags, &answer] {
        flags << gDialogFlag;
        EXPECT_TRUE(gDialogText.isEmpty());
        gDialogText = answer;
    });
    ClickRow(0);
    Press("按钮2");
    // The first 按钮1 click takes docs/新.txt. Once answer is cleared, the second click stands for a
    // closed picker and empties the field.
    Pick(5, [&answer](QDialog& dialog) {
        auto* file = In<QLineEdit>(dialog, "编辑框88888");
        EXPECT_EQ(file->text(), U("docs/old.txt"));
        EXPECT_EQ(In<QLineEdit>(dialog, "编辑框5")->text(), U("-x"));
        In<QAbstractButton>(dialog, "按钮1")->click();
        EXPECT_EQ(file->text(), U("docs/新.txt"));
        answer.clear();
        In<QAbstractButton>(dialog, "按钮1")->click();
        EXPECT_EQ(file->text(), QString());
        return Cancel(dialog);
    });
    // Both picker calls carried flag 1, and the Cancel kept the stored entry as it was.
    EXPECT_EQ(flags, (QList<int>{1, 1}));
    EXPECT_EQ(UnpackActionList(gComponents[n - 1].actions), QStringList{stored}); // cancelled
}

TEST_F(ActionTest, TheDemoLinkOpensTheHelpPageAtItsActionsSection)
{
    Open();
    WithActions(4, {});
    UrlRecorder recorder;
    // File URLs go to recorder.Open instead of a browser. The handler is removed before the first
    // ASSERT, so an early return cannot leave it in place.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
    Press("按钮1");
    Pick(4, [](QDialog& dialog) {
        QTest::mouseClick(In(dialog, "超级链接框3"), Qt::LeftButton);
        return Cancel(dialog);
    });
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(recorder.urls.size(), 1);
    const QUrl url = recorder.urls[0];
    EXPECT_EQ(url.fragment(), U("actions"));
    // The link must point to an absolute file in help beside the executable, and that page must
    // really hold the actions anchor.
    const QFileInfo page(url.toLocalFile());
    EXPECT_TRUE(page.isAbsolute());
    EXPECT_EQ(page.absolutePath(), QCoreApplication::applicationDirPath() + U("/help"));
    ASSERT_TRUE(page.exists());
    QFile file(page.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("id=\"actions\""));
}

TEST_F(ActionTest, MailAndMessageFieldsAreStoredInFieldOrder)
{
    Open();
    const int n = WithActions(4, {});
    Press("按钮1");
    // Kind 1 opens on tab 0. The three mail fields 编辑框6, 7 and 8 go into the entry in that order.
    Pick(1, [](QDialog& dialog) {
        EXPECT_EQ(In<QTabWidget>(dialog, "选择夹1")->currentIndex(), 0);
        QTest::keyClicks(In(dialog, "编辑框6"), U("a@b.cn"));
        Type(In(dialog, "编辑框7"), U("你好"));
        QTest::keyClicks(In(dialog, "编辑框8"), U("body;$@"));
        // Fields typed on another kind's page are not part of the entry.
        QTest::keyClicks(In(dialog, "编辑框2"), U("ignored"));
        return Ok(dialog);
    });
    EXPECT_EQ(UnpackActionList(gComponents[n - 1].actions),
              QStringList{Entry({U("发送邮件"), U("a@b.cn"), U("你好"), U("body;$@")})});
}

TEST_F(ActionTest, AFieldLongerThanACardStoresKeepsTheEditorOpen)
{
    Open();
    const int n = WithActions(4, {});
    // A text of exactly kMostStoredTextChars is allowed; one more character must be refused.
    const QString longest(kMostStoredTextChars, QLatin1Char('x'));
    Press("按钮1");
    Pick(4, [&](QDialog& dialog) {
        In<QPlainTextEdit>(dialog, "编辑框3")->setPlainText(longest + QLatin1Char('x'));
        // Ok returns 0 because the dialog refused and stayed open, so Cancel has to close it, and
        // nothing is stored.
        EXPECT_EQ(Ok(dialog), 0); // refused with a message, still open
        return Cancel(dialog);
    });
    EXPECT_TRUE(UnpackActionList(gComponents[n - 1].actions).isEmpty());
    Press("按钮1");
    Pick(4, [&](QDialog& dialog) {
        In<QPlainTextEdit>(dialog, "编辑框3")->setPlainText(longest);
        return Ok(dialog);
    });
    // At exactly the limit the text is stored, with the message kind's title left empty.
    EXPECT_EQ(UnpackActionList(gComponents[n - 1].actions), QStringList{Entry({U("弹出信息框"), QString(), longest})});
}

#include "test_actioneditor.moc"
