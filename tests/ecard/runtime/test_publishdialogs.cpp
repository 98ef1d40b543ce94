/*
 * Tests the folder-name dialog, the refused-character check, cancelling a folder import partway,
 * and the batched folder scan. RunFolderDialog scripts the modal NewFolderDialog through
 * ScriptedAnswers, and the test then reads the globals gDialogText and gDialogFlag that the dialog
 * leaves behind. The cancel test starts an import from the window's button, and the progress
 * window's Listed signal clicks the cancel link once. FolderScan is checked by comparing a run in
 * one-entry steps with a run done at once.
 */
#include "publishfixture.h"

#include "ecard/runtime/publishscan.h"
#include "ecard/runtime/state.h"

namespace {

// Opens NewFolderDialog modally as the window does, typing each name in turn and
// pressing "确认"; finally "取消" (cancel true) or a close of another kind.
void RunFolderDialog(ScriptedAnswers& answers, const QStringList& typed, bool cancel)
{
    // The handler returns dialog.result(), so the modal run sees the dialog's own outcome. The
    // caption, size and empty edit are checked first, before anything is typed.
    answers.HandleModal([typed, cancel](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("创建目录"));
        EXPECT_EQ(dialog.size(), QSize(261, 113));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("标签1"))->text(), QStringLiteral("文件夹名称"));
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("编辑框1"));
        EXPECT_TRUE(edit->text().isEmpty());
        for (const QString& name : typed) {
            edit->clear();
            QTest::keyClicks(edit, name);
            dialog.findChild<QAbstractButton*>(QStringLiteral("按钮1"))->click();
            // An accepted name closes the dialog, so the loop ends at the first good name. A
            // refused name leaves the dialog open for the next one in the list.
            if (!dialog.isVisible())
                return dialog.result();
        }
        // This point is reached only when no typed name was accepted, including when none was
        // typed.
        if (cancel)
            dialog.findChild<QAbstractButton*>(QStringLiteral("按钮2"))->click();
        else
            dialog.reject(); // the close box or Esc
        return dialog.result();
    });
    NewFolderDialog dialog;
    RunModal(dialog);
}

} // namespace

TEST_F(PublishTest, FolderNameDialogRefusesBadNamesAndReturnsGoodOnesAsTyped)
{
    // Every refused character gives this message, two lines joined by CRLF.
    const QString twoLines = QStringLiteral("文件名不能包括下列任何字符之一\r\n:/\\:?\"<>|");
    // The typed names in order, whether to finish with the cancel button, the messages expected,
    // and the values expected in gDialogFlag and gDialogText.
    struct Case {
        QStringList typed;
        bool cancel;
        QStringList messages;
        int flag;
        QString text;
    } const cases[] = {
        {{QStringLiteral("a/b")}, true, {twoLines}, 0, QStringLiteral("old")},
        {{QStringLiteral("a*b")}, true, {twoLines}, 0, QStringLiteral("old")},
        {{QString()}, true, {QStringLiteral("文件名不能为空")}, 0, QStringLiteral("old")},
        {{QStringLiteral("   ")}, true, {}, 1, QStringLiteral("   ")},
        {{QStringLiteral("a|b"), QStringLiteral("..")}, true, {twoLines}, 1, QStringLiteral("..")},
        {{QStringLiteral("a?b")}, false, {twoLines}, 0, QStringLiteral("old")},
        {{}, false, {}, 0, QStringLiteral("old")},
    };
    for (const Case& c : cases) {
        ScriptedAnswers answers;
        // Both globals are seeded with values the dialog would not write. A cancel that puts 0 in
        // the flag while "old" survives shows that a cancel resets only the flag. The blank "   "
        // row shows that an accepted name is stored untrimmed.
        gDialogText = QStringLiteral("old");
        gDialogFlag = 7;
        RunFolderDialog(answers, c.typed, c.cancel);
        EXPECT_EQ(answers.messages(), c.messages) << c.typed.join(',').toStdString();
        // Every message box the dialog raised has an empty title.
        for (const AskRequest& r : answers.asked)
            EXPECT_EQ(r.title, QString());
        EXPECT_EQ(gDialogFlag, c.flag) << c.typed.join(',').toStdString();
        EXPECT_EQ(gDialogText, c.text) << c.typed.join(',').toStdString();
    }
}

TEST_F(PublishTest, EveryRefusedCharacterIsFound)
{
    // Each of the nine characters is placed between 'a' and 'b', for example "a:b", and each must
    // be refused. CJK text, a space and a dot all pass.
    for (const char* c : {"/", "\\", ":", "*", "?", "\"", "<", ">", "|"})
        EXPECT_FALSE(HasNoRefusedNameCharacter(QStringLiteral("a%1b").arg(QString::fromLatin1(c)))) << c;
    EXPECT_TRUE(HasNoRefusedNameCharacter(QStringLiteral("中文 .名字")));
}

TEST_F(PublishTest, CancelledScanKeepsTheFolderAndWhatWasListed)
{
    for (int i = 0; i < 300; ++i)
        Make(QStringLiteral("big/f%1.txt").arg(i, 3, 10, QLatin1Char('0')));
    Make(QStringLiteral("big/zz/later.txt"));
    Open();
    ScriptedAnswers answers;
    // This answers the folder picker with the folder of 300 files.
    answers.Answer(true, disk.filePath(QStringLiteral("big")));
    QString shownWhenCancelled;
    answers.HandleModal([&](QDialog& dialog) {
        auto& progress = static_cast<ImportProgressWindow&>(dialog);
        EXPECT_EQ(progress.size(), QSize(380, 101));
        EXPECT_EQ(progress.findChild<QLabel*>(QStringLiteral("标签1"))->text(), QStringLiteral("正在导入文件"));
        // This runs on every Listed signal. The isEmpty guard makes only the first one read label
        // 2 and click the cancel link.
        QObject::connect(&progress, &ImportProgressWindow::Listed, &progress, [&](qsizetype) {
            if (shownWhenCancelled.isEmpty()) {
                shownWhenCancelled = progress.findChild<QLabel*>(QStringLiteral("标签2"))->text();
                QTest::mouseClick(progress.findChild<QWidget*>(QStringLiteral("超级链接框1")), Qt::LeftButton);
            }
        });
        return RunToEnd(dialog);
    });
    Click("超级按钮13");
    ASSERT_FALSE(shownWhenCancelled.isEmpty());
    // The first three paths are skipped. What remains is the imported folder and the files listed
    // before the cancel.
    const QStringList paths = Paths().mid(3);
    // At least the folder and one file were kept, and fewer than the folder plus all 300 files, so
    // the scan stopped early.
    ASSERT_GE(paths.size(), 2);
    ASSERT_LT(paths.size(), 301);
    EXPECT_EQ(paths.first(), QStringLiteral("big\\"));
    // The files listed before the cancel, in order, the last of them shown.
    for (qsizetype i = 1; i < paths.size(); ++i)
        EXPECT_EQ(paths[i], QStringLiteral("big\\f%1.txt").arg(i - 1, 3, 10, QLatin1Char('0')));
    // At the moment of the cancel, the label showed the full path of the last entry that was kept.
    EXPECT_EQ(shownWhenCancelled, gPublishEntries.last().fullPath);
    // The cancel also empties the list of paths still waiting to be scanned.
    EXPECT_TRUE(gScanPaths.isEmpty());
}

// Step(n, out) appends up to n paths and returns true while more remain. With a batch of 1000, the
// first call already returns false.
TEST(FolderScan, StepsThroughAFolderInBatchesInTheSameOrderAsAtOnce)
{
    QTemporaryDir dir;
    for (const char* path : {"b/1.txt", "a/2.txt", "a/c/3.txt", "x.txt", "Y.txt"}) {
        const QString full = dir.filePath(QString::fromUtf8(path));
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList atOnce;
    FolderScan whole(dir.path());
    EXPECT_FALSE(whole.Step(1000, atOnce));
    QStringList stepped;
    FolderScan bySteps(dir.path());
    int steps = 0;
    while (bySteps.Step(1, stepped))
        ++steps;
    EXPECT_EQ(stepped, atOnce);
    // The five files and three folders give eight paths. With a batch of one, at least seven calls
    // return true before the last one returns false.
    EXPECT_GE(steps, 7);
    QStringList relative;
    for (const QString& p : atOnce)
        relative << p.mid(dir.path().size() + 1);
    // Files come before subfolders, and x.txt sorts before Y.txt, so the order ignores case. Each
    // folder is followed by its contents, depth first.
    EXPECT_EQ(relative, (QStringList{QStringLiteral("x.txt"), QStringLiteral("Y.txt"), QStringLiteral("a"),
                                     QStringLiteral("a/2.txt"), QStringLiteral("a/c"), QStringLiteral("a/c/3.txt"),
                                     QStringLiteral("b"), QStringLiteral("b/1.txt")}));
}
