// The electronic project file as bytes: the rows of the table, the packed values,
// and files that are not intact projects.
#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>

#include "ecard/designer/packedlist.h"
#include "ecard/runtime/ecardfile.h"
#include "platform/files.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"
#include "platform/textcodec.h"

namespace {

// Builds a component row in which the serial id, layer, visibility, position and actions are the
// same on every call, so rows differ only in kind, name, texts and bytes. The actions value holds
// both '@' and '$', which the packed forms also use as markers.
ECardRow Component(const QString& kind, const QString& name, const QString& texts, const QByteArray& bytes = {})
{
    ECardRow row;
    row.category = kind;
    row.name = name;
    row.serialId = 3;
    row.layer = 2;
    row.visible = false;
    row.position = QStringLiteral("10;20;30;40");
    row.actions = QStringLiteral("17;@8;11;$延时操作0.5");
    row.texts = texts;
    row.bytes = bytes;
    return row;
}

// A card with only the window row made from default settings and no components. The other tests
// start from it, and its stored size and file are compared below.
ECardSnapshot Blank()
{
    ECardSnapshot s;
    s.window = MakeWindowRow(ECardWindowSettings{});
    return s;
}

} // namespace

TEST(ECardFile, BlankCardHasTheWindowRowAndTheStartupRow)
{
    const std::optional<TableStore> table = BuildECardDatabase(Blank());
    ASSERT_TRUE(table);
    // The table's size is fixed to the byte for the blank card, so a change in how its two rows or
    // the bytes around them are laid out fails here before the field checks below.
    EXPECT_EQ(table->TableBytes().size(), 764 + 2 * 561);
    TableStore t = *table;
    // The nine values follow the order the helper above fills a row: category, name, serial id,
    // layer, visible, position, actions, texts, bytes. The texts value is a packed list whose
    // numbers before '$' mark where each field ends, as EncodeFieldList shows below.
    const std::vector<TableValue> row1 = {
        QStringLiteral("窗口"),
        QStringLiteral("主窗口"),
        int32_t(0),
        int32_t(-1),
        true,
        QStringLiteral("0;0;380;250"),
        QStringLiteral("1"),
        QStringLiteral("12;13;15;17;18;26;27;28;30;31;$我的电子名片0真真21677721500假0"),
        QByteArray("0;0;$")};
    // The second row is also a window row, with every text, byte and position value empty or zero.
    const std::vector<TableValue> row2 = {QStringLiteral("窗口"),
                                          QStringLiteral("启动窗口"),
                                          int32_t(0),
                                          int32_t(-1),
                                          true,
                                          QStringLiteral("0;0;0;0"),
                                          QString(),
                                          QString(),
                                          QByteArray()};
    // Rows and fields are numbered from 1, so the value lists are indexed with field - 1.
    for (int row = 1; row <= 2; ++row) {
        ASSERT_TRUE(t.GoToRow(row));
        for (int field = 1; field <= 9; ++field) {
            TableValue v;
            ASSERT_TRUE(t.ReadField(field, v));
            EXPECT_EQ(v, (row == 1 ? row1 : row2)[size_t(field - 1)]) << row << "/" << field;
        }
    }
}

TEST(ECardFile, ByteListsAndPackedTexts)
{
    // An empty list packs to the marker alone.
    EXPECT_EQ(EncodeByteList({}), QByteArray("$"));
    // Each number is the running end of one item in the joined bytes: "abc" ends at 3, and the
    // five-byte item ends at 3 + 5 = 8. After '$' the items follow unescaped, so the NUL, ';' and
    // '$' inside the second item are found by position, not by scanning.
    EXPECT_EQ(EncodeByteList({"abc", QByteArray("\0;$xy", 5)}), QByteArray("3;8;$abc\0;$xy", 13));
    // The offsets count encoded bytes, not characters. The two-character font name ends at 4, each
    // one-character word adds 2 (up to 12), the digit adds 1 (13), the two-character name adds 4
    // (17) and "255" adds 3 (20).
    EXPECT_EQ(
        EncodeFieldList({QStringLiteral("宋体"), QStringLiteral("假"), QStringLiteral("假"), QStringLiteral("真"),
                         QStringLiteral("假"), QStringLiteral("9"), QStringLiteral("张三"), QStringLiteral("255")}),
        QStringLiteral("4;6;8;10;12;13;17;20;$宋体假假真假9张三255"));
    // Unpacking yields one item more than there are offsets: the bytes after the last offset, here
    // none, come back as an empty trailing item.
    EXPECT_EQ(UnpackByteList(QByteArray("3;8;$abc\0;$xy", 13)),
              (QList<QByteArray>{"abc", QByteArray("\0;$xy", 5), ""}));
}

TEST(ECardFile, RowsSurviveTheWholeFile)
{
    ECardSnapshot s = Blank();
    // The text holds both separators, a CR LF pair, a NUL and a Chinese character, and a packer
    // that scanned for markers would split or cut on each of them.
    const QString awkward = QStringLiteral("a;b$c\r\nd") + QChar(0) + QStringLiteral("中");
    // The second component carries the same text unpacked as its texts, with bytes that also hold
    // markers and line breaks. The third has an unknown kind, a name of ten Chinese characters and
    // no texts.
    s.components = {
        Component(QStringLiteral("2"), QStringLiteral("文字:1"), EncodeFieldList({awkward, QStringLiteral("x")})),
        Component(QStringLiteral("1"), QStringLiteral("图片:2"), awkward, QByteArray("\0\1$;\r\n", 6)),
        Component(QStringLiteral("X"), QStringLiteral("名字二十字节正好十个"), QString())};
    // An actions value made of the marker alone must come back as it was.
    s.components[2].actions = QStringLiteral("@");
    const QByteArray file = BuildECardProjectFile(s);
    ASSERT_FALSE(file.isEmpty());
    // Its size is known from the snapshot before it is made, to the byte.
    ASSERT_TRUE(ECardProjectStoredSize(s));
    // SealedProjectSize turns the stored size of the container into the size of the enciphered
    // file, checked here for this card and for the blank one.
    EXPECT_EQ(SealedProjectSize(*ECardProjectStoredSize(s)), file.size());
    EXPECT_EQ(SealedProjectSize(*ECardProjectStoredSize(Blank())), BuildECardProjectFile(Blank()).size());
    // From bytes the caller keeps, and from a buffer of its own handed over (read as
    // a file is, deciphered where it lies).
    for (const bool handOver : {false, true}) {
        // The copy made through constData gives the reader a buffer no other QByteArray shares,
        // while passing file keeps the buffer shared with this test.
        const std::optional<ECardSnapshot> back =
            handOver ? ReadECardProjectFile(QByteArray(file.constData(), file.size())) : ReadECardProjectFile(file);
        ASSERT_TRUE(back) << handOver;
        EXPECT_TRUE(back->hasWindowRow);
        EXPECT_EQ(back->window, s.window);
        ASSERT_EQ(back->components.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(back->components[i], s.components[i]) << i << handOver;
        // The first packed field of the first component is the awkward text itself, so none of its
        // characters was taken as a separator.
        EXPECT_EQ(UnpackFieldList(back->components[0].texts).first(), awkward);
    }
}

// The container saved is written from the pictures where they lie (its memo in
// pieces) and holds the very bytes of the table made whole.
TEST(ECardFile, TheSavedContainerIsTheTableMadeWhole)
{
    ECardSnapshot s = Blank();
    // A fixed seed makes the photos the same on every run.
    QRandomGenerator random(3);
    for (int i = 0; i < 3; ++i) {
        // The photos are 200000, 200001 and 200002 bytes long.
        QByteArray photo(200000 + i, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(photo.data()), photo.size() / 4);
        s.components.append(Component(QStringLiteral("1"), QStringLiteral("图片框:%1").arg(i + 1), "photo.jpg", photo));
    }
    s.components.append(Component(QStringLiteral("2"), QStringLiteral("标签:4"), EncodeFieldList({"宋体", "张三"})));
    const std::optional<TableStore> table = BuildECardDatabase(s);
    const std::optional<ProjectContainer> saved = ECardProjectContainer(s);
    ASSERT_TRUE(table && saved);
    // The reference container is built from the table's whole table bytes and memo bytes, and the
    // saved one must equal it byte for byte.
    ProjectContainer whole;
    whole.SetCell(kTableCell, table->TableBytes());
    whole.SetCell(kMemoCell, table->MemoBytes());
    EXPECT_TRUE(saved->ToBytes() == whole.ToBytes());
    // The stored size predicted from the snapshot also matches the reference container.
    EXPECT_EQ(ECardProjectStoredSize(s), whole.StoredSize());
}

TEST(ECardFile, ValuesThatDoNotFitTheirFieldAreRefused)
{
    // A name longer than its field allows and a name holding a NUL are both refused.
    for (const QString& name : {QStringLiteral("二十一个字节的名字太长了a"), QStringLiteral("a") + QChar(0)}) {
        ECardSnapshot s = Blank();
        s.components.append(Component(QStringLiteral("2"), name, QString()));
        // The three entry points refuse the same snapshot alike: no table, an empty file and no
        // size.
        EXPECT_FALSE(BuildECardDatabase(s)) << name.toStdString();
        EXPECT_TRUE(BuildECardProjectFile(s).isEmpty());
        EXPECT_EQ(ECardProjectStoredSize(s), std::nullopt);
    }
}

TEST(ECardFile, OnlyIntactElectronicProjectsAreRead)
{
    ECardSnapshot s = Blank();
    s.components.append(Component(QStringLiteral("4"), QStringLiteral("按钮:1"), QStringLiteral("1;$a")));
    const QByteArray container = BuildECardContainer(s);
    // The container enciphered with the electronic algorithm is the only case here that reads.
    const QByteArray file = EncipherProject(container, kElectronicProjectAlgorithm);
    ASSERT_TRUE(ReadECardProjectFile(file));
    QByteArray flipped = file;
    // Flipping bit 0x20 of the middle byte damages the file by a single bit.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x20);
    QByteArray random(4000, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    // The refused cases are the same container enciphered for the paper project, the file one byte
    // short, the flipped file, nothing at all, 4000 random bytes, and the container never
    // enciphered.
    const QByteArray cases[] = {EncipherProject(container, kPaperProjectAlgorithm),
                                file.left(file.size() - 1),
                                flipped,
                                QByteArray(),
                                random,
                                container};
    for (const QByteArray& bytes : cases) {
        // A deep copy made before any reading, so a reader that wrote into the bytes it was given
        // would show in the comparison below.
        const QByteArray saved(bytes.constData(), bytes.size());
        EXPECT_FALSE(ReadECardProjectFile(bytes));
        // Handed over alone, and handed over while the caller keeps them too: refused
        // all the same, and the caller's bytes stay as they were.
        EXPECT_FALSE(ReadECardProjectFile(QByteArray(bytes.constData(), bytes.size())));
        // shared points at the same data as bytes, so the buffer moved in is still referenced by
        // the caller.
        QByteArray shared = bytes;
        EXPECT_FALSE(ReadECardProjectFile(std::move(shared)));
        EXPECT_EQ(bytes, saved);
    }
}

TEST(ECardFile, ForeignTablesAreRefusedAndAnEmptyTableHasNoWindow)
{
    // A table with a single integer field is not a card table and is refused.
    TableStore other({{QStringLiteral("类别"), FieldType::Integer}});
    EXPECT_FALSE(ReadECardDatabase(other));
    // A table with the card's fields and no rows reads as a snapshot with no window row and no
    // components.
    const std::optional<ECardSnapshot> empty = ReadECardDatabase(TableStore(ECardDatabaseFields()));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->hasWindowRow);
    EXPECT_TRUE(empty->components.isEmpty());
}

TEST(ECardFile, MutatedContainersNeverCrashTheReader)
{
    ECardSnapshot s = Blank();
    for (int i = 0; i < 6; ++i)
        s.components.append(Component(QString::number(i + 1), QStringLiteral("c%1").arg(i),
                                      EncodeFieldList({QStringLiteral("x"), QStringLiteral("中文")}),
                                      EncodeByteList({"ab", "cd"})));
    const QByteArray container = BuildECardContainer(s);
    // A fixed seed makes the 3000 rounds the same on every run.
    QRandomGenerator random(20240601);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = container;
        // Each round makes one to eight edits at random positions: overwrite a byte, remove up to
        // 15 bytes, or insert up to 7 copies of one byte.
        const int edits = 1 + int(random.bounded(8));
        for (int e = 0; e < edits; ++e) {
            const int at = int(random.bounded(quint32(bytes.size())));
            switch (random.bounded(3)) {
                case 0: bytes[at] = char(random.bounded(256)); break;
                case 1: bytes.remove(at, int(random.bounded(16))); break;
                default: bytes.insert(at, QByteArray(int(random.bounded(8)), char(random.bounded(256)))); break;
            }
        }
        // No snapshot, or one made of what the bytes hold: no row, text or byte
        // string larger than the container itself.
        const std::optional<ECardSnapshot> read =
            ReadECardProjectFile(EncipherProject(bytes, kElectronicProjectAlgorithm));
        if (!read)
            continue;
        // A read that succeeds cannot hold more rows than the container has bytes.
        EXPECT_LE(read->components.size(), bytes.size()) << round;
        QList<ECardRow> rows = read->components;
        rows.prepend(read->window);
        for (const ECardRow& row : rows)
            for (const QString& text : {row.category, row.name, row.position, row.actions, row.texts})
                EXPECT_LE(text.size(), bytes.size()) << round;
        for (const ECardRow& row : rows)
            EXPECT_LE(row.bytes.size(), bytes.size()) << round;
    }
}

TEST(ECardSamples, TheShippedCardsOpen)
{
    const QDir folder(ProgramDir() + QStringLiteral("/sample/vte"));
    const QStringList files = folder.entryList({QStringLiteral("*.vte")}, QDir::Files);
    // At least two sample cards must be found, and each must hold at least four components.
    ASSERT_GE(files.size(), 2);
    for (const QString& name : files) {
        const std::optional<ECardSnapshot> card = ReadECardProjectFile(ReadWholeFile(folder.filePath(name)));
        ASSERT_TRUE(card) << name.toStdString();
        EXPECT_GE(card->components.size(), 4);
    }
}
