/*
 * Tests the ExportECard entry. It asks for a card name and an output folder, then writes name.vte
 * through the project writer. It copies each listed file to its relative path below that folder,
 * writes name.vtjg with the new locations, and shows one report. ScriptedAnswers supplies the
 * name, the folder and the overwrite answers. FileWorkWatch shows which thread touches each file
 * and what the progress bar showed at that moment. OutputPathParts and ExportPublishedFiles are
 * also tested directly, for path confinement and for copying only regular files.
 */
#include "publishfixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <sys/stat.h>

#include "../designer/ecardfixture.h"
#include "ecard/runtime/ecardfile.h"
#include "ecard/runtime/publishexport.h"
#include "ecard/runtime/state.h"
#include "fileworkwatch.h"
#include "platform/textcodec.h"
#include "shell/namedentries.h"
#include "shell/prompt.h"

namespace {

// Answers the overwrite question with the button of that caption, noting the question.
ModalResponder AnswerPrompt(const char* caption, QStringList* asked)
{
    // The question text is recorded from gPromptMessage before the answer is clicked. If no
    // enabled button has the caption, the dialog's result is returned as it stands.
    return [caption, asked](QDialog& dialog) {
        asked->append(gPromptMessage);
        for (auto* b : dialog.findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(caption) && b->isEnabled())
                b->click();
        return dialog.result();
    };
}

} // namespace

class PublishExportTest : public PublishTest {
protected:
    void SetUp() override
    {
        PublishTest::SetUp();
        // The publish windows and the real designer are registered. The blank card gets a known
        // title, so the written .vte can be recognised by it.
        RegisterPublishDirectoryWindows();
        // The card written as name.vte: a blank one in the real designer, retitled.
        RegisterECardDesigner();
        designer = MakeBlankDesigner();
        designer->Surface()->SetTitle(QStringLiteral("输出的名片"));
    }
    void TearDown() override
    {
        // The designer is released before the fixture's own teardown runs.
        designer.reset();
        PublishTest::TearDown();
    }
    std::unique_ptr<ECardDesignerWindow> designer;
    QString Out(const QString& relative) const { return disk.filePath(QStringLiteral("out/") + relative); }
};

TEST_F(PublishExportTest, WritesTheCardTheListedFilesAndADirectoryFileOfTheOutputs)
{
    const QString a = Make(QStringLiteral("src/a.txt"), "alpha");
    const QString b = Make(QStringLiteral("src/pics/b.png"), "beta");
    // A symbolic link to a.txt is made. The expected output shows that the export refuses it.
    ASSERT_TRUE(QFile::link(a, disk.filePath(QStringLiteral("src/link.txt"))));
    QDir().mkpath(Out(QString()));
    AddFixedEntries();
    // Beside good entries, this list holds a link, a path that climbs out with "..", and a source
    // that does not exist. None of the three may be written.
    gPublishEntries.append(
        PublishEntryList{{QStringLiteral("docs\\"), 0, ProgramDir(), 1},
                         {QStringLiteral("docs\\a.txt\\"), 1, a, 0},
                         {QStringLiteral("pics\\"), 0, disk.filePath(QStringLiteral("src/pics/")), 1},
                         {QStringLiteral("pics\\b.png"), 0, b, 0},
                         {QStringLiteral("link.txt\\"), 0, disk.filePath(QStringLiteral("src/link.txt")), 0},
                         {QStringLiteral("..\\evil.txt\\"), 0, a, 0},
                         {QStringLiteral("gone.txt\\"), 0, disk.filePath(QStringLiteral("src/gone.txt")), 0}});
    // The list is marked as changed and saved to the working file. The export reads the list back
    // from that file.
    gPublishDirChanged = 1;
    ASSERT_TRUE(SaveWorkingSchema());

    ScriptedAnswers answers;
    // The first answer is the card name, and the second is the output folder.
    answers.Answer(true, QStringLiteral("名片"));
    answers.Answer(true, Out(QString()));
    RunNamedEntry(QStringLiteral("ExportECard"));

    // The card's project file, as the project writer makes it.
    const std::optional<ECardSnapshot> card = ReadECardProjectFile(ReadWholeFile(Out(QStringLiteral("名片.vte"))));
    ASSERT_TRUE(card.has_value());
    EXPECT_TRUE(card->window.texts.contains(QStringLiteral("输出的名片")));
    EXPECT_EQ(ReadWholeFile(Out(QStringLiteral("docs/a.txt"))), QByteArray("alpha"));
    EXPECT_EQ(ReadWholeFile(Out(QStringLiteral("pics/b.png"))), QByteArray("beta"));
    // Neither the link nor the "..\\" path produced any file, not even outside the output folder.
    EXPECT_FALSE(QFileInfo::exists(Out(QStringLiteral("link.txt"))));
    EXPECT_FALSE(QFileInfo::exists(disk.filePath(QStringLiteral("evil.txt"))));
    // The directory file lists where each file now lies.
    const auto listed = ReadDirectorySchema(ReadWholeFile(Out(QStringLiteral("名片.vtjg"))), ProgramDir());
    ASSERT_TRUE(listed.has_value());
    QStringList found;
    for (const PublishEntry& e : *listed)
        found << e.relativePath + QLatin1Char('=') + (e.isDirectory == 1 ? QString() : e.fullPath);
    // Only entries that were written are listed: the fixed ones as their own names, the folders,
    // and each copied file at its new place under out/. The link, the escaping path and the
    // missing file are left out.
    EXPECT_EQ(found, (QStringList{QStringLiteral("Autorun.exe=Autorun.exe"), QStringLiteral("Autorun.inf=Autorun.inf"),
                                  QStringLiteral("Autorun.vtepro=Autorun.vtepro"), QStringLiteral("docs\\="),
                                  QStringLiteral("docs\\a.txt\\=") + Out(QStringLiteral("docs/a.txt")),
                                  QStringLiteral("pics\\="),
                                  QStringLiteral("pics\\b.png=") + Out(QStringLiteral("pics/b.png"))}));
    // One report: what was written and what failed.
    ASSERT_EQ(answers.messages().size(), 1);
    const QString report = answers.messages().first();
    // The one report names the written files, the directory file, the heading for failures, and
    // each entry that failed.
    for (const char* part :
         {"名片.vte", "docs\\a.txt", "pics\\b.png", "名片.vtjg", "输出失败", "link.txt", "..\\evil.txt\\", "gone.txt"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(part))) << part << " in " << report.toStdString();
}

TEST_F(PublishExportTest, ExistingFilesAskAndAllAnswersTheRest)
{
    const QString a = Make(QStringLiteral("src/a.txt"), "new a");
    const QString c = Make(QStringLiteral("src/c.txt"), "new c");
    gPublishEntries = {{QStringLiteral("a.txt\\"), 0, a, 0}, {QStringLiteral("c.txt\\"), 0, c, 0}};
    gPublishDirChanged = 1;
    ASSERT_TRUE(SaveWorkingSchema());
    QDir().mkpath(Out(QString()));
    // The card and both files already exist with the content "old", so the export finds each of
    // them.
    for (const char* name : {"n.vte", "a.txt", "c.txt"})
        WriteFileAtomically(Out(QString::fromUtf8(name)), "old");

    QStringList prompts;
    {
        ScriptedAnswers answers;
        answers.Answer(true, QStringLiteral("n"));
        answers.Answer(true, Out(QString()));
        // The responders are used in order. The first answers "否" for n.vte, and the second
        // answers "全是" for a.txt, which then also covers c.txt.
        answers.HandleModal(AnswerPrompt("否", &prompts));   // n.vte kept
        answers.HandleModal(AnswerPrompt("全是", &prompts)); // a.txt and all after it
        RunNamedEntry(QStringLiteral("ExportECard"));
    }
    // Only two questions are asked: c.txt is covered by "全是", and n.vtjg did not exist before.
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_EQ(prompts[0], QStringLiteral("发现相同文件:\r\n") + Out(QStringLiteral("n.vte")) +
                              QStringLiteral("\r\n是否要进行覆盖?"));
    EXPECT_EQ(ReadWholeFile(Out(QStringLiteral("n.vte"))), QByteArray("old"));
    EXPECT_EQ(ReadWholeFile(Out(QStringLiteral("a.txt"))), QByteArray("new a"));
    EXPECT_EQ(ReadWholeFile(Out(QStringLiteral("c.txt"))), QByteArray("new c"));
    EXPECT_TRUE(QFileInfo::exists(Out(QStringLiteral("n.vtjg"))));
}

// The questions are asked first; then the card, the listed files and the directory
// file are written beside the window, its input held, a progress window counting
// them as they are written. The report is the one it always was.
TEST_F(PublishExportTest, FilesAreWrittenBesideTheWindowBehindAProgressWindow)
{
    // Three files, plus the card and the directory file, make five outputs for the progress bar.
    gPublishEntries = {{QStringLiteral("a.txt\\"), 0, Make(QStringLiteral("src/a.txt"), "alpha"), 0},
                       {QStringLiteral("b.txt\\"), 0, Make(QStringLiteral("src/b.txt"), "beta"), 0},
                       {QStringLiteral("c.txt\\"), 0, Make(QStringLiteral("src/c.txt"), "gamma"), 0}};
    gPublishDirChanged = 1;
    ASSERT_TRUE(SaveWorkingSchema());
    QDir().mkpath(Out(QString()));

    // Each file read or written beside the window, with the bar as it stood then.
    QStringList seen;
    // For each file read or written, this records its name and the bar as value/maximum, or "none"
    // while no progress window is visible.
    const FileWorkWatch watch([&seen](const QString& path) {
        QString bar = QStringLiteral("none");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("输出进度") && w->isVisible())
                if (auto* b = w->findChild<QProgressBar*>(QStringLiteral("进度条1")))
                    bar = QStringLiteral("%1/%2").arg(b->value()).arg(b->maximum());
        seen << QFileInfo(path).fileName() + QLatin1Char('@') + bar;
    });
    ScriptedAnswers answers;
    answers.Answer(true, QStringLiteral("n"));
    answers.Answer(true, Out(QString()));
    RunNamedEntry(QStringLiteral("ExportECard"));

    // The working file is read before the progress window appears. Each output is written while
    // the bar shows how many came before it: the card at 0/5, then the three files, then n.vtjg at
    // 4/5.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("temp.vtjg@none"), QStringLiteral("n.vte@0/5"),
                                 QStringLiteral("a.txt@1/5"), QStringLiteral("b.txt@2/5"),
                                 QStringLiteral("c.txt@3/5"), QStringLiteral("n.vtjg@4/5")}));
    // None of the six file accesses ran on the window thread, and all six ran while the window's
    // input was held.
    EXPECT_EQ(watch.OnWindowThread(), QStringList());
    EXPECT_EQ(watch.BesideHeld().size(), 6);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the input is let go of";
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QStringLiteral("输出进度") && w->isVisible());
    EXPECT_EQ(ReadWholeFile(Out(QStringLiteral("c.txt"))), QByteArray("gamma"));
    // The report starts with the folder in native separators, then lists each written file in the
    // order it was written.
    EXPECT_EQ(answers.messages(),
              QStringList{QStringLiteral("已输出到") + QDir::toNativeSeparators(Out(QString())) +
                          QStringLiteral(":\r\nn.vte\r\na.txt\r\nb.txt\r\nc.txt\r\nn.vtjg")});
}

TEST_F(PublishExportTest, NamesAreCheckedAndCancelWritesNothing)
{
    QDir().mkpath(Out(QString()));
    ScriptedAnswers answers;
    // An empty name, a slash and a tab are each refused, each with its own message. The last
    // answer cancels the name prompt, so nothing is written.
    answers.Answer(true, QString());
    answers.Answer(true, QStringLiteral("a/b"));
    answers.Answer(true, QStringLiteral("x\ty"));
    answers.Answer(false);
    RunNamedEntry(QStringLiteral("ExportECard"));
    EXPECT_EQ(answers.messages(),
              (QStringList{QStringLiteral("文件名不能为空"), QStringLiteral("文件名不能包含 / \\ 或 .."),
                           QStringLiteral("文件名不能包含 / \\ 或 ..")}));
    // The second run is given a good name but then cancels the folder picker, so the output folder
    // stays empty.
    answers.Answer(true, QStringLiteral("n"));
    answers.Answer(false); // no folder
    RunNamedEntry(QStringLiteral("ExportECard"));
    EXPECT_TRUE(QDir(Out(QString())).isEmpty());
}

TEST_F(PublishExportTest, OutputPathsStayBelowTheFolder)
{
    struct Case {
        const char* path;
        QStringList parts;
    } const cases[] = {{"docs\\a.txt\\", {QStringLiteral("docs"), QStringLiteral("a.txt")}},
                       {"a", {QStringLiteral("a")}},
                       {"..\\a", {}},
                       {".\\a", {}},
                       {"a\\\\b", {}},
                       {"\\a", {}},
                       {"", {}},
                       {"a/../../b", {}},
                       {"C:\\a", {}},
                       {"a\r\nb", {}}};
    // A relative path splits at backslashes, and one trailing backslash is dropped. A path that is
    // empty, starts with a backslash, has an empty, "." or ".." part, uses a drive prefix,
    // contains a forward slash or a line break yields an empty list.
    for (const Case& c : cases)
        EXPECT_EQ(OutputPathParts(QString::fromUtf8(c.path)), c.parts) << c.path;

    // A link inside the output folder is never written through.
    const QString a = Make(QStringLiteral("src/a.txt"), "alpha");
    QDir().mkpath(Out(QString()));
    const QString elsewhere = MakeFolder(QStringLiteral("elsewhere"));
    // out/docs is a link to another folder, so writing docs\a.txt would land outside the output
    // folder.
    ASSERT_TRUE(QFile::link(elsewhere, Out(QStringLiteral("docs"))));
    const ExportReport report = ExportPublishedFiles(PublishEntryList{{QStringLiteral("docs\\a.txt\\"), 0, a, 0}},
                                                     Out(QString()), [](const QString&) { return true; });
    EXPECT_TRUE(report.written.isEmpty());
    // The write through the link counts as one failure, and nothing reaches the linked folder.
    EXPECT_EQ(report.failed.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/a.txt")));
}

TEST_F(PublishExportTest, FilesAreCopiedWhateverTheirSizeButOnlyRegularOnes)
{
    // Larger than any file the program reads whole: streamed, so it is copied.
    const QString big = disk.filePath(QStringLiteral("big.bin"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is written as "head" and then resized to kPictureFileLimit + 5 bytes. "tail"
        // goes at kPictureFileLimit + 1, so it ends exactly at the file's last byte.
        ASSERT_TRUE(file.write("head") == 4 && file.resize(kPictureFileLimit + 5) && file.seek(kPictureFileLimit + 1));
        ASSERT_EQ(file.write("tail"), 4);
    }
    // A named pipe and a link to /dev/zero are sources that are not regular files, and each must
    // fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(disk.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), disk.filePath(QStringLiteral("zero.bin"))));
    QDir().mkpath(Out(QString()));
    const ExportReport report = ExportPublishedFiles(
        PublishEntryList{{QStringLiteral("big.bin\\"), 0, big, 0},
                         {QStringLiteral("pipe\\"), 0, disk.filePath(QStringLiteral("pipe")), 0},
                         {QStringLiteral("zero.bin\\"), 0, disk.filePath(QStringLiteral("zero.bin")), 0}},
        Out(QString()), [](const QString&) { return true; });
    EXPECT_EQ(report.written, QStringList{QStringLiteral("big.bin")});
    ASSERT_EQ(report.failed.size(), 2);
    // The failures follow the list order, and each starts with the entry's name followed by " (".
    EXPECT_TRUE(report.failed[0].startsWith(QStringLiteral("pipe (")));
    EXPECT_TRUE(report.failed[1].startsWith(QStringLiteral("zero.bin (")));
    QFile copy(Out(QStringLiteral("big.bin")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy has the full size, with the head and the tail in place, so the whole file was
    // copied and not cut at the picture limit.
    EXPECT_EQ(copy.size(), kPictureFileLimit + 5);
    EXPECT_EQ(copy.read(4), QByteArray("head"));
    ASSERT_TRUE(copy.seek(kPictureFileLimit + 1));
    EXPECT_EQ(copy.read(4), QByteArray("tail"));
    copy.close();
    // The large copy is removed once the checks are done.
    QFile::remove(Out(QStringLiteral("big.bin")));
    EXPECT_FALSE(QFileInfo::exists(Out(QStringLiteral("pipe"))));
    EXPECT_FALSE(QFileInfo::exists(Out(QStringLiteral("zero.bin"))));
}
