/*
 * Tests FilePickerDialog and OpenProjectDialog. The filter each uses depends on which designer or
 * dialog windows currently exist, found by object name. Loaded makes such a window, and it counts
 * only while its unique_ptr holds it. A picker is pointed at a folder through its FolderBox; its
 * FileBox lists the matching files, and accepting writes the chosen path into gDialogText. For
 * projects, a preview of the clicked file is drawn into the label 画板1.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QTest>
#include <memory>

#include "answers.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "shell/pickers.h"
#include "shell/state.h"
#include "startsupport.h"
#include "underscores.h"

namespace {

class PickerTest : public ShellTest {
protected:
    // A window that counts as loaded while it lives.
    static std::unique_ptr<QWidget> Loaded(const QString& name)
    {
        auto window = std::make_unique<QWidget>();
        window->setObjectName(name);
        return window;
    }
    static void ClickFile(FileBox* files, const QString& name)
    {
        // Exactly one row may carry the name. The click goes to its centre after a forced layout,
        // so the box selects it.
        const auto found = files->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        files->doItemsLayout();
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found[0]).center());
    }
    static void Press(QWidget& window, const char* label)
    {
        // (19, 19) falls inside the labelled widget, which acts on a press there.
        QTest::mouseClick(window.findChild<QWidget*>(QString::fromUtf8(label)), Qt::LeftButton, {}, QPoint(19, 19));
    }
};

} // namespace

TEST_F(PickerTest, FiltersFollowTheLoadedWindows)
{
    const QString media = QStringLiteral("*.wmv;*.mp3;*.mpg;*.wma;*.wav;*.mid;*.avi;*.mpeg");
    // Precedence, as the sequence shows: PaperDesignerWindow over VirtualPublishDirectoryWindow
    // over ECardDesignerWindow. With none of them loaded, the picker lists media files.
    EXPECT_EQ(FilePickerFilter(), media);
    EXPECT_EQ(ProjectPickerAlgorithm(), 0);
    auto ecard = Loaded(QStringLiteral("ECardDesignerWindow"));
    EXPECT_EQ(FilePickerFilter(), QStringLiteral("*.jpg;*.gif;*.bmp"));
    auto publish = Loaded(QStringLiteral("VirtualPublishDirectoryWindow"));
    EXPECT_EQ(FilePickerFilter(), QStringLiteral("*.vtjg"));
    auto paper = Loaded(QStringLiteral("PaperDesignerWindow"));
    EXPECT_EQ(FilePickerFilter(), QStringLiteral("*.mdb"));
    paper.reset();
    publish.reset();
    // Once paper and publish are gone, the e-card filter applies again.
    EXPECT_EQ(FilePickerFilter(), QStringLiteral("*.jpg;*.gif;*.bmp"));

    {
        // With NewPaperCardDialog loaded, the picker lists *.vtb, uses algorithm 1 and hides 标签1.
        // With NewECardDialog loaded, it lists *.vte, uses algorithm 2 and shows 标签1.
        auto newPaper = Loaded(QStringLiteral("NewPaperCardDialog"));
        OpenProjectDialog picker;
        EXPECT_EQ(picker.Files()->Filter(), QStringLiteral("*.vtb"));
        EXPECT_EQ(ProjectPickerAlgorithm(), 1);
        EXPECT_TRUE(picker.findChild<QLabel*>(QStringLiteral("标签1"))->isHidden());
    }
    {
        auto newECard = Loaded(QStringLiteral("NewECardDialog"));
        OpenProjectDialog picker;
        EXPECT_EQ(picker.Files()->Filter(), QStringLiteral("*.vte"));
        EXPECT_EQ(ProjectPickerAlgorithm(), 2);
        EXPECT_FALSE(picker.findChild<QLabel*>(QStringLiteral("标签1"))->isHidden());
    }
}

TEST_F(PickerTest, PicksAFileOfTheFolderOrNothing)
{
    // Under the e-card filter, c.png and the file in sub are left out. The rest sort without
    // regard to case, so Logo.JPG comes last.
    for (const char* name : {"Logo.JPG", "b.gif", "c.png", "d.bmp", "sub/e.jpg"})
        Touch(scratch.filePath(QString::fromUtf8(name)));
    auto ecard = Loaded(QStringLiteral("ECardDesignerWindow"));
    FilePickerDialog picker;
    picker.show();
    picker.Folders()->SetFolder(scratch.path());
    auto files = [&] {
        QStringList names;
        for (int i = 0; i < picker.Files()->count(); ++i)
            names << picker.Files()->item(i)->text();
        return names;
    };
    EXPECT_EQ(files(), (QStringList{QStringLiteral("b.gif"), QStringLiteral("d.bmp"), QStringLiteral("Logo.JPG")}));

    // A marker value: accepting with no file chosen must leave it untouched.
    gDialogText = QStringLiteral("unchanged");
    Press(picker, "透明标签2"); // accept with nothing selected: nothing happens
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(gDialogText, QStringLiteral("unchanged"));

    // Opening the sub-folder from the folder box lists its files.
    auto* folders = picker.Folders();
    // Matched on the ending, because a folder row's text is not the bare name (its rows start with
    // a space, as NamesShowTheirUnderscores looks them up).
    const auto sub = folders->findItems(QStringLiteral("sub"), Qt::MatchEndsWith);
    ASSERT_EQ(sub.size(), 1);
    folders->doItemsLayout();
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(sub[0]).center());
    // Return opens the selected folder, and the file box follows it.
    QTest::keyClick(folders, Qt::Key_Return);
    EXPECT_EQ(picker.Files()->Folder(), scratch.filePath(QStringLiteral("sub")));
    EXPECT_EQ(files(), QStringList{QStringLiteral("e.jpg")});
    ClickFile(picker.Files(), QStringLiteral("e.jpg"));
    Press(picker, "透明标签2");
    EXPECT_FALSE(picker.isVisible());
    // The accepted path is the full path of the file in the opened subfolder.
    EXPECT_EQ(gDialogText, scratch.filePath(QStringLiteral("sub/e.jpg")));
}

// 打开项目 lists names as they are: "ecard_a.vte" does not read "ecard a.vte", in the
// file box nor in the folder box.
TEST_F(PickerTest, NamesShowTheirUnderscores)
{
    // Both name pairs differ only in '_' against ' '. The check is made under a fixed program
    // font, once in each box.
    const ScopedApplicationFont programFont(SongFont(9));
    for (const char* name : {"ecard_a.vte", "ecard a.vte", "ecard_a/x.vte", "ecard a/x.vte"})
        Touch(scratch.filePath(QString::fromUtf8(name)));
    OpenProjectDialog picker;
    picker.show();
    picker.Folders()->SetFolder(scratch.path());
    const auto row = [](QListWidget* box, const QString& name) {
        const auto found = box->findItems(name, Qt::MatchEndsWith);
        return found.size() == 1 ? box->indexFromItem(found[0]) : QModelIndex();
    };
    FileBox* files = picker.Files();
    ExpectUnderscoreShown(*files, row(files, QStringLiteral("ecard_a.vte")), row(files, QStringLiteral("ecard a.vte")),
                          "file box");
    FolderBox* folders = picker.Folders();
    ExpectUnderscoreShown(*folders, row(folders, QStringLiteral(" ecard_a")), row(folders, QStringLiteral(" ecard a")),
                          "folder box");
}

TEST_F(PickerTest, CancelReturnsEmptyText)
{
    FilePickerDialog picker;
    picker.show();
    gDialogText = QStringLiteral("old");
    // 透明标签1 cancels: the picker closes and gDialogText is cleared, even though it held "old".
    Press(picker, "透明标签1");
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(gDialogText.isEmpty());
}

TEST_F(PickerTest, QuickJumpGoesToDesktopAndDocuments)
{
    FilePickerDialog picker;
    picker.show();
    // The quick-jump menu holds two actions. 透明标签3 pops it up, and triggering the second moves
    // both boxes to the cleaned Documents path.
    auto* menu = picker.findChild<QMenu*>(QStringLiteral("快速跳转"));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("桌面"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("我的文档"));
    Press(picker, "透明标签3");
    EXPECT_TRUE(menu->isVisible());
    menu->actions()[1]->trigger();
    menu->hide();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(picker.Folders()->Folder(), QDir::cleanPath(documents));
    EXPECT_EQ(picker.Files()->Folder(), picker.Folders()->Folder());
}

TEST_F(PickerTest, DatabaseFileInThePaperDesignerGoesOnToTheTableChooser)
{
    // The extension is upper case; the *.mdb filter of the paper designer still lists the file.
    Touch(scratch.filePath(QStringLiteral("nwind.MDB")));
    auto paper = Loaded(QStringLiteral("PaperDesignerWindow"));
    QString pathSeenByChooser;
    Provide(QStringLiteral("TableChooserDialog"), [&] { pathSeenByChooser = gDialogText; });
    FilePickerDialog picker;
    picker.show();
    picker.Folders()->SetFolder(scratch.path());
    ClickFile(picker.Files(), QStringLiteral("nwind.MDB"));
    // Accepting a database opens TableChooserDialog, which sees the file's path in gDialogText.
    Press(picker, "透明标签2");
    EXPECT_EQ(opened, QStringList{QStringLiteral("TableChooserDialog")});
    EXPECT_EQ(pathSeenByChooser, scratch.filePath(QStringLiteral("nwind.MDB")));
}

TEST_F(PickerTest, ProjectPreviewIsDecipheredInMemoryAndDamageShowsNothing)
{
    const QString sample = ProgramDir() + QStringLiteral("/sample/vtb/商务经典/蓝色商务.vtb");
    QFile::copy(sample, scratch.filePath(QStringLiteral("good.vtb")));
    QByteArray bytes = ReadWholeFile(sample);
    // Cutting 7 bytes off the end leaves a project that no longer reads. Along with the plain-text
    // file, it must leave the board empty.
    bytes.truncate(bytes.size() - 7);
    ASSERT_TRUE(WriteFileAtomically(scratch.filePath(QStringLiteral("cut.vtb")), bytes));
    ASSERT_TRUE(WriteFileAtomically(scratch.filePath(QStringLiteral("text.vtb")), "not a project"));

    auto newPaper = Loaded(QStringLiteral("NewPaperCardDialog"));
    OpenProjectDialog picker;
    picker.show();
    picker.Folders()->SetFolder(scratch.path());
    const QStringList before = QDir(scratch.path()).entryList(QDir::Files);
    auto* board = picker.findChild<QLabel*>(QStringLiteral("画板1"));
    ClickFile(picker.Files(), QStringLiteral("good.vtb"));
    EXPECT_FALSE(board->pixmap().isNull());
    for (const QString& name : {QStringLiteral("cut.vtb"), QStringLiteral("text.vtb")}) {
        ClickFile(picker.Files(), name);
        EXPECT_TRUE(board->pixmap().isNull()) << name.toStdString();
    }
    // The folder's file list is unchanged, so the preview was read without writing any file beside
    // the projects.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files), before); // nothing deciphered lands on disk

    // A new drive or folder clears the preview.
    ClickFile(picker.Files(), QStringLiteral("good.vtb"));
    // Changing the folder clears a preview that was already shown.
    picker.Folders()->SetFolder(QDir::rootPath());
    EXPECT_TRUE(board->pixmap().isNull());
}

TEST_F(PickerTest, AHugePreviewIsDecodedAtTheSizeOfTheBoard)
{
    // The preview declares 5600 x 5600 pixels (125 MB whole); the picture readers may
    // make nothing beyond 16 MB.
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("hostile/vtb_big_preview.vtb")),
                            scratch.filePath(QStringLiteral("big.vtb"))));
    // Reader allocations are capped at 16 for this test. The preview must still appear, as a
    // square with the board's smaller side.
    const ScopedPictureAllocationLimit limit(16);
    auto newPaper = Loaded(QStringLiteral("NewPaperCardDialog"));
    OpenProjectDialog picker;
    picker.show();
    picker.Folders()->SetFolder(scratch.path());
    auto* board = picker.findChild<QLabel*>(QStringLiteral("画板1"));
    ClickFile(picker.Files(), QStringLiteral("big.vtb"));
    ASSERT_FALSE(board->pixmap().isNull());
    EXPECT_EQ(board->pixmap().size(), QSize(1, 1) * std::min(board->width(), board->height()));
}
