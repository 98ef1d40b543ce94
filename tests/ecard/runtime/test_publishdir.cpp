/*
 * Tests the directory file (.vtjg), which is GB-encoded INI text with a [数量] count section and
 * numbered [位置N] sections. BuildDirectorySchema and ReadDirectorySchema are checked for exact
 * bytes and round trips, for damaged or hostile input, and for entry and size limits.
 * LoadDirectorySchema is checked to leave the globals untouched when it fails. The path helpers
 * EntryName and EntryFolder, as well as IsNameFree and ResolveVirtualPath, are tested against
 * gPublishEntries and the working file.
 */
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "testsupport.h"

#include "ecard/runtime/publishdir.h"
#include "ecard/runtime/state.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/textcodec.h"

namespace {

PublishEntryList FiveEntries()
{
    PublishEntryList entries = {{QStringLiteral("Autorun.exe"), 0, QStringLiteral("Autorun.exe"), 0},
                                {QStringLiteral("Autorun.inf"), 0, QStringLiteral("Autorun.inf"), 0},
                                {QStringLiteral("Autorun.vtepro"), 0, QStringLiteral("Autorun.vtepro"), 0},
                                {QStringLiteral("docs\\"), 0, ProgramDir(), 1},
                                {QStringLiteral("docs\\a.txt\\"), 1, QStringLiteral("/home/u/工作/a.txt"), 0}};
    return entries;
}

QByteArray Lines(const QStringList& lines)
{
    // Each line ends in CRLF, the last one included, and the whole text is encoded as GB bytes.
    return ToGb(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace

class PublishModelTest : public StateTest {};

// In each section the keys come in the order 是否目录, 框架数值, 相对路径. 全路径 appears only for the one entry
// whose disk path is neither the program folder nor its own name.
TEST_F(PublishModelTest, TheFiveEntryExampleSavesAsThesLines)
{
    QStringList lines = {QStringLiteral("[数量]"), QStringLiteral("数量=5")};
    const char* fixed[] = {"Autorun.exe", "Autorun.inf", "Autorun.vtepro"};
    // This builds the three fixed sections [位置1] to [位置3] with identical flags.
    for (int i = 0; i < 3; ++i)
        lines << QStringLiteral("[位置%1]").arg(i + 1) << QStringLiteral("是否目录=0") << QStringLiteral("框架数值=0")
              << QStringLiteral("相对路径=") + QString::fromUtf8(fixed[i]);
    lines << QStringLiteral("[位置4]") << QStringLiteral("是否目录=1") << QStringLiteral("框架数值=0")
          << QStringLiteral("相对路径=docs\\");
    lines << QStringLiteral("[位置5]") << QStringLiteral("是否目录=0") << QStringLiteral("框架数值=1")
          << QStringLiteral("相对路径=docs\\a.txt\\") << QStringLiteral("全路径=/home/u/工作/a.txt");
    const auto bytes = BuildDirectorySchema(FiveEntries());
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, Lines(lines));

    // Written through the save to a file, the same bytes.
    const QTemporaryDir dir;
    // The saving path reads gPublishEntries, so it is filled before the save.
    gPublishEntries = FiveEntries();
    ASSERT_TRUE(SaveDirectorySchema(dir.filePath(QStringLiteral("x.vtjg"))));
    EXPECT_EQ(ReadWholeFile(dir.filePath(QStringLiteral("x.vtjg"))), Lines(lines));
    // Read back: the same entries.
    EXPECT_EQ(ReadDirectorySchema(*bytes, ProgramDir()), FiveEntries());
}

TEST_F(PublishModelTest, FixedEntriesAloneRoundTripWithoutDiskPaths)
{
    // Only the three fixed entries are added, so the count line reads 3.
    AddFixedEntries();
    const QByteArray bytes = *BuildDirectorySchema(gPublishEntries);
    EXPECT_TRUE(bytes.startsWith(ToGb(QStringLiteral("[数量]\r\n数量=3\r\n"))));
    EXPECT_FALSE(bytes.contains(ToGb(QStringLiteral("全路径"))));
    const auto read = ReadDirectorySchema(bytes, ProgramDir());
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 3);
    // With no 全路径 key, each entry reads back with its relative path as its disk path.
    for (const PublishEntry& e : *read)
        EXPECT_EQ(e.fullPath, e.relativePath);
    EXPECT_EQ(*read, gPublishEntries);
}

TEST_F(PublishModelTest, ReadingFollowsTheStoredSectionsNotTheCount)
{
    const QByteArray bytes =
        ToGb(QStringLiteral("[数量]\r\n数量=2147483647\r\n"
                            "[位置1]\r\n是否目录=1\r\n框架数值=3\r\n相对路径=\"   \\\"\r\n全路径=/etc\r\n"
                            "[位置2]\r\n是否目录=7\r\n框架数值=-4\r\n相对路径=x.bin\\\r\n全路径=/data/x.bin\r\n"
                            "[位置3]\r\n相对路径=Autorun.inf\r\n全路径=/elsewhere\r\n"
                            "[位置5]\r\n相对路径=never.txt\r\n"));
    const auto read = ReadDirectorySchema(bytes, QStringLiteral("/prog"));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 3); // at once: reading ends where 位置4 is missing
    // A folder's disk path is the program folder, whatever the file says.
    EXPECT_EQ(read->at(0), (PublishEntry{QStringLiteral("   \\"), 3, QStringLiteral("/prog"), 1}));
    // A flag other than 0 and 1 reads like a file; a negative depth reads as 0.
    EXPECT_EQ(read->at(1), (PublishEntry{QStringLiteral("x.bin\\"), 0, QStringLiteral("/data/x.bin"), 7}));
    // For this Autorun.inf entry, the stored 全路径 of /elsewhere is not used, and the disk path
    // reads as the name itself.
    EXPECT_EQ(read->at(2), (PublishEntry{QStringLiteral("Autorun.inf"), 0, QStringLiteral("Autorun.inf"), 0}));
    // EntryName drops the trailing backslash, leaving the three spaces.
    EXPECT_EQ(EntryName(read->at(0).relativePath), QStringLiteral("   "));

    // The blank folder saves quoted and reads back as itself.
    const auto again = ReadDirectorySchema(*BuildDirectorySchema(*read), QStringLiteral("/prog"));
    EXPECT_EQ(again, read);
}

TEST_F(PublishModelTest, AFileWithoutAReadableCountIsNoDirectoryFile)
{
    // Each text has either no section [数量], no key 数量 or a count that is not a number. Each one
    // yields no value at all rather than an empty list.
    for (const char* text :
         {"", "[数量]\r\n", "[数量]\r\n数量=many\r\n", "[其他]\r\n数量=3\r\n", "\xff\xfe\x00garbage"})
        EXPECT_FALSE(ReadDirectorySchema(ToGb(QString::fromUtf8(text)), ProgramDir()).has_value()) << text;
    // A readable count of 0 is a valid, empty file.
    EXPECT_EQ(ReadDirectorySchema(ToGb(QStringLiteral("[数量]\r\n数量=0\r\n")), ProgramDir()), PublishEntryList());

    // Loading one changes nothing.
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.vtjg"));
    // Garbage is written to the file first, and a missing file is tried next.
    WriteFileAtomically(path, "not a directory file");
    gPublishEntries = FiveEntries();
    gPublishDirLocation = QStringLiteral("docs\\");
    gPublishDirDepth = 4;
    EXPECT_FALSE(LoadDirectorySchema(path, gPublishEntries));
    EXPECT_FALSE(LoadDirectorySchema(dir.filePath(QStringLiteral("missing.vtjg")), gPublishEntries));
    // A failed load leaves the entries, the current location and its depth exactly as they were.
    EXPECT_EQ(gPublishEntries, FiveEntries());
    EXPECT_EQ(gPublishDirLocation, QStringLiteral("docs\\"));
    EXPECT_EQ(gPublishDirDepth, 4);
}

TEST_F(PublishModelTest, MutatedFilesLoadOrAreRefusedAndWhatLoadsSavesAgain)
{
    const QByteArray original = *BuildDirectorySchema(FiveEntries());
    // The fixed seed makes every run apply the same edits.
    std::mt19937 random(20240611);
    // These fragments are chosen to break or imitate the INI syntax: line ends, brackets, '=', a
    // quote, a backslash, a section name, a large count, a NUL and a lone GB lead byte.
    const QByteArray pieces[] = {"\r\n",
                                 "[",
                                 "]",
                                 "=",
                                 "\"",
                                 "\\",
                                 ToGb(QStringLiteral("位置")),
                                 ToGb(QStringLiteral("数量=99")),
                                 QByteArray(1, '\0'),
                                 "\xa1"};
    int loaded = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = original;
        const int edits = 1 + int(random() % 6);
        // Editing stops once the bytes are empty, because random() % 0 would be a division by
        // zero.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const qsizetype at = qsizetype(random() % bytes.size());
            // Each edit either overwrites one byte, removes up to 11 bytes, inserts a fragment, or
            // copies a slice of up to 20 bytes to another place.
            switch (random() % 4) {
                case 0: bytes[at] = char(random() % 256); break;
                case 1: bytes.remove(at, qsizetype(random() % 12)); break;
                case 2: bytes.insert(at, pieces[random() % std::size(pieces)]); break;
                default: bytes.insert(at, bytes.mid(qsizetype(random() % bytes.size()), 20)); break;
            }
        }
        const auto read = ReadDirectorySchema(bytes, QStringLiteral("/prog"));
        // A refused mutation is fine. Only what the reader accepts has to survive a rebuild.
        if (!read)
            continue;
        ++loaded;
        // Whatever was read can be stored and reads back the same.
        const auto rebuilt = BuildDirectorySchema(*read);
        ASSERT_TRUE(rebuilt.has_value()) << round;
        EXPECT_EQ(ReadDirectorySchema(*rebuilt, QStringLiteral("/prog")), read) << round;
    }
    // More than 100 of the 4000 rounds must load, so the round-trip checks actually run.
    EXPECT_GT(loaded, 100);
}

TEST_F(PublishModelTest, ResolveVirtualPathFindsASinglyAddedFileSavedHere)
{
    gPublishEntries = FiveEntries();
    // ResolveVirtualPath works from the saved working file. After that file is removed, the same
    // path resolves to nothing.
    ASSERT_TRUE(SaveDirectorySchema(WorkingSchemaPath()));
    EXPECT_EQ(ResolveVirtualPath(QStringLiteral("docs\\a.txt\\")), QStringLiteral("/home/u/工作/a.txt"));
    EXPECT_EQ(ResolveVirtualPath(QStringLiteral("docs\\a.txt")), QString()); // exact paths only
    EXPECT_EQ(ResolveVirtualPath(QStringLiteral("docs\\")), QString());      // folders have no disk path
    // A fixed entry resolves to an empty string as well.
    EXPECT_EQ(ResolveVirtualPath(QStringLiteral("Autorun.exe")), QString());
    QFile::remove(WorkingSchemaPath());
    EXPECT_EQ(ResolveVirtualPath(QStringLiteral("docs\\a.txt\\")), QString());
}

// There are three forms: a folder ends in a backslash, and a file either ends in one or does not.
// EntryFolder keeps its trailing backslash and is empty at the root.
TEST_F(PublishModelTest, NamesAndFoldersOfTheThreePathForms)
{
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
    } const cases[] = {{"docs\\", "docs", ""},
                       {"docs\\a.txt\\", "a.txt", "docs\\"},
                       {"docs\\a.txt", "a.txt", "docs\\"},
                       {"docs\\img\\b.png", "b.png", "docs\\img\\"},
                       {"Autorun.exe", "Autorun.exe", ""},
                       {"   \\", "   ", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(EntryName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(EntryFolder(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder)) << c.path;
    }
}

TEST_F(PublishModelTest, NamesDifferingOnlyInCaseAreDifferentNames)
{
    gPublishEntries = {{QStringLiteral("a.txt\\"), 0, QStringLiteral("/a.txt"), 0},
                       {QStringLiteral("docs\\"), 0, ProgramDir(), 1},
                       {QStringLiteral("docs\\b.txt"), 0, QStringLiteral("/b.txt"), 0}};
    // Names are compared exactly, so "A.txt" is still free next to "a.txt".
    EXPECT_TRUE(IsNameFree(QStringLiteral("A.txt")));
    EXPECT_FALSE(IsNameFree(QStringLiteral("a.txt")));
    EXPECT_TRUE(IsNameFree(QStringLiteral("b.txt"))); // it lies in docs, not here
    gPublishDirLocation = QStringLiteral("docs\\");
    EXPECT_FALSE(IsNameFree(QStringLiteral("b.txt")));
}

TEST_F(PublishModelTest, EntriesAreBoundedInAllAndPerFolderWhenWrittenAndRead)
{
    // n entries: files at the root (root) or spread over folders of 1000 (spread).
    const auto entries = [](qsizetype n, bool spread) {
        PublishEntryList list;
        for (qsizetype i = 0; i < n; ++i) {
            // In the spread layout, entry i goes into folder d(i/1000), so i = 2500 lands in
            // "d2\\" and no folder holds more than 1000 entries.
            const QString folder = spread ? QStringLiteral("d%1\\").arg(i / 1000) : QString();
            list.append(PublishEntry{folder + QStringLiteral("f%1.txt\\").arg(i), 0, QStringLiteral("/x"), 0});
        }
        return list;
    };
    struct Case {
        qsizetype count;
        bool spread;
        bool within;
    } const cases[] = {
        {kMaxPublishEntriesPerFolder, false, true},
        {kMaxPublishEntriesPerFolder + 1, false, false},
        {kMaxPublishEntries, true, true},
        {kMaxPublishEntries + 1, true, false},
    };
    for (const Case& c : cases) {
        const PublishEntryList list = entries(c.count, c.spread);
        EXPECT_EQ(WithinEntryBounds(list), c.within) << c.count;
        EXPECT_EQ(BuildDirectorySchema(list).has_value(), c.within) << c.count;
        // The same file made without the writer's check: the reader refuses it alike.
        IniDocument document;
        document.SetValue(QStringLiteral("数量"), QStringLiteral("数量"), QString::number(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i) {
            document.SetValue(QStringLiteral("位置%1").arg(i + 1), QStringLiteral("相对路径"), list[i].relativePath);
            document.SetValue(QStringLiteral("位置%1").arg(i + 1), QStringLiteral("全路径"), list[i].fullPath);
        }
        const std::optional<PublishEntryList> read = ReadDirectorySchema(*document.ToBytes(), ProgramDir());
        ASSERT_EQ(read.has_value(), c.within) << c.count;
        if (read) {
            EXPECT_EQ(*read, list);
        }
    }
}

TEST_F(PublishModelTest, DirectoryFilesAreReadWithinTheirSizeLimit)
{
    // The five entries padded with blank lines up to the limit and one byte beyond.
    const QTemporaryDir dir;
    const QByteArray bytes = *BuildDirectorySchema(FiveEntries());
    for (const qint64 size : {kPublishDirectoryFileLimit, kPublishDirectoryFileLimit + 1}) {
        const QString path = dir.filePath(QStringLiteral("%1.vtjg").arg(size));
        // The padding of newlines makes the file exactly `size` bytes long: the limit itself, then
        // one byte beyond it.
        ASSERT_TRUE(WriteFileAtomically(path, bytes + QByteArray(size - bytes.size(), '\n')));
        const std::optional<PublishEntryList> read = ReadDirectorySchemaFile(path);
        EXPECT_EQ(read.has_value(), size <= kPublishDirectoryFileLimit) << size;
    }
    // A section of thousands of keys is a damaged file: refused, nothing changes.
    gPublishEntries = FiveEntries();
    // Failing on the many-keys fixture leaves gPublishEntries unchanged.
    EXPECT_FALSE(LoadDirectorySchema(FixturePath(QStringLiteral("hostile/vtjg_many_keys_5000.vtjg")), gPublishEntries));
    EXPECT_EQ(gPublishEntries, FiveEntries());
}
