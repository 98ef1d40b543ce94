#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/bounds.h"
#include "platform/files.h"
#include "platform/programstate.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"
#include "platform/settings.h"
#include "platform/tablestore.h"
#include "platform/textcodec.h"
#include "scopedhook.h"

#include <algorithm>
#include <random>

namespace {

QByteArray Le32(uint32_t v)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((v >> (8 * i)) & 0xFF);
    return out;
}

uint32_t At32(const QByteArray& bytes, qsizetype at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(bytes[at + i]);
    return v;
}

// The electronic project's table: nine fields of every storage kind but numbers.
std::vector<TableField> ProjectFields()
{
    return {{QStringLiteral("类别"), FieldType::Text, 512},        {QStringLiteral("名称"), FieldType::Text, 20},
            {QStringLiteral("序号ID"), FieldType::Integer},        {QStringLiteral("层次"), FieldType::Integer},
            {QStringLiteral("是否可见"), FieldType::Boolean},      {QStringLiteral("位置"), FieldType::Memo},
            {QStringLiteral("点击事件列表"), FieldType::Memo},     {QStringLiteral("文本数据多内容"), FieldType::Memo},
            {QStringLiteral("字节集数据多内容"), FieldType::Bytes}};
}

std::vector<TableValue> ProjectRow(const QString& kind, int32_t id, bool visible, const QByteArray& bytes)
{
    return {kind,      QStringLiteral("主窗口"),   id,   int32_t(-1), visible, QStringLiteral("0;0;320;240"),
            QString(), QStringLiteral("标题$;多"), bytes};
}

// The same bytes in a buffer of their own, as a file just read has them.
QByteArray Own(const QByteArray& bytes)
{
    return QByteArray(bytes.constData(), bytes.size());
}

} // namespace

TEST(ProjectContainer, KeepsCellsThroughItsBytes)
{
    ProjectContainer box;
    box.SetCell(1, "table");
    box.SetCell(3, QByteArray(70000, '\xFF'));
    box.SetCell(4, "9.0*5.5cm");
    box.SetCell(6, "ignored");
    const QByteArray bytes = box.ToBytes();
    EXPECT_TRUE(bytes.startsWith(QByteArray("SDTW") + Le32(5) + Le32(10)));

    const QByteArray saved = Own(bytes);
    // Bytes the caller keeps, bytes handed over alone (the largest cell keeps their
    // buffer, cut to it) and bytes handed over while another holds them too.
    enum Way { Kept, HandedOver, HandedOverShared };
    for (const Way way : {Kept, HandedOver, HandedOverShared}) {
        ProjectContainer back;
        back.SetCell(2, "stale");
        QByteArray handed = way == HandedOver ? Own(bytes) : bytes;
        ASSERT_TRUE(way == Kept ? back.FromBytes(bytes) : back.FromBytes(std::move(handed))) << way;
        EXPECT_EQ(back.Cell(1), "table") << way;
        EXPECT_EQ(back.Cell(2), QByteArray()) << way;
        EXPECT_EQ(back.Cell(3), QByteArray(70000, '\xFF')) << way;
        EXPECT_EQ(back.Cell(4), "9.0*5.5cm") << way;
        EXPECT_EQ(back.Cell(0), QByteArray()) << way;
        EXPECT_EQ(back.TakeCell(3), QByteArray(70000, '\xFF')) << way;
        EXPECT_EQ(back.Cell(3), QByteArray()) << way;
        EXPECT_EQ(back.Cell(4), "9.0*5.5cm") << way;
    }
    EXPECT_EQ(bytes, saved);

    ProjectContainer empty;
    empty.SetCell(1, "stale");
    ASSERT_TRUE(empty.FromBytes(Own(ProjectContainer().ToBytes())));
    EXPECT_EQ(empty.Cell(1), QByteArray());
}

// A cell given in pieces is stored as the same cell given whole.
TEST(ProjectContainer, ACellInPiecesIsStoredAsTheCellWhole)
{
    const QByteArrayList pieces = {"WEDT", QByteArray(70000, '\x01'), {}, "end"};
    ProjectContainer whole, inPieces;
    for (ProjectContainer* box : {&whole, &inPieces})
        box->SetCell(1, "table");
    whole.SetCell(2, pieces.join());
    inPieces.SetCellPieces(2, pieces);
    EXPECT_EQ(inPieces.StoredSize(), whole.StoredSize());
    EXPECT_TRUE(inPieces.ToBytes() == whole.ToBytes());
    EXPECT_TRUE(inPieces.Cell(2) == pieces.join());
    EXPECT_TRUE(inPieces.TakeCell(2) == pieces.join());
    EXPECT_EQ(inPieces.Cell(2), QByteArray());
}

TEST(ProjectContainer, RefusesDamagedBytesAndKeepsItsCells)
{
    ProjectContainer box;
    box.SetCell(1, "abc");
    const QByteArray good = box.ToBytes();
    QByteArray badGrid = good;
    badGrid.replace(4, 4, Le32(6));
    QByteArray longCell = good;
    longCell.replace(12, 4, Le32(4)); // first cell claims one byte more than is there
    QByteArray hugeCell = good;
    hugeCell.replace(12, 4, Le32(0xFFFFFFFF));
    const QByteArray cases[] = {
        QByteArray(), "SDTW",  good.left(good.size() - 1), good + "x", "XDTW" + good.mid(4), badGrid,
        longCell,     hugeCell};
    for (const QByteArray& bytes : cases)
        for (const bool handOver : {false, true}) {
            ProjectContainer target;
            target.SetCell(2, "kept");
            EXPECT_FALSE(handOver ? target.FromBytes(Own(bytes)) : target.FromBytes(bytes))
                << bytes.toHex().toStdString();
            EXPECT_EQ(target.Cell(2), "kept");
        }
}

TEST(ProjectCipher, RoundTripsOnlyWithTheSameAlgorithmAndUntouchedBytes)
{
    const QByteArray plain = ProjectContainer().ToBytes() + QByteArray(5000, 'p');
    const QByteArray paper = EncipherProject(plain, kPaperProjectAlgorithm);
    ASSERT_FALSE(paper.isEmpty());
    EXPECT_FALSE(paper.contains(plain.left(64)));
    // A fresh nonce every time: the same card never enciphers to the same bytes.
    EXPECT_NE(paper, EncipherProject(plain, kPaperProjectAlgorithm));

    bool ok = false;
    EXPECT_EQ(DecipherProject(paper, kPaperProjectAlgorithm, &ok), plain);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(DecipherProject(paper, kElectronicProjectAlgorithm, &ok).isEmpty());
    EXPECT_FALSE(ok);

    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        QByteArray flipped = paper;
        const auto at = qsizetype(random() % uint32_t(paper.size()));
        flipped[at] = char(flipped[at] ^ char(1 << (random() % 8)));
        DecipherProject(flipped, kPaperProjectAlgorithm, &ok);
        EXPECT_FALSE(ok) << "bit flip at " << at;
        EXPECT_TRUE(DecipherProject(Own(flipped), kPaperProjectAlgorithm, &ok).isEmpty());
        EXPECT_FALSE(ok) << "bit flip at " << at;
    }
    for (const QByteArray& bytes : {QByteArray(), paper.left(20), paper.left(paper.size() - 1), plain}) {
        DecipherProject(bytes, kPaperProjectAlgorithm, &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(DecipherProject(Own(bytes), kPaperProjectAlgorithm, &ok).isEmpty());
        EXPECT_FALSE(ok);
    }
    EXPECT_EQ(DecipherProject(EncipherProject({}, kElectronicProjectAlgorithm), kElectronicProjectAlgorithm, &ok),
              QByteArray());
    EXPECT_TRUE(ok);
}

TEST(ProjectCipher, HandedOverBytesAreDecipheredWhereTheyLieAndNeverShowElsewhere)
{
    ProjectContainer box;
    box.SetCell(3, QByteArray(70000, 'p'));
    const QByteArray plain = box.ToBytes();
    const QByteArray paper = EncipherProject(plain, kPaperProjectAlgorithm);
    const QByteArray saved = Own(paper);
    bool ok = false;
    EXPECT_EQ(DecipherProject(Own(paper), kPaperProjectAlgorithm, &ok), plain);
    EXPECT_TRUE(ok);
    // Another holder of the same buffer keeps the cipher text.
    QByteArray shared = paper;
    EXPECT_EQ(DecipherProject(std::move(shared), kPaperProjectAlgorithm, &ok), plain);
    EXPECT_TRUE(ok);
    EXPECT_EQ(paper, saved);

    // A refused file gives nothing back and lets the handed-over buffer go; the
    // library clears what it would have deciphered into, and that never reaches a
    // copy someone else holds.
    QByteArray damaged = Own(paper);
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x10);
    const QByteArray damagedSaved = Own(damaged);
    const struct {
        const QByteArray& bytes;
        int algorithm;
    } refused[] = {{damaged, kPaperProjectAlgorithm}, {paper, kElectronicProjectAlgorithm}};
    for (const auto& c : refused)
        for (const bool sharedBuffer : {false, true}) {
            QByteArray handed = sharedBuffer ? c.bytes : Own(c.bytes);
            ok = true;
            EXPECT_TRUE(DecipherProject(std::move(handed), c.algorithm, &ok).isEmpty());
            EXPECT_FALSE(ok);
            EXPECT_TRUE(handed.isEmpty());
        }
    EXPECT_EQ(damaged, damagedSaved);
    EXPECT_EQ(paper, saved);

    ProjectContainer container;
    container.SetCell(2, "kept");
    EXPECT_FALSE(OpenProjectFile(Own(damaged), kPaperProjectAlgorithm, container));
    EXPECT_EQ(container.Cell(2), "kept");
    EXPECT_TRUE(OpenProjectFile(Own(paper), kPaperProjectAlgorithm, container));
    EXPECT_EQ(container.Cell(2), QByteArray());
    EXPECT_EQ(container.Cell(3), QByteArray(70000, 'p'));
}

// A plain text written straight into the file's buffer is enciphered as a copy of it
// would be; a writer that appends other than the size it gave makes no file.
TEST(ProjectCipher, EnciphersATextWrittenIntoTheFilesBuffer)
{
    QByteArray plain(100000, Qt::Uninitialized);
    std::mt19937 random(3);
    for (char& c : plain)
        c = char(random());
    const QByteArray sealed =
        EncipherProject(plain.size(), [&](QByteArray& out) { out.append(plain); }, kElectronicProjectAlgorithm);
    EXPECT_EQ(sealed.size(), SealedProjectSize(plain.size()));
    EXPECT_TRUE(sealed.startsWith(SealedProjectStart()));
    bool ok = false;
    EXPECT_EQ(DecipherProject(sealed, kElectronicProjectAlgorithm, &ok), plain);
    EXPECT_TRUE(ok);
    for (const qsizetype said : {qsizetype(4), qsizetype(6)})
        EXPECT_TRUE(EncipherProject(said, [](QByteArray& out) { out.append("plain"); }, kPaperProjectAlgorithm).isEmpty())
            << said;
}

TEST(ProjectCipher, KeyComesFromTheSettingWithTheBuiltInKeyAsDefault)
{
    auto settings = OpenUserSettings();
    settings->remove(QStringLiteral("project/key"));
    settings->sync();
    SetProjectKey(ProjectKeySetting());
    const QString builtIn = ProjectKey();
    EXPECT_EQ(builtIn.size(), 24);
    for (QChar c : builtIn)
        EXPECT_TRUE((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'));
    const QByteArray withBuiltIn = EncipherProject("card", kPaperProjectAlgorithm);
    EXPECT_FALSE(withBuiltIn.contains(builtIn.toLatin1()));

    settings->setValue(QStringLiteral("project/key"), QStringLiteral("another key of this site"));
    settings->sync();
    // The cipher reads no file: the setting is in force once it is handed over.
    EXPECT_EQ(ProjectKey(), builtIn);
    SetProjectKey(ProjectKeySetting());
    EXPECT_EQ(ProjectKey(), QStringLiteral("another key of this site"));
    bool ok = true;
    DecipherProject(withBuiltIn, kPaperProjectAlgorithm, &ok);
    EXPECT_FALSE(ok);
    const QByteArray withSetting = EncipherProject("card", kPaperProjectAlgorithm);
    EXPECT_EQ(DecipherProject(withSetting, kPaperProjectAlgorithm, &ok), "card");

    // Taking the setting away from the file leaves the handed-over key in force.
    settings->remove(QStringLiteral("project/key"));
    settings->sync();
    EXPECT_EQ(DecipherProject(withSetting, kPaperProjectAlgorithm, &ok), "card");
    EXPECT_TRUE(ok);

    // A fresh run of the program state starts from the built-in key.
    ResetProgramState();
    EXPECT_EQ(ProjectKey(), builtIn);
    EXPECT_EQ(DecipherProject(withBuiltIn, kPaperProjectAlgorithm, &ok), "card");
    EXPECT_TRUE(ok);
}

// Project files are written up to the project limit and no further: a container whose
// file would pass it is refused before its bytes are made, and the file on disk keeps
// its bytes. The readers go by the same limit. A small limit stands in for the real one.
TEST(ProjectFile, IsWrittenUpToTheLimitAndRefusedPastIt)
{
    const auto dir = FreshTempDir();
    const QString path = dir->filePath(QStringLiteral("card.vtb"));
    ProjectContainer container;
    container.SetCell(kTableCell, "table");
    container.SetCell(kMemoCell, QByteArray(5000, 'm'));
    EXPECT_EQ(container.StoredSize(), container.ToBytes().size());
    EXPECT_EQ(ProjectContainer::StoredSizeHolding(5005), container.StoredSize()); // "table" and the memo
    const qint64 fileSize = SealedProjectSize(container.StoredSize());
    EXPECT_EQ(fileSize, EncipherProject(container.ToBytes(), kPaperProjectAlgorithm).size());

    const ScopedHook<qint64> limit(ProjectFileLimitHook(), fileSize);
    ASSERT_EQ(WriteProjectFile(path, container, kPaperProjectAlgorithm), SaveOutcome::Saved);
    bool ok = false;
    const QByteArray saved = ReadProjectFile(path, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(saved.size(), fileSize);
    ProjectContainer back;
    ASSERT_TRUE(OpenProjectFile(saved, kPaperProjectAlgorithm, back));
    EXPECT_EQ(back.Cell(kMemoCell), QByteArray(5000, 'm'));

    container.SetCell(kPreviewCell, "x"); // one byte more
    EXPECT_TRUE(SealProjectContainer(container, kPaperProjectAlgorithm).isEmpty());
    EXPECT_EQ(WriteProjectFile(path, container, kElectronicProjectAlgorithm), SaveOutcome::TooLarge);
    EXPECT_EQ(ReadWholeFile(path), saved);
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("card.vtb")});

    const ScopedHook<qint64> lower(ProjectFileLimitHook(), fileSize - 1);
    EXPECT_TRUE(ReadProjectFile(path, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

// A project file is enciphered a part at a time straight into the file; the library's
// own one-call decipher takes it back whole, under its algorithm only. Containers
// from empty to one of several parts, not a whole number of cipher blocks.
TEST(ProjectFile, WrittenAPartAtATimeItDeciphersInOneCall)
{
    const auto dir = FreshTempDir();
    const QString path = dir->filePath(QStringLiteral("card.vte"));
    QByteArray photo(qsizetype(5) << 19, Qt::Uninitialized);
    std::mt19937 random(11);
    std::generate(photo.begin(), photo.end(), [&] { return char(random()); });
    ProjectContainer empty, small, large;
    small.SetCell(kTableCell, "table");
    large.SetCell(kTableCell, "table");
    large.SetCellPieces(kMemoCell, {"WEDT", photo, QByteArray(77, '\x05'), photo.left(64)});
    for (const ProjectContainer* container : {&empty, &small, &large}) {
        ASSERT_EQ(WriteProjectFile(path, *container, kElectronicProjectAlgorithm), SaveOutcome::Saved);
        const QByteArray file = ReadWholeFile(path);
        EXPECT_EQ(file.size(), SealedProjectSize(container->StoredSize()));
        bool ok = false;
        EXPECT_TRUE(DecipherProject(file, kElectronicProjectAlgorithm, &ok) == container->ToBytes());
        EXPECT_TRUE(ok);
        DecipherProject(file, kPaperProjectAlgorithm, &ok);
        EXPECT_FALSE(ok);
    }
}

// Whatever its size, a file that does not start as every enciphered project starts is
// refused from its first bytes; the files the cipher makes all start so.
TEST(ProjectFile, ReadRefusesAFileThatDoesNotStartAsAProject)
{
    const auto dir = FreshTempDir();
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir->filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QByteArray card = EncipherProject(ProjectContainer().ToBytes(), kElectronicProjectAlgorithm);
    EXPECT_TRUE(card.startsWith(SealedProjectStart()));
    EXPECT_TRUE(EncipherProject({}, kPaperProjectAlgorithm).startsWith(SealedProjectStart()));
    ASSERT_TRUE(write(QStringLiteral("card.vte"), card));
    ASSERT_TRUE(write(QStringLiteral("picture.vtb"), "\x89PNG\r\n\x1a\n" + QByteArray(5000, 'p')));
    for (const char* name : {"zeros.vtb", "zeros.vte"}) {
        QFile file(dir->filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(qint64(300) << 20)); // sparse: nothing written
    }
    for (const char* name : {"zeros.vtb", "zeros.vte", "picture.vtb", "missing.vte"}) {
        bool ok = true;
        EXPECT_TRUE(ReadProjectFile(dir->filePath(QString::fromLatin1(name)), &ok).isEmpty()) << name;
        EXPECT_FALSE(ok) << name;
    }
    bool ok = false;
    EXPECT_EQ(ReadProjectFile(dir->filePath(QStringLiteral("card.vte")), &ok), card);
    EXPECT_TRUE(ok);
}

TEST(TableStore, EmptyImagesHaveTheFixedLayout)
{
    const TableStore table(ProjectFields());
    const QByteArray image = table.TableBytes();
    ASSERT_EQ(image.size(), 764);
    EXPECT_EQ(image.left(16), QByteArray::fromHex("5745444200000100bf58f24bfc40e340"));
    EXPECT_EQ(At32(image, 16), 0u);
    EXPECT_EQ(At32(image, 20), 1u);
    EXPECT_EQ(At32(image, 24), 561u);
    EXPECT_EQ(image.mid(28, 84), QByteArray(84, '\0'));
    EXPECT_EQ(At32(image, 112), 9u);
    // Descriptors: name, type, offset, width.
    const struct {
        const char16_t* name;
        uint32_t type, offset, width;
    } expected[] = {{u"类别", 10, 4, 512},         {u"名称", 10, 516, 20},          {u"序号ID", 3, 536, 0},
                    {u"层次", 3, 540, 0},          {u"是否可见", 7, 544, 0},        {u"位置", 12, 545, 0},
                    {u"点击事件列表", 12, 549, 0}, {u"文本数据多内容", 12, 553, 0}, {u"字节集数据多内容", 11, 557, 0}};
    for (int i = 0; i < 9; ++i) {
        const qsizetype at = 116 + 72 * i;
        QByteArray name = ToGb(QString::fromUtf16(expected[i].name));
        name.append(QByteArray(20 - name.size(), '\0'));
        EXPECT_EQ(image.mid(at, 20), name) << i;
        EXPECT_EQ(At32(image, at + 20), expected[i].type) << i;
        EXPECT_EQ(At32(image, at + 24), expected[i].offset) << i;
        EXPECT_EQ(At32(image, at + 28), expected[i].width) << i;
        EXPECT_EQ(image.mid(at + 32, 40), QByteArray(40, '\0')) << i;
    }
    const QByteArray memo = table.MemoBytes();
    ASSERT_EQ(memo.size(), 512);
    EXPECT_EQ(memo.left(16), image.left(16).replace(0, 4, "WEDT"));
    EXPECT_EQ(At32(memo, 16), 1u);
    EXPECT_EQ(memo.mid(20), QByteArray(492, '\0'));
}

TEST(TableStore, RowsReadBackTypedAfterReopening)
{
    TableStore table(ProjectFields());
    ASSERT_TRUE(table.AppendRow(ProjectRow(QStringLiteral("窗口"), 0, true, {})));
    ASSERT_TRUE(table.AppendRow(ProjectRow(QStringLiteral("9"), -7, false, QByteArray("\0pic\0", 5))));
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.TableBytes().size(), 764 + 2 * 561);
    EXPECT_EQ(At32(table.TableBytes(), 16), 2u);

    auto reopened = TableStore::Open(table.TableBytes(), table.MemoBytes());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->RowCount(), 2);
    EXPECT_EQ(reopened->FieldCount(), 9);
    EXPECT_EQ(reopened->Fields()[7].name, QStringLiteral("文本数据多内容"));
    TableValue value;
    EXPECT_FALSE(reopened->ReadField(1, value)) << "no row is current yet";
    EXPECT_FALSE(reopened->GoToRow(3));
    ASSERT_TRUE(reopened->GoToRow(2));
    const std::vector<TableValue> expected = ProjectRow(QStringLiteral("9"), -7, false, QByteArray("\0pic\0", 5));
    for (int field = 1; field <= 9; ++field) {
        ASSERT_TRUE(reopened->ReadField(field, value)) << field;
        EXPECT_EQ(value, expected[size_t(field - 1)]) << field;
    }
    EXPECT_FALSE(reopened->ReadField(10, value));
    // A reopened table takes more rows.
    ASSERT_TRUE(reopened->AppendRow(ProjectRow(QStringLiteral("2"), 3, true, "x")));
    ASSERT_TRUE(reopened->GoToRow(3));
    ASSERT_TRUE(reopened->ReadField(3, value));
    EXPECT_EQ(value, TableValue(int32_t(3)));
}

TEST(TableStore, NumbersOfEveryWidthCoerceToInt32)
{
    TableStore table({{QStringLiteral("b"), FieldType::Byte},
                      {QStringLiteral("s"), FieldType::Short},
                      {QStringLiteral("l"), FieldType::Long},
                      {QStringLiteral("f"), FieldType::Float},
                      {QStringLiteral("d"), FieldType::Double}});
    ASSERT_TRUE(table.AppendRow({uint8_t(200), int16_t(-300), int64_t(0x1'0000'0005), 12.9f, -12.9}));
    auto back = TableStore::Open(table.TableBytes(), table.MemoBytes());
    ASSERT_TRUE(back && back->GoToRow(1));
    const int32_t expected[] = {200, -300, 5, 12, -12};
    for (int field = 1; field <= 5; ++field) {
        TableValue value;
        ASSERT_TRUE(back->ReadField(field, value));
        EXPECT_EQ(NumberAsInt32(value), expected[field - 1]) << field;
    }
    EXPECT_EQ(NumberAsInt32(TableValue(std::nan(""))), std::nullopt);
    EXPECT_EQ(NumberAsInt32(TableValue(true)), std::nullopt);
    EXPECT_EQ(NumberAsInt32(TableValue(QStringLiteral("5"))), std::nullopt);
}

TEST(TableStore, RefusesRowsThatDoNotFitAndStaysUnchanged)
{
    TableStore table(ProjectFields());
    ASSERT_TRUE(table.AppendRow(ProjectRow(QStringLiteral("1"), 1, true, "keep")));
    const QByteArray tableBefore = table.TableBytes();
    const QByteArray memoBefore = table.MemoBytes();

    std::vector<TableValue> wrongType = ProjectRow(QStringLiteral("1"), 1, true, "x");
    wrongType[2] = int64_t(1);
    std::vector<TableValue> tooFew = ProjectRow(QStringLiteral("1"), 1, true, "x");
    tooFew.pop_back();
    // 名称 is 20 bytes wide: ten Chinese characters fit, eleven do not, and a text
    // one byte too long is never cut in the middle of a character.
    std::vector<TableValue> tooLong = ProjectRow(QStringLiteral("1"), 1, true, "x");
    tooLong[1] = QStringLiteral("一二三四五六七八九十A");
    std::vector<TableValue> withNul = ProjectRow(QString(QChar(0)) + "1", 1, true, "x");
    for (const auto& row : {wrongType, tooFew, tooLong, withNul}) {
        EXPECT_FALSE(table.AppendRow(row));
        EXPECT_EQ(table.TableBytes(), tableBefore);
        EXPECT_EQ(table.MemoBytes(), memoBefore);
        // Counted, the same rows are refused and the sizes stay.
        TableSizes sizes = table.Sizes();
        EXPECT_FALSE(table.CountRow(row, sizes));
        EXPECT_EQ(sizes.table, tableBefore.size());
        EXPECT_EQ(sizes.memo, memoBefore.size());
    }
    std::vector<TableValue> justFits = ProjectRow(QStringLiteral("1"), 1, true, "x");
    justFits[1] = QStringLiteral("一二三四五六七八九十");
    EXPECT_TRUE(table.AppendRow(justFits));
}

// Rows of every kind of value: a window row, a picture, Chinese texts, empty values.
std::vector<std::vector<TableValue>> MixedRows(qsizetype pictureBytes)
{
    std::vector<TableValue> chinese = ProjectRow(QStringLiteral("标签"), 2, true, "x");
    chinese[7] = QStringLiteral("名片第一行\r\n电话 010-1234");
    std::vector<TableValue> noTexts = ProjectRow(QStringLiteral("1"), 3, false, {});
    noTexts[5] = noTexts[7] = QString();
    return {
        ProjectRow(QStringLiteral("窗口"), 0, true, {}),
        ProjectRow(QStringLiteral("1"), 1, true, QByteArray(pictureBytes, 'p')),
        chinese,
        noTexts,
        ProjectRow(QStringLiteral("1"), 4, true, QByteArray(1, '\0')),
    };
}

// The sizes a row is counted at are the sizes the images grow to when it is stored:
// empty values take no memo entry, texts count in their stored encoding.
TEST(TableStore, CountedRowsComeToTheSizesTheImagesGrowTo)
{
    const std::vector<std::vector<TableValue>> rows = MixedRows(70000);
    TableStore table(ProjectFields());
    TableSizes counted = table.Sizes();
    EXPECT_EQ(counted.table, table.TableBytes().size());
    EXPECT_EQ(counted.memo, table.MemoBytes().size());
    for (const std::vector<TableValue>& row : rows) {
        ASSERT_TRUE(table.CountRow(row, counted));
        ASSERT_TRUE(table.AppendRow(row));
        EXPECT_EQ(counted.table, table.TableBytes().size()) << table.RowCount();
        EXPECT_EQ(counted.memo, table.MemoBytes().size()) << table.RowCount();
    }
}

// However the memo is made, what the table writes is the same: rows appended as
// they came; room made for the counted rows beforehand (a photo of 9 MB among them,
// given large pages); the large values shared instead of copied, the memo written
// from its pieces, the photo among them as the very bytes given. A table sharing
// values reads no field, and a refused row takes its shared values back.
TEST(TableStore, EveryWayOfMakingTheMemoWritesTheSameImages)
{
    const std::vector<std::vector<TableValue>> rows = MixedRows(9 << 20);
    const QByteArray& photo = std::get<QByteArray>(rows[1][8]);
    TableStore grown(ProjectFields());
    TableStore reserved(ProjectFields());
    TableStore shared(ProjectFields());
    TableSizes counted = reserved.Sizes();
    for (const std::vector<TableValue>& row : rows)
        ASSERT_TRUE(reserved.CountRow(row, counted));
    reserved.Reserve(counted);
    shared.ShareLargeValues();
    EXPECT_EQ(reserved.MemoBytes(), grown.MemoBytes());
    for (const std::vector<TableValue>& row : rows) {
        ASSERT_TRUE(grown.AppendRow(row));
        ASSERT_TRUE(reserved.AppendRow(row));
        ASSERT_TRUE(shared.AppendRow(row));
    }
    EXPECT_EQ(reserved.Sizes().memo, counted.memo);
    EXPECT_EQ(shared.Sizes().memo, counted.memo);
    for (const TableStore* table : {&reserved, &shared}) {
        EXPECT_TRUE(table->TableBytes() == grown.TableBytes());
        EXPECT_TRUE(table->MemoBytes() == grown.MemoBytes());
    }
    const QByteArrayList pieces = shared.MemoPieces();
    EXPECT_TRUE(pieces.join() == grown.MemoBytes());
    EXPECT_EQ(std::count_if(pieces.begin(), pieces.end(),
                            [&](const QByteArray& piece) { return piece.constData() == photo.constData(); }),
              1);
    ASSERT_TRUE(shared.GoToRow(2));
    TableValue value;
    EXPECT_FALSE(shared.ReadField(9, value));

    // A picture shared, then a number of the wrong type: the row is refused whole.
    TableStore refusing({{QStringLiteral("图片"), FieldType::Bytes}, {QStringLiteral("序号"), FieldType::Integer}});
    refusing.ShareLargeValues();
    const QByteArray empty = refusing.MemoBytes();
    EXPECT_FALSE(refusing.AppendRow({photo, QStringLiteral("1")}));
    EXPECT_EQ(refusing.Sizes().memo, empty.size());
    EXPECT_EQ(refusing.MemoPieces(), QByteArrayList{empty});
}

TEST(TableStore, RefusesDamagedImagesWithoutReadingOutOfBounds)
{
    TableStore table(ProjectFields());
    ASSERT_TRUE(table.AppendRow(ProjectRow(QStringLiteral("1"), 1, true, "picture")));
    const QByteArray image = table.TableBytes();
    const QByteArray memo = table.MemoBytes();
    const qsizetype record = 764;
    auto with = [](QByteArray bytes, qsizetype at, uint32_t value) { return bytes.replace(at, 4, Le32(value)); };

    // Damage found when the table is opened.
    const std::pair<QByteArray, QByteArray> refused[] = {
        {{}, memo},
        {image, {}},
        {image.left(115), memo},
        {image.left(image.size() - 1), memo},
        {image + "x", memo},
        {with(image, 0, 0x42444558), memo},
        {image, with(memo, 0, 0x54444558)},
        {with(image, 16, 2), memo}, // more rows than bytes
        {with(image, 16, 0x7FFFFFFF), memo},
        {with(image, 24, 560), memo}, // record length
        {with(image, 24, 3), memo},
        {with(image, 112, 0), memo}, // field count
        {with(image, 112, 10), memo},
        {with(image, 112, 0xFFFFFFFF), memo},
        {with(image, 116 + 20, 8), memo},  // unknown type code
        {with(image, 116 + 24, 50), memo}, // text runs past the record
        {with(image, 116 + 24, 0), memo},  // field inside the record prefix
        {with(image, 116 + 28, 0), memo},  // text of no width
        {with(image, 116 + 72 * 8 + 24, 558), memo},
    };
    for (const auto& [t, m] : refused)
        EXPECT_FALSE(TableStore::Open(t, m)) << t.left(128).toHex().toStdString();

    // Damage found when the field is read: references into the memo image.
    const qsizetype bytesRef = record + 557;
    const uint32_t ref = At32(image, bytesRef);
    ASSERT_GE(ref, 512u);
    const std::pair<QByteArray, QByteArray> unreadable[] = {
        {with(image, bytesRef, 100), memo},                       // inside the memo header
        {with(image, bytesRef, uint32_t(memo.size()) - 3), memo}, // length cut off
        {with(image, bytesRef, 0xFFFFFFF0), memo},
        {image, with(memo, qsizetype(ref), 8)}, // one byte more than is there
        {image, with(memo, qsizetype(ref), 0xFFFFFFFF)},
    };
    for (const auto& [t, m] : unreadable) {
        auto opened = TableStore::Open(t, m);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened->GoToRow(1));
        TableValue value;
        EXPECT_FALSE(opened->ReadField(9, value));
        EXPECT_TRUE(opened->ReadField(8, value));
    }
}

TEST(TableStore, FieldsNamingOneMemoEntryShareItWithinTheExpansionBudget)
{
    // The program never stores a value twice; a made file may point every row at the
    // entry of row 1 (the byte string field, at record offset 557).
    const QByteArray picture(100 * 1024, 'p');
    const QString text(50 * 1024, QLatin1Char('t'));
    TableStore table(ProjectFields());
    const int rows = 40;
    for (int i = 0; i < rows; ++i) {
        std::vector<TableValue> values = ProjectRow(QStringLiteral("1"), i, true, i == 0 ? picture : QByteArray());
        values[7] = i == 0 ? text : QString();
        ASSERT_TRUE(table.AppendRow(values));
    }
    QByteArray image = table.TableBytes();
    const qsizetype first = 764;
    for (int i = 1; i < rows; ++i) {
        image.replace(first + i * 561 + 557, 4, image.mid(first + 557, 4));
        image.replace(first + i * 561 + 553, 4, image.mid(first + 553, 4));
    }
    auto shared = TableStore::Open(image, table.MemoBytes());
    ASSERT_TRUE(shared);
    // The two images hold about 170 KB; four times that is spent after a few rows.
    const qint64 budget = ExpansionBudget(image.size() + table.MemoBytes().size());
    TableValue firstBytes, firstText;
    ASSERT_TRUE(shared->GoToRow(1) && shared->ReadField(9, firstBytes) && shared->ReadField(8, firstText));
    qint64 handedOut = picture.size() + text.size();
    int row = 2;
    for (; row <= rows; ++row) {
        TableValue bytes, words;
        ASSERT_TRUE(shared->GoToRow(row));
        if (!shared->ReadField(9, bytes) || !shared->ReadField(8, words))
            break;
        handedOut += picture.size() + text.size();
        // The same storage, not a copy per field.
        EXPECT_EQ(std::get<QByteArray>(bytes).constData(), std::get<QByteArray>(firstBytes).constData());
        EXPECT_EQ(std::get<QString>(words).constData(), std::get<QString>(firstText).constData());
    }
    EXPECT_LT(row, rows) << "reads past the budget fail";
    EXPECT_LE(handedOut, budget);
    EXPECT_GT(handedOut + picture.size() + text.size(), budget);

    // The writer's own tables stay far inside it: every row read back once.
    auto own = TableStore::Open(table.TableBytes(), table.MemoBytes());
    ASSERT_TRUE(own);
    for (int i = 1; i <= rows; ++i) {
        TableValue value;
        ASSERT_TRUE(own->GoToRow(i));
        for (int field = 1; field <= own->FieldCount(); ++field)
            EXPECT_TRUE(own->ReadField(field, value)) << i << " " << field;
    }
}
