/*
 * Drives the virtual publish directory window through the PublishTest fixture: opening it, adding
 * folders and files from disk, creating, renaming, deleting, entering and leaving folders, saving
 * and importing schema files, closing it, picker mode and the entry-count bounds. Each test acts
 * through the window's named child buttons or fixture helpers and then reads back the global model
 * gPublishEntries, the names the list shows and the location caption. An entry holds a
 * backslash-separated relative path, a depth, a full disk path and a directory flag, and folders
 * end in a backslash. gPublishDirChanged, gPublishDirDepth, gDialogFlag and gDialogText record
 * what the window did. ScriptedAnswers supplies queued answers to prompts and message boxes and
 * records every request it was given, so its messages() list is the sequence of boxes the user
 * would have seen.
 */
#include "publishfixture.h"

#include <QFrame>
#include <sys/stat.h>

#include "ecard/runtime/state.h"
#include "platform/textcodec.h"

namespace {
// The three entries a fresh window lists at the root, in this order; many expectations append
// their own names to this list.
const QStringList kFixed = {QStringLiteral("Autorun.exe"), QStringLiteral("Autorun.inf"),
                            QStringLiteral("Autorun.vtepro")};
// The refusal text for a name already present in the current folder; the tests compare it verbatim
// against each box's text.
const QString kTaken = QStringLiteral("该节点下不能有相同名称的目录或者文件夹");
} // namespace

// A fresh window with no working copy shows only the fixed entries at the root, with an empty
// location after the caption prefix.
TEST_F(PublishTest, OpensWithTheFixedEntriesAtTheRootAndItsControls)
{
    Open();
    EXPECT_EQ(window->size(), QSize(651, 601));
    EXPECT_EQ(Shown(), kFixed);
    EXPECT_EQ(Location(), QStringLiteral("当前位置:"));
    EXPECT_EQ(gDirImageList.size(), 3);
    // Open() without an argument is not picker mode, so 超级按钮8 stays hidden while the other buttons
    // and pictures below are shown.
    EXPECT_FALSE(Child("超级按钮8")->isVisible()); // "选择文件" only in picker mode
    EXPECT_FALSE(Child("外形框3")->isVisible());
    for (const char* name : {"超级按钮9", "超级按钮1", "超级按钮13", "超级按钮2", "超级按钮3", "超级按钮4", "超级按钮5",
                             "超级按钮6", "超级按钮7", "图片框1", "透明标签1"})
        EXPECT_TRUE(Child(name)->isVisible()) << name;
    EXPECT_EQ(Child("超级按钮7")->geometry(), QRect(573, 518, 54, 67));
    EXPECT_EQ(List()->geometry(), QRect(128, 184, 504, 320));
    // gDialogFlag is left at 0 when the window opens.
    EXPECT_EQ(gDialogFlag, 0);
}

// The scan places each folder's files, in sorted order, before its subfolders, and each
// subfolder's whole contents come before the next sibling folder.
TEST_F(PublishTest, AddedDiskFolderListsFilesBeforeSubFoldersDepthFirst)
{
    Make(QStringLiteral("pack/b.txt"));
    Make(QStringLiteral("pack/A.txt"));
    Make(QStringLiteral("pack/sub/x.txt"));
    Make(QStringLiteral("pack/.config"));
    Make(QStringLiteral("pack/.svn/entries"));
    Make(QStringLiteral("pack/a/a1.txt"));
    Make(QStringLiteral("pack/a/deep/d1.txt"));
    Make(QStringLiteral("pack/b/b1.txt"));
    ASSERT_TRUE(QFile::link(disk.path() + QStringLiteral("/pack"), disk.filePath(QStringLiteral("pack/a/up"))));
    Open();
    ScriptedAnswers answers;
    AddFromDisk(answers, disk.filePath(QStringLiteral("pack")), true);
    const QStringList expected = {QStringLiteral("pack\\"),        QStringLiteral("pack\\.config"),
                                  QStringLiteral("pack\\A.txt"),   QStringLiteral("pack\\b.txt"),
                                  QStringLiteral("pack\\a"),       QStringLiteral("pack\\a\\a1.txt"),
                                  QStringLiteral("pack\\a\\deep"), QStringLiteral("pack\\a\\deep\\d1.txt"),
                                  QStringLiteral("pack\\b"),       QStringLiteral("pack\\b\\b1.txt"),
                                  QStringLiteral("pack\\sub"),     QStringLiteral("pack\\sub\\x.txt")};
    // Indices 0 to 2 hold the fixed entries, so the scanned entries start at index 3.
    EXPECT_EQ(Paths().mid(3), expected);
    // A folder's fullPath is its disk path with a '/' appended, unlike the file entries checked
    // below.
    EXPECT_EQ(gPublishEntries[3].fullPath, disk.filePath(QStringLiteral("pack")) + QLatin1Char('/'));
    EXPECT_EQ(gPublishEntries[3].isDirectory, 1);
    // Counting from index 3 (pack\), .config sits at 4, A.txt at 5, b.txt at 6 and pack\a at 7.
    EXPECT_EQ(gPublishEntries[7].isDirectory, 1); // pack\a
    EXPECT_EQ(gPublishEntries[5].isDirectory, 0);
    EXPECT_EQ(gPublishEntries[5].fullPath, disk.filePath(QStringLiteral("pack/A.txt")));
    // The root shows only the top-level name of the scanned folder. The entries below it stay
    // hidden until the folder is entered.
    EXPECT_EQ(Shown(), (kFixed + QStringList{QStringLiteral("pack")}));
    // Adding entries raises the changed flag.
    EXPECT_EQ(gPublishDirChanged, 1);

    // Inside the folder, its own items show.
    Activate(QStringLiteral("pack"));
    EXPECT_EQ(Location(), QStringLiteral("当前位置:pack\\"));
    // Inside pack the list shows each item's last path part, with files before folders and nothing
    // from deeper levels.
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral(".config"), QStringLiteral("A.txt"), QStringLiteral("b.txt"),
                                    QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("sub")}));
}

// A file already in a folder blocks the same name being added there singly, and the reverse also
// holds.
TEST_F(PublishTest, FolderAndSingleFileWithTheSameNameRefuseEachOther)
{
    const QString a = Make(QStringLiteral("docs/a.txt"));
    Open();
    {
        ScriptedAnswers answers;
        AddFromDisk(answers, disk.filePath(QStringLiteral("docs")), true);
        Activate(QStringLiteral("docs"));
        // docs already holds docs\a.txt from the scan, so adding a.txt singly inside docs is
        // refused with a box titled 错误.
        AddFromDisk(answers, a, false);
        EXPECT_EQ(answers.messages(), QStringList{kTaken});
        EXPECT_EQ(answers.asked.last().title, QStringLiteral("错误"));
    }
    // The refused addition left the model as the scan made it.
    EXPECT_EQ(Paths().mid(3), (QStringList{QStringLiteral("docs\\"), QStringLiteral("docs\\a.txt")}));

    // The reverse: a.txt added singly into docs first, then a.txt again.
    Click("超级按钮4"); // 清空
    {
        ScriptedAnswers answers;
        CreateFolder(answers, QStringLiteral("docs"));
        Activate(QStringLiteral("docs"));
        AddFromDisk(answers, a, false);
        // A file added singly gets a trailing backslash (docs\a.txt\), unlike a scanned file. Both
        // forms count as the same name when the next addition is checked.
        EXPECT_EQ(Paths().mid(3), (QStringList{QStringLiteral("docs\\"), QStringLiteral("docs\\a.txt\\")}));
        AddFromDisk(answers, a, false);
        EXPECT_EQ(answers.messages(), QStringList{kTaken});
    }
    // The list is still inside docs and shows the one file.
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("a.txt")});
}

// Deleting a folder removes the entries whose path starts with its name plus a backslash, and no
// others.
TEST_F(PublishTest, DeleteRemovesTheItemAndWhatLiesBelowItOnly)
{
    Open();
    gPublishEntries.append(PublishEntryList{{QStringLiteral("a\\"), 0, ProgramDir(), 1},
                                            {QStringLiteral("a\\x.txt\\"), 1, QStringLiteral("/x.txt"), 0},
                                            {QStringLiteral("a\\in\\"), 1, ProgramDir(), 1},
                                            {QStringLiteral("ab.txt\\"), 0, QStringLiteral("/ab.txt"), 0},
                                            {QStringLiteral("abc\\"), 0, ProgramDir(), 1}});
    // gPublishEntries was changed directly, so the view is rebuilt before the test selects
    // anything from it.
    window->RefreshDirectoryView();
    ScriptedAnswers answers;
    Select(QStringLiteral("a"));
    Click("超级按钮3");
    // The three a-entries are gone: 3 fixed + 5 added − 3 = 5 entries left.
    EXPECT_EQ(Paths(), (kFixed + QStringList{QStringLiteral("ab.txt\\"), QStringLiteral("abc\\")}));
    EXPECT_EQ(Shown(), (kFixed + QStringList{QStringLiteral("ab.txt"), QStringLiteral("abc")}));
    EXPECT_EQ(gPublishDirChanged, 1);

    Select(QStringLiteral("Autorun.inf"));
    Click("超级按钮3");
    // A fixed entry cannot be deleted. The refusal box has an empty title and the model keeps its
    // 5 entries.
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("不能删除此文件,此文件是电子名片的运行必备文件")});
    EXPECT_EQ(answers.asked.last().title, QString());
    EXPECT_EQ(Paths().size(), 5);

    // Both the selection and the current item are cleared, so the delete button has no target.
    List()->clearSelection();
    List()->setCurrentItem(nullptr);
    Click("超级按钮3"); // nothing selected: nothing happens
    EXPECT_EQ(Paths().size(), 5);
}

// Renaming a folder rewrites only the first path part of the entries below it, and bad names are
// refused.
TEST_F(PublishTest, RenameChangesTheFirstPartOnlyAndRefusesBadNames)
{
    Open();
    gPublishEntries.append(PublishEntryList{{QStringLiteral("a\\"), 0, ProgramDir(), 1},
                                            {QStringLiteral("a\\data.txt"), 0, QStringLiteral("/d/data.txt"), 0},
                                            {QStringLiteral("a\\a\\"), 1, ProgramDir(), 1},
                                            {QStringLiteral("c.txt\\"), 0, QStringLiteral("/c.txt"), 0}});
    window->RefreshDirectoryView();
    ScriptedAnswers answers;
    Rename(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(Paths().mid(3), (QStringList{QStringLiteral("b\\"), QStringLiteral("b\\data.txt"),
                                           QStringLiteral("b\\a\\"), QStringLiteral("c.txt\\")}));
    EXPECT_EQ(Shown(), (kFixed + QStringList{QStringLiteral("b"), QStringLiteral("c.txt")}));
    EXPECT_EQ(gPublishDirChanged, 1);
    EXPECT_TRUE(answers.asked.isEmpty());

    struct Case {
        const char* name;
        QString message;
    } const cases[] = {{"x\\y", kRefusedNameCharactersMessage},
                       {"c.txt", kTaken},
                       {"", QString()},  // empty: kept without a word
                       {"b", QString()}, // unchanged: kept without a word
                       {"Autorun.exe", kTaken}};
    for (const Case& c : cases) {
        answers.asked.clear();
        Rename(QStringLiteral("b"), QString::fromUtf8(c.name));
        EXPECT_EQ(answers.messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        EXPECT_EQ(Shown(), (kFixed + QStringList{QStringLiteral("b"), QStringLiteral("c.txt")})) << c.name;
        // Index 3 is b\, so index 4 is its file. A refused rename must leave the file's path as it
        // was.
        EXPECT_EQ(Paths()[4], QStringLiteral("b\\data.txt")) << c.name;
    }
    // The fixed entries can be renamed too.
    Rename(QStringLiteral("Autorun.vtepro"), QStringLiteral("Setup.vtepro"));
    // Index 2 is the third fixed entry. Renaming it gives a path with no trailing backslash.
    EXPECT_EQ(Paths()[2], QStringLiteral("Setup.vtepro"));
}

// Entering folders raises gPublishDirDepth and backing out does not lower it. A new entry records
// that depth, not its real level.
TEST_F(PublishTest, FoldersAreEnteredAndLeftAndTheDepthNeverShrinks)
{
    Open();
    ScriptedAnswers answers;
    CreateFolder(answers, QStringLiteral("one"));
    Activate(QStringLiteral("one"));
    CreateFolder(answers, QStringLiteral("two"));
    Activate(QStringLiteral("two"));
    EXPECT_EQ(Location(), QStringLiteral("当前位置:one\\two\\"));
    EXPECT_TRUE(Shown().isEmpty());
    Click("超级按钮9");
    EXPECT_EQ(Location(), QStringLiteral("当前位置:one\\"));
    Click("超级按钮9");
    EXPECT_EQ(Location(), QStringLiteral("当前位置:"));
    CreateFolder(answers, QStringLiteral("three"));
    // three is made at the root after backing out of two levels, yet it records depth 2: one got
    // 0, two got 1 (made inside one), and the counter stayed at 2.
    EXPECT_EQ(gPublishEntries.last(), (PublishEntry{QStringLiteral("three\\"), 2, ProgramDir(), 1}));
    EXPECT_EQ(gPublishEntries[4].depth, 1); // two, made inside one
    EXPECT_EQ(gDialogFlag, 0);
    EXPECT_TRUE(gDialogText.isEmpty());

    // "后退" at the root and activating a file change nothing.
    const PublishEntryList before = gPublishEntries;
    Click("超级按钮9");
    Activate(QStringLiteral("Autorun.exe"));
    EXPECT_EQ(Location(), QStringLiteral("当前位置:"));
    // Back at the root, the depth counter still reads 2.
    EXPECT_EQ(gPublishDirDepth, 2);
    EXPECT_EQ(gPublishEntries, before);

    // A name already in the folder is refused.
    CreateFolder(answers, QStringLiteral("three"));
    EXPECT_EQ(answers.messages(), QStringList{kTaken});
    EXPECT_EQ(gPublishEntries, before);
}

// The save prompts for a name and then a folder. A refused name shows its box and asks again, and
// success reports the full path of name.vtjg.
TEST_F(PublishTest, SaveWritesTheNamedFileAndSaysWhatHappened)
{
    Open();
    ScriptedAnswers answers;
    CreateFolder(answers, QStringLiteral("docs"));
    answers.Answer(true, QString()); // empty: refused, asked again
    // ../up is refused for containing a path part, so the name is asked a third time.
    answers.Answer(true, QStringLiteral("../up"));
    answers.Answer(true, QStringLiteral("mine"));
    // This fourth answer is the folder, taken after the name mine was accepted.
    answers.Answer(true, disk.path());
    Click("超级按钮5");
    const QString path = disk.filePath(QStringLiteral("mine.vtjg"));
    EXPECT_EQ(answers.messages(),
              (QStringList{QStringLiteral("文件名不能为空"), QStringLiteral("文件名不能包含 / \\ 或 .."),
                           QStringLiteral("已经成功保存到") + path}));
    EXPECT_EQ(answers.asked.last().title, QStringLiteral("message"));
    EXPECT_EQ(answers.asked[0].text, QStringLiteral("请输入保存后项目的文件名"));
    // The file is written in the GB codec, with CRLF line ends and one 相对路径= line per entry.
    EXPECT_TRUE(ReadWholeFile(path).contains(ToGb(QStringLiteral("相对路径=docs\\\r\n"))));
    // The empty name was refused, so no file with only the suffix was created.
    EXPECT_FALSE(QFileInfo::exists(disk.filePath(QStringLiteral(".vtjg"))));
    EXPECT_FALSE(Child("外形框3")->isVisible());

    // A folder that cannot be written to: "保存失败", the model as it was.
    answers.asked.clear();
    answers.Answer(true, QStringLiteral("mine"));
    answers.Answer(true, disk.filePath(QStringLiteral("no/such/folder")));
    Click("超级按钮5");
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("保存失败")});
    // A failed save reports 保存失败 and keeps the 3 fixed entries plus docs.
    EXPECT_EQ(Paths().size(), 4);
}

// Saving the schema again updates the file without asking; a name that leads to no
// regular file is refused, and cancelling the name or the folder stops silently.
TEST_F(PublishTest, SavingAgainUpdatesTheFileWithoutAQuestion)
{
    // Saving twice to mine.vtjg overwrites the file without a YesNo question, and the second save
    // holds the second folder.
    Open();
    ScriptedAnswers answers;
    const QString path = disk.filePath(QStringLiteral("mine.vtjg"));
    for (const QString& folder : {QStringLiteral("docs"), QStringLiteral("more")}) {
        CreateFolder(answers, folder);
        answers.Answer(true, QStringLiteral("mine"));
        answers.Answer(true, disk.path());
        Click("超级按钮5");
    }
    EXPECT_EQ(answers.messages(), QStringList(2, QStringLiteral("已经成功保存到") + path));
    for (const AskRequest& asked : answers.asked)
        EXPECT_NE(asked.kind, AskKind::YesNo) << asked.text.toStdString();
    EXPECT_TRUE(ReadWholeFile(path).contains(ToGb(QStringLiteral("相对路径=more\\\r\n"))));

    const QString nowhere = disk.filePath(QStringLiteral("nowhere"));
    // dangling.vtjg is a link to a path that does not exist, and pipe.vtjg is a FIFO. Neither is a
    // regular file, and saving over either is refused.
    ASSERT_TRUE(QFile::link(nowhere, disk.filePath(QStringLiteral("dangling.vtjg"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(disk.filePath(QStringLiteral("pipe.vtjg"))).constData(), 0600), 0);
    for (const QString& name : {QStringLiteral("dangling"), QStringLiteral("pipe")}) {
        answers.asked.clear();
        answers.Answer(true, name);
        answers.Answer(true, disk.path());
        Click("超级按钮5");
        EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("保存失败")}) << name.toStdString();
    }
    // The refused save did not create the link's target.
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_FALSE(QFileInfo(disk.filePath(QStringLiteral("pipe.vtjg"))).isFile());

    answers.asked.clear();
    // false cancels the name prompt. In the next round, a name is given and then the folder prompt
    // is cancelled. Neither round shows a box or writes other.vtjg.
    answers.Answer(false);
    Click("超级按钮5");
    answers.Answer(true, QStringLiteral("other"));
    answers.Answer(false);
    Click("超级按钮5");
    EXPECT_TRUE(answers.messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(disk.filePath(QStringLiteral("other.vtjg"))));
}

// good.vtjg is written from a one-entry model before the window opens. Opening still shows only
// the fixed entries, as the first check after declining confirms.
TEST_F(PublishTest, ImportReplacesTheDirectoryOnlyWhenConfirmedAndValid)
{
    const QString good = disk.filePath(QStringLiteral("good.vtjg"));
    gPublishEntries = {{QStringLiteral("only\\"), 0, ProgramDir(), 1}};
    ASSERT_TRUE(SaveDirectorySchema(good));
    // bad.vtjg is well-formed key=value text but not a directory schema, so import refuses it.
    const QString bad = Make(QStringLiteral("bad.vtjg"), "[其他]\r\nx=1\r\n");
    Open();
    ScriptedAnswers answers;
    // Queues a handler for the modal file picker. It puts the chosen path in gDialogText, where
    // the window reads it, and accepts.
    const auto pick = [&](const QString& path) {
        answers.HandleModal([path](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), QStringLiteral("FilePickerDialog"));
            gDialogText = path;
            return int(QDialog::Accepted);
        });
    };
    pick(good);
    // The confirmation is answered No, so the model and the changed flag stay untouched.
    answers.Answer(false); // 否
    Click("超级按钮6");
    EXPECT_EQ(Shown(), kFixed);
    EXPECT_EQ(gPublishDirChanged, 0);
    EXPECT_EQ(answers.asked.last().text,
              QStringLiteral("是否要导入架构文件?导入架构文件后将会清除当前的虚拟发布目录架构."));

    pick(bad);
    answers.Answer(true);
    Click("超级按钮6");
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("不是有效的架构文件")});
    EXPECT_EQ(Shown(), kFixed);

    pick(good);
    answers.Answer(true);
    Click("超级按钮6");
    // An import replaces the whole directory, fixed entries included.
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("only")}); // no fixed entries come back
    EXPECT_EQ(gPublishDirChanged, 1);
    // The import leaves gDialogText empty.
    EXPECT_TRUE(gDialogText.isEmpty());
}

// Only 超级按钮7 writes the working copy. Closing with Esc or reject() leaves the file as it was.
TEST_F(PublishTest, ReturnWritesTheWorkingCopyAndOtherClosesDoNot)
{
    Open();
    {
        ScriptedAnswers answers;
        CreateFolder(answers, QStringLiteral("kept"));
    }
    window->reject(); // Esc: nothing saved
    EXPECT_FALSE(QFileInfo::exists(WorkingSchemaPath()));

    Open();
    // The folder made before reject() was never saved, so reopening shows only the fixed entries.
    EXPECT_EQ(Shown(), kFixed);
    {
        ScriptedAnswers answers;
        CreateFolder(answers, QStringLiteral("kept"));
    }
    Click("超级按钮7");
    EXPECT_FALSE(window->isVisible());
    // Closing through 超级按钮7 hides the window and empties the in-memory model after writing it out.
    EXPECT_TRUE(gPublishEntries.isEmpty());
    const QByteArray saved = ReadWholeFile(WorkingSchemaPath());
    EXPECT_TRUE(saved.contains(ToGb(QStringLiteral("相对路径=kept\\"))));

    // Opened again: the working copy; Esc after a change leaves it as it was.
    Open();
    EXPECT_EQ(Shown(), (kFixed + QStringList{QStringLiteral("kept")}));
    Click("超级按钮4");
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // Clearing and then pressing Esc leaves the saved working copy byte for byte unchanged.
    EXPECT_EQ(ReadWholeFile(WorkingSchemaPath()), saved);

    // A working copy that is no directory file counts as missing.
    WriteFileAtomically(WorkingSchemaPath(), "garbage");
    Open();
    EXPECT_EQ(Shown(), kFixed);
}

// In picker mode the window puts the selected item's virtual path, without a trailing backslash,
// into gDialogText. Leaving through 超级按钮7 puts an empty string there.
TEST_F(PublishTest, PickerHandsBackTheVirtualPathOfTheSelectedItem)
{
    gPublishEntries = {{QStringLiteral("docs\\"), 0, ProgramDir(), 1},
                       {QStringLiteral("docs\\a.txt\\"), 1, QStringLiteral("/a.txt"), 0},
                       {QStringLiteral("a.txt\\"), 0, QStringLiteral("/a.txt"), 0}};
    gPublishDirChanged = 1;
    ASSERT_TRUE(SaveWorkingSchema());

    struct Case {
        bool enterDocs;
        const char* item; // nullptr: leave through "返回"
        const char* result;
    } const cases[] = {
        {true, "a.txt", "docs\\a.txt"}, {false, "a.txt", "a.txt"}, {false, "docs", "docs"}, {false, nullptr, ""}};
    for (const Case& c : cases) {
        // Open(1) opens picker mode, which shows 超级按钮8. The model comes from the working copy
        // saved above.
        Open(1);
        EXPECT_TRUE(Child("超级按钮8")->isVisible());
        EXPECT_EQ(gDialogFlag, 0);
        if (c.enterDocs)
            Activate(QStringLiteral("docs"));
        if (c.item) {
            Select(QString::fromUtf8(c.item));
            Click("超级按钮8");
        } else {
            Click("超级按钮7");
        }
        EXPECT_FALSE(window->isVisible());
        // Inside docs, selecting a.txt yields docs\a.txt. At the root, the same name yields a.txt,
        // and a folder yields its bare name.
        EXPECT_EQ(gDialogText, QString::fromUtf8(c.result));
        EXPECT_EQ(gDialogFlag, 0);
    }
    // Esc hands back nothing; "选择文件" with nothing selected does nothing.
    Open(1);
    // gDialogText is cleared first so the test can see that neither the empty click nor Esc puts
    // anything there.
    gDialogText.clear();
    Click("超级按钮8");
    // With nothing selected, 超级按钮8 leaves the window open.
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(gDialogText, QString());
}

// After registration, running the entry by its name opens the window modally with the three fixed
// rows. The handler rejects it, so nothing is saved.
TEST_F(PublishTest, TheRegistryOpensTheWindowByName)
{
    RegisterPublishDirectoryWindows();
    ScriptedAnswers answers;
    answers.HandleModal([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("VirtualPublishDirectoryWindow"));
        EXPECT_EQ(dialog.findChild<QListWidget*>(QStringLiteral("超级列表框1"))->count(), 3);
        return int(QDialog::Rejected);
    });
    RunNamedEntry(QStringLiteral("VirtualPublishDirectoryWindow"));
}

TEST_F(PublishTest, AWorkingCopyThatCannotBeWrittenSaysSo)
{
    // A folder where the working copy belongs: it is no directory file, and no file
    // can replace it.
    ASSERT_TRUE(QDir().mkpath(WorkingSchemaPath()));
    Open();
    EXPECT_EQ(Shown(), kFixed);
    ScriptedAnswers answers;
    CreateFolder(answers, QStringLiteral("docs"));
    Click("超级按钮7");
    // The failure is reported with a box titled message, and the window closes anyway.
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("保存失败")});
    EXPECT_EQ(answers.asked.last().title, QStringLiteral("message"));
    EXPECT_FALSE(window->isVisible());
    // Removes the directory so the path is free again.
    QDir().rmdir(WorkingSchemaPath());
}

// The four-character captions of the narrow buttons stay on one line inside the
// button's card: white caption pixels lie in one band above the card's lower edge.
TEST_F(PublishTest, NarrowButtonCaptionsKeepToOneLine)
{
    // Open(1) opens picker mode, so 超级按钮8 is shown and can be measured with the rest.
    Open(1);
    for (const char* name : {"超级按钮13", "超级按钮5", "超级按钮6", "超级按钮8"}) {
        auto* button = Child<QAbstractButton>(name);
        // The sampling window below depends on this width: at 54 pixels it spans columns 14 to 39.
        ASSERT_EQ(button->width(), 54) << name;
        // Each pixel's colour is read after converting to ARGB32.
        const QImage face = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int top = -1, bottom = -1, left = face.width(), right = -1;
        // Below the emblem, away from the card's rounded corners.
        for (int y = face.height() * 11 / 20; y < face.height() - 5; ++y)
            for (int x = 14; x < face.width() - 14; ++x) {
                const QColor c = face.pixelColor(x, y);
                if (c.alpha() == 255 && c.red() > 235 && c.green() > 235 && c.blue() > 235) {
                    // The first matching row sets top. bottom, left and right widen with every
                    // opaque near-white pixel found.
                    top = top < 0 ? y : top;
                    bottom = y;
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        ASSERT_GE(top, 0) << name;
        // A band no taller than 13 pixels means one line of text. Ending at least 8 pixels above
        // the bottom edge keeps the text on the card, and a width of at least 12 pixels shows a
        // caption is there at all.
        EXPECT_LE(bottom - top, 13) << name << ": one line";
        EXPECT_LE(bottom, face.height() - 8) << name << ": inside the card";
        EXPECT_GE(right - left, 12) << name;
    }
}

// Additions are refused once they would exceed the limit on entries per folder or on the whole
// directory. After each attempt the model still lies within those limits.
TEST_F(PublishTest, NothingIsAddedBeyondTheEntryBounds)
{
    Make(QStringLiteral("pack/a.txt"));
    Make(QStringLiteral("pack/b.txt"));
    const QString single = Make(QStringLiteral("one.txt"));
    Open();
    // The root one short of full, the whole directory three short of full.
    const auto fill = [](qsizetype root, qsizetype all) {
        gPublishEntries.clear();
        for (qsizetype i = 0; i < all; ++i) {
            const QString folder = i < root ? QString() : QStringLiteral("d%1\\").arg(i / 1000);
            gPublishEntries.append(PublishEntry{folder + QStringLiteral("f%1\\").arg(i), 0, QStringLiteral("/x"), 0});
        }
    };
    struct Case {
        qsizetype root, all;
        const char* what; // "folder": 创建目录, "file": one file, "scan": a folder of two files
        bool added;
    } const cases[] = {
        {kMaxPublishEntriesPerFolder - 1, kMaxPublishEntriesPerFolder - 1, "folder", true},
        {kMaxPublishEntriesPerFolder, kMaxPublishEntriesPerFolder, "folder", false},
        {kMaxPublishEntriesPerFolder, kMaxPublishEntriesPerFolder, "file", false},
        {10, kMaxPublishEntries - 3, "scan", true},
        {10, kMaxPublishEntries - 2, "scan", false},
        {10, kMaxPublishEntries, "file", false},
    };
    for (const Case& c : cases) {
        fill(c.root, c.all);
        // The model was refilled directly, so the view is rebuilt before adding.
        window->RefreshDirectoryView();
        ScriptedAnswers answers;
        const QString what = QString::fromUtf8(c.what);
        if (what == QStringLiteral("folder"))
            CreateFolder(answers, QStringLiteral("new"));
        else
            AddFromDisk(answers, what == QStringLiteral("scan") ? disk.filePath(QStringLiteral("pack")) : single,
                        what == QStringLiteral("scan"));
        // The scan adds the folder entry plus its two files. The other cases add one entry.
        const qsizetype added = what == QStringLiteral("scan") ? 3 : 1;
        EXPECT_EQ(gPublishEntries.size(), c.all + (c.added ? added : 0)) << c.what << " " << c.all;
        EXPECT_EQ(answers.messages(), c.added ? QStringList() : QStringList{kTooManyEntriesMessage}) << c.what;
        EXPECT_TRUE(WithinEntryBounds(gPublishEntries));
    }
}
