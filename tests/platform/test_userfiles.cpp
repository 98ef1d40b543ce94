/*
 * Tests how ReadUserFile, ReadWholeFile, CopyUserFile, SaveTarget and WriteFileAtomically treat
 * each kind of thing a user's path can name: regular files and links to them, pipes, devices,
 * folders, dangling and looping links, files larger than a limit and kernel files whose stated
 * size is 0. Each test builds its files in a fresh temporary folder held by the fixture, checks
 * the ReadRefusal and bytes returned, and then uses lstat to show that refused targets keep their
 * type. The last test forks a child held to small files, to show a failing save keeps the old file
 * and does not end the process.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"

namespace {

// Every helper makes its name inside dir_, a new temporary folder per test; the ASSERTs in the
// helpers only leave the helper, not the test.
class UserFiles : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_->filePath(name); }
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    void Link(const QString& target, const QString& name) const { ASSERT_TRUE(QFile::link(target, Path(name))); }
    void Fifo(const QString& name) const { ASSERT_EQ(::mkfifo(QFile::encodeName(Path(name)).constData(), 0600), 0); }
    // The file is made long by resize, not by writing bytes into it.
    void Sparse(const QString& name, qint64 size) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }
    // File type of what the name itself is (links not followed).
    mode_t TypeOf(const QString& name) const
    {
        struct stat info {};
        // lstat reports a link as S_IFLNK rather than its target; 0 stands for nothing there,
        // which equals no file type.
        return ::lstat(QFile::encodeName(Path(name)).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
    }
    QByteArray Contents(const QString& path) const
    {
        QFile file(path);
        // The marker keeps a failed open from matching an expected empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    std::unique_ptr<QTemporaryDir> dir_ = FreshTempDir();
};

} // namespace

TEST_F(UserFiles, OnlyRegularFilesWithinTheLimitAreRead)
{
    Write(QStringLiteral("card.vtb"), "card bytes");
    Link(QStringLiteral("card.vtb"), QStringLiteral("link.vtb"));
    Fifo(QStringLiteral("pipe"));
    Link(QStringLiteral("pipe"), QStringLiteral("pipe.vtb"));
    Link(QStringLiteral("/dev/zero"), QStringLiteral("zero.jpg"));
    Link(QStringLiteral("missing.vtb"), QStringLiteral("dangling.vtb"));
    // A link to itself: following it never reaches a file.
    Link(QStringLiteral("loop.vtb"), QStringLiteral("loop.vtb"));
    // 2 << 30 is 2 GiB.
    Sparse(QStringLiteral("sparse.vtb"), qint64(2) << 30);
    // One byte over the project limit, so the refusal comes from the size alone.
    Sparse(QStringLiteral("over.vtb"), kProjectFileLimit + 1);
    QDir(dir_->path()).mkdir(QStringLiteral("folder.vtb"));
    Write(QStringLiteral("empty.vtb"), {});

    struct Case {
        const char* name;
        qint64 limit;
        ReadRefusal refusal;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"card.vtb", kProjectFileLimit, ReadRefusal::None, "card bytes"},
        {"link.vtb", kProjectFileLimit, ReadRefusal::None, "card bytes"},
        {"card.vtb", 10, ReadRefusal::None, "card bytes"}, // exactly at the limit
        {"card.vtb", 9, ReadRefusal::TooLarge, {}},        // one byte over
        {"empty.vtb", 0, ReadRefusal::None, {}},
        {"pipe.vtb", kProjectFileLimit, ReadRefusal::NotRegular, {}},
        {"pipe", kProjectFileLimit, ReadRefusal::NotRegular, {}},
        {"zero.jpg", kPictureFileLimit, ReadRefusal::NotRegular, {}},
        {"folder.vtb", kProjectFileLimit, ReadRefusal::NotRegular, {}},
        {"sparse.vtb", kProjectFileLimit, ReadRefusal::TooLarge, {}},
        {"over.vtb", kProjectFileLimit, ReadRefusal::TooLarge, {}}, // refused from its size, unread
        {"dangling.vtb", kProjectFileLimit, ReadRefusal::Missing, {}},
        {"missing.vtb", kProjectFileLimit, ReadRefusal::Missing, {}},
        {"loop.vtb", kProjectFileLimit, ReadRefusal::Unreadable, {}},
    };
    for (const Case& c : cases) {
        // On every refusal the bytes come back empty, as the cases expect.
        const FileBytes read = ReadUserFile(Path(QString::fromLatin1(c.name)), c.limit);
        EXPECT_EQ(read.refusal, c.refusal) << c.name << " limit " << c.limit;
        EXPECT_EQ(read.bytes, c.bytes) << c.name;
        // IsRegularFileTarget follows links and ignores size: true for None and TooLarge, false
        // for pipes, devices, folders, missing and looping paths.
        EXPECT_EQ(IsRegularFileTarget(Path(QString::fromLatin1(c.name))),
                  c.refusal == ReadRefusal::None || c.refusal == ReadRefusal::TooLarge)
            << c.name;
    }
    // The whole-file read every caller uses refuses the same way.
    bool ok = true;
    // ReadWholeFile reports refusal through ok and returns empty bytes, here for the 2 GiB file.
    EXPECT_TRUE(ReadWholeFile(Path(QStringLiteral("sparse.vtb")), &ok).isEmpty());
    EXPECT_FALSE(ok);
    ReadWholeFile(Path(QStringLiteral("pipe.vtb")), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadWholeFile(Path(QStringLiteral("link.vtb")), &ok), QByteArray("card bytes"));
    EXPECT_TRUE(ok);
}

TEST_F(UserFiles, AFileThatDoesNotStartAsItsKindIsRefusedFromItsFirstBytes)
{
    // The expected first bytes of the kind: given to ReadUserFile, any file not starting with them
    // is refused as OtherKind.
    const QByteArray start("CDPX\x01", 5);
    Write(QStringLiteral("card.vtb"), start + "card bytes");
    Write(QStringLiteral("short.vtb"), start.left(3));
    Write(QStringLiteral("other.vtb"), "\x89PNG\r\n\x1a\n and more");
    Write(QStringLiteral("empty.vtb"), {});
    // 300 MB of zeros, within the project limit (else it would be TooLarge, as the size is checked
    // first), so only the start refuses it.
    Sparse(QStringLiteral("zeros.vtb"), qint64(300) << 20);

    const struct {
        const char* name;
        qint64 limit;
        ReadRefusal refusal;
    } cases[] = {
        {"card.vtb", kProjectFileLimit, ReadRefusal::None},
        {"card.vtb", 14, ReadRefusal::TooLarge}, // the size is looked at first
        {"short.vtb", kProjectFileLimit, ReadRefusal::OtherKind},
        {"other.vtb", kProjectFileLimit, ReadRefusal::OtherKind},
        {"empty.vtb", kProjectFileLimit, ReadRefusal::OtherKind},
        {"zeros.vtb", kProjectFileLimit, ReadRefusal::OtherKind},
        {"missing.vtb", kProjectFileLimit, ReadRefusal::Missing},
    };
    for (const auto& c : cases) {
        const FileBytes read = ReadUserFile(Path(QString::fromLatin1(c.name)), c.limit, start);
        EXPECT_EQ(read.refusal, c.refusal) << c.name;
        EXPECT_EQ(read.bytes, c.refusal == ReadRefusal::None ? start + "card bytes" : QByteArray()) << c.name;
    }
    // A file holding more than its size says is read on past its first bytes too.
    const FileBytes status = ReadUserFile(QStringLiteral("/proc/self/status"), kSettingsFileLimit, "Name:");
    ASSERT_EQ(status.refusal, ReadRefusal::None);
    EXPECT_TRUE(status.bytes.contains("\nPid:"));
    bool ok = true;
    // The same refusal through ReadWholeFile with an explicit limit and start.
    EXPECT_TRUE(ReadWholeFile(Path(QStringLiteral("zeros.vtb")), &ok, kProjectFileLimit, start).isEmpty());
    EXPECT_FALSE(ok);
}

TEST_F(UserFiles, AFileHoldingMoreThanItsSizeSaysIsReadOnToItsEndWithinTheLimit)
{
    // A kernel status file is a regular file of size 0 that holds a few hundred bytes.
    const QString status = QStringLiteral("/proc/self/status");
    // A procfs file reports size 0 but holds text, so the read goes on to its end instead of
    // stopping at the stated size.
    const FileBytes read = ReadUserFile(status, kSettingsFileLimit);
    ASSERT_EQ(read.refusal, ReadRefusal::None);
    EXPECT_TRUE(read.bytes.startsWith("Name:"));
    EXPECT_TRUE(read.bytes.contains("\nPid:"));
    // Limits of 0, 1 and 8 are all below what the file holds: the limit is held against the bytes
    // read, not the stated size.
    for (const qint64 limit : {qint64(0), qint64(1), qint64(8)})
        EXPECT_EQ(ReadUserFile(status, limit).refusal, ReadRefusal::TooLarge) << limit;
}

TEST_F(UserFiles, CopiesTakeRegularFilesOnlyAndKeepTheOldTargetOnRefusal)
{
    Write(QStringLiteral("card.vtb"), "card bytes");
    Link(QStringLiteral("card.vtb"), QStringLiteral("link.vtb"));
    Fifo(QStringLiteral("pipe"));
    Link(QStringLiteral("pipe"), QStringLiteral("pipe.vtb"));
    Link(QStringLiteral("/dev/zero"), QStringLiteral("zero.jpg"));
    QDir(dir_->path()).mkdir(QStringLiteral("folder.vtb"));
    Write(QStringLiteral("empty.vtb"), {});
    struct Case {
        const char* name;
        bool copied;
    } const cases[] = {{"card.vtb", true},  {"link.vtb", true},  {"empty.vtb", true},   {"pipe", false},
                       {"pipe.vtb", false}, {"zero.jpg", false}, {"folder.vtb", false}, {"missing.vtb", false}};
    for (const Case& c : cases) {
        // The target is rewritten each round, so a refused copy shows as "old target" still there.
        Write(QStringLiteral("target"), "old target");
        const QString source = Path(QString::fromLatin1(c.name));
        EXPECT_EQ(CopyUserFile(source, Path(QStringLiteral("target"))), c.copied) << c.name;
        // A copy through link.vtb must equal what the link reads as, the real file's bytes.
        EXPECT_EQ(Contents(Path(QStringLiteral("target"))), c.copied ? Contents(source) : QByteArray("old target"))
            << c.name;
    }
    // A target that is no regular file is never written.
    EXPECT_FALSE(CopyUserFile(Path(QStringLiteral("card.vtb")), Path(QStringLiteral("pipe"))));
    EXPECT_EQ(TypeOf(QStringLiteral("pipe")), mode_t(S_IFIFO));
}

TEST_F(UserFiles, APipeWithAWriterIsRefusedToo)
{
    // Someone writes into the pipe: it is still no file to read.
    Fifo(QStringLiteral("pipe"));
    // Opening a FIFO read-write and non-blocking returns at once and holds both ends, so the four
    // bytes wait in the pipe.
    const int fd = ::open(QFile::encodeName(Path(QStringLiteral("pipe"))).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "data", 4), 4);
    // Data waiting in the pipe does not make it a file to read.
    EXPECT_EQ(ReadUserFile(Path(QStringLiteral("pipe")), 100).refusal, ReadRefusal::NotRegular);
    ::close(fd);
}

TEST_F(UserFiles, SavesGoThroughLinksToRegularFilesOnly)
{
    Write(QStringLiteral("real.vtb"), "old card");
    Link(QStringLiteral("real.vtb"), QStringLiteral("link.vtb"));
    // SaveTarget resolves a link to the canonical path of the real file; a name that does not
    // exist yet comes back as given.
    EXPECT_EQ(SaveTarget(Path(QStringLiteral("link.vtb"))),
              QFileInfo(Path(QStringLiteral("real.vtb"))).canonicalFilePath());
    EXPECT_EQ(SaveTarget(Path(QStringLiteral("new.vtb"))), Path(QStringLiteral("new.vtb")));
    ASSERT_TRUE(WriteFileAtomically(Path(QStringLiteral("link.vtb")), "new card"));
    // The save replaced the real file's contents but left the link a link, still naming real.vtb.
    EXPECT_EQ(TypeOf(QStringLiteral("link.vtb")), mode_t(S_IFLNK));
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("link.vtb"))).symLinkTarget(), Path(QStringLiteral("real.vtb")));
    EXPECT_EQ(Contents(Path(QStringLiteral("real.vtb"))), QByteArray("new card"));

    // A link in a folder of its own naming a file elsewhere by a relative path.
    QDir(dir_->path()).mkdir(QStringLiteral("sub"));
    // The relative target is resolved against sub, the link's own folder.
    Link(QStringLiteral("../real.vtb"), QStringLiteral("sub/up.vtb"));
    ASSERT_TRUE(WriteFileAtomically(Path(QStringLiteral("sub/up.vtb")), "third card"));
    EXPECT_EQ(Contents(Path(QStringLiteral("real.vtb"))), QByteArray("third card"));
    EXPECT_EQ(TypeOf(QStringLiteral("sub/up.vtb")), mode_t(S_IFLNK));
    // Only the link is left in sub: no temporary or replacement file stays beside it.
    EXPECT_EQ(
        QDir(dir_->filePath(QStringLiteral("sub"))).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("up.vtb")});

    // Pipes, devices, folders and links to nothing stay what they are.
    Fifo(QStringLiteral("pipe"));
    Link(QStringLiteral("pipe"), QStringLiteral("pipe.vtb"));
    Link(QStringLiteral("nothing"), QStringLiteral("dangling.vtb"));
    QDir(dir_->path()).mkdir(QStringLiteral("folder.vtb"));
    struct Refused {
        const char* name;
        const char* inspect;
        mode_t type;
    };
    std::vector<Refused> refused = {
        {"pipe.vtb", "pipe", S_IFIFO},
        {"pipe", "pipe", S_IFIFO},
        {"dangling.vtb", "dangling.vtb", S_IFLNK},
        {"folder.vtb", "folder.vtb", S_IFDIR},
    };
    // A device node of our own (the null device's numbers), where the system lets
    // us make one: never the real /dev entries.
    if (::mknod(QFile::encodeName(Path(QStringLiteral("null"))).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        Link(QStringLiteral("null"), QStringLiteral("device.vtb"));
        refused.push_back({"device.vtb", "null", S_IFCHR});
        refused.push_back({"null", "null", S_IFCHR});
    }
    for (const Refused& r : refused) {
        // An empty SaveTarget is the refusal; the write then fails, and lstat shows each entry
        // kept its type.
        EXPECT_TRUE(SaveTarget(Path(QString::fromLatin1(r.name))).isEmpty()) << r.name;
        EXPECT_FALSE(WriteFileAtomically(Path(QString::fromLatin1(r.name)), "card")) << r.name;
        EXPECT_EQ(TypeOf(QString::fromLatin1(r.inspect)), r.type) << r.name;
    }
    // The failed save through the dangling link did not create the file it names.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("nothing"))));
}

TEST_F(UserFiles, ASaveBeyondTheFileSizeLimitFailsAndKeepsTheOldFile)
{
    const QString path = Path(QStringLiteral("card.vtb"));
    const QByteArray old(4000, 'o');
    ASSERT_TRUE(WriteFileAtomically(path, old));

    // A child process set up as the program sets itself up at start, then held to
    // files of at most 1000 bytes: the save must fail, not end the process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exceeding RLIMIT_FSIZE sends SIGXFSZ, whose default action ends the process; ignoring it
        // makes the write fail with an error instead.
        IgnoreFileSizeSignal();
        // Soft and hard limit of 1000 bytes, so the 3000-byte save below must fail.
        struct rlimit limit {
            1000, 1000
        };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        // _exit leaves the child without running the parent's test teardown; 0 means the save
        // reported failure, 1 that it claimed success.
        const bool wrote = WriteFileAtomically(path, QByteArray(3000, 'n'));
        ::_exit(wrote ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal would show the file size signal was not ignored.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save claimed success; 3: no limit could be set";
    EXPECT_EQ(Contents(path), old);
    // Hidden files are listed too, so no temporary file of the failed save may remain.
    EXPECT_EQ(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("card.vtb")});
}
