#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "answers.h"
#include "cardsamples.h"
#include "document/paperproject.h"
#include "document/state.h"
#include "papercontainer.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"
#include "platform/tablestore.h"
#include "platform/textcodec.h"
#include "scopedhook.h"
#include "testsupport.h"

#include <random>

namespace {

class PaperProject : public StateTest {};

} // namespace

TEST_F(PaperProject, EveryKindRoundTripsInStackingOrder)
{
    const ElementVector card = EveryKindCard();
    const QByteArray file = BuildPaperProjectFile(card, kCardSize55x90, "jpeg bytes");
    ASSERT_FALSE(file.isEmpty());

    ElementVector back;
    QString size;
    ASSERT_TRUE(ReadPaperProjectFile(file, back, size));
    EXPECT_EQ(back, card);
    EXPECT_EQ(size, kCardSize55x90);
    // The same from a buffer of its own handed over, deciphered where it lies.
    ElementVector handedOver;
    QString handedOverSize;
    ASSERT_TRUE(ReadPaperProjectFile(QByteArray(file.constData(), file.size()), handedOver, handedOverSize));
    EXPECT_EQ(handedOver, card);
    EXPECT_EQ(handedOverSize, kCardSize55x90);
    // Saved again, the reopened card is the same container, byte for byte.
    bool first = false, again = false;
    EXPECT_EQ(DecipherProject(BuildPaperProjectFile(back, size, "jpeg bytes"), kPaperProjectAlgorithm, &again),
              DecipherProject(file, kPaperProjectAlgorithm, &first));
    EXPECT_TRUE(first && again);

    // The stored layout: four cells, the 19-column table with a 2103-byte record,
    // columns 8 and 9 written as false and 0.
    bool ok = false;
    ProjectContainer container;
    ASSERT_TRUE(container.FromBytes(DecipherProject(file, kPaperProjectAlgorithm, &ok)));
    EXPECT_EQ(container.Cell(3), "jpeg bytes");
    EXPECT_EQ(container.Cell(4), "5.5*9.0cm");
    const QByteArray table = container.Cell(1);
    EXPECT_EQ(table.size(), 1484 + 6 * 2103);
    auto opened = TableStore::Open(table, container.Cell(2));
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->FieldCount(), 19);
    EXPECT_EQ(opened->Fields()[18].name, QStringLiteral("修改图像数据"));
    for (int row = 1; row <= 6; ++row) {
        ASSERT_TRUE(opened->GoToRow(row));
        TableValue flag, colour, kind;
        ASSERT_TRUE(opened->ReadField(8, flag) && opened->ReadField(9, colour) && opened->ReadField(1, kind));
        EXPECT_EQ(flag, TableValue(false));
        EXPECT_EQ(colour, TableValue(int32_t(0)));
        EXPECT_EQ(kind, TableValue(card[size_t(row - 1)].Kind));
    }
}

TEST_F(PaperProject, PicturesNamingOneMemoEntryPastTheBudgetAreRefused)
{
    // 1000 picture elements whose bytes all name one 1 MB entry: 1 GB if each were read.
    QFile hostile(FixturePath(QStringLiteral("hostile/vtb_shared_memo.vtb")));
    ASSERT_TRUE(hostile.open(QIODevice::ReadOnly));
    ElementVector elements = EveryKindCard();
    QString size = kCardSize55x90;
    EXPECT_FALSE(ReadPaperProjectFile(hostile.readAll(), elements, size));
    EXPECT_EQ(elements, EveryKindCard());
    EXPECT_EQ(size, kCardSize55x90);
}

TEST_F(PaperProject, ElementTableHasTheNineteenColumnsOfTheFileFormat)
{
    const QByteArray file = BuildPaperProjectContainer(EveryKindCard(), kCardSize90x55, {});
    ProjectContainer container;
    ASSERT_TRUE(container.FromBytes(file));
    const QByteArray table = container.Cell(1);
    auto at32 = [&](qsizetype at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | uint8_t(table[at + i]);
        return v;
    };
    EXPECT_EQ(table.left(8), QByteArray("WEDB\0\0\1\0", 8));
    EXPECT_EQ(at32(16), 6u);    // rows
    EXPECT_EQ(at32(24), 2103u); // record length
    EXPECT_EQ(at32(112), 19u);
    const struct {
        const char16_t* name;
        uint32_t type, offset, width;
    } columns[] = {
        {u"图层类别", 10, 4, 512},
        {u"OX", 3, 516, 0},
        {u"OY", 3, 520, 0},
        {u"LX", 3, 524, 0},
        {u"LY", 3, 528, 0},
        {u"图像类别", 10, 532, 512},
        {u"图像数据", 11, 1044, 0},
        {u"是否启用透明色", 7, 1048, 0},
        {u"图像透明色", 3, 1049, 0},
        {u"图层颜色", 3, 1053, 0},
        {u"文字大小", 3, 1057, 0},
        {u"文字内容", 12, 1061, 0},
        {u"文字类型", 10, 1065, 512},
        {u"文字字体", 10, 1577, 512},
        {u"透明度", 3, 2089, 0},
        {u"旋转角度", 3, 2093, 0},
        {u"文字_删除线", 7, 2097, 0},
        {u"文字_下划线", 7, 2098, 0},
        {u"修改图像数据", 11, 2099, 0},
    };
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(i + 1);
        const qsizetype at = 116 + 72 * i;
        QByteArray name = ToGb(QString::fromUtf16(columns[i].name));
        name.append(QByteArray(20 - name.size(), '\0'));
        EXPECT_EQ(table.mid(at, 20), name);
        EXPECT_EQ(at32(at + 20), columns[i].type);
        EXPECT_EQ(at32(at + 24), columns[i].offset);
        EXPECT_EQ(at32(at + 28), columns[i].width);
    }
    // The first row holds the text element at those offsets: its kind in a 512-byte
    // field, Left and Top as 32-bit integers, its colour and its two flags.
    const qsizetype row = 1484;
    EXPECT_EQ(table.mid(row + 4, 512), ToGb(kKindText) + QByteArray(512 - 4, '\0'));
    EXPECT_EQ(at32(row + 516), 10u);
    EXPECT_EQ(at32(row + 520), 20u);
    EXPECT_EQ(at32(row + 1053), 0x00FF8040u);
    EXPECT_EQ(at32(row + 1057), 12u);
    EXPECT_EQ(table[row + 2097], 1);
    EXPECT_EQ(table[row + 2098], 0);
}

TEST_F(PaperProject, EmptyCardKeepsItsSizeAndPreview)
{
    for (const QString& size : {kCardSize90x55, kCardSize90x54, kCardSize55x90}) {
        const QByteArray file = BuildPaperProjectFile({}, size, "white");
        ElementVector back = EveryKindCard();
        QString backSize;
        ASSERT_TRUE(ReadPaperProjectFile(file, back, backSize));
        EXPECT_TRUE(back.empty());
        EXPECT_EQ(backSize, size);
    }
}

TEST_F(PaperProject, OldTablesAndOtherNumberTypesLoad)
{
    const ElementVector card = EveryKindCard();
    // An 18-column table: no prepared pictures.
    std::vector<TableField> old(PaperDatabaseFields().begin(), PaperDatabaseFields().end() - 1);
    const TableStore oldTable = TableWith(old, card);
    ElementVector back;
    QString size;
    ASSERT_TRUE(
        ReadPaperProjectContainer(ContainerOf(oldTable.TableBytes(), oldTable.MemoBytes(), "9.0*5.4cm"), back, size));
    ASSERT_EQ(back.size(), card.size());
    for (size_t i = 0; i < card.size(); ++i) {
        CardElement expected = card[i];
        expected.ProcessedPicture.clear();
        EXPECT_EQ(back[i], expected) << i;
    }
    EXPECT_EQ(size, kCardSize90x54);

    // Numbers of other widths: a real 12.9 in OX loads as Left 12, a byte is
    // unsigned, a short keeps its sign.
    std::vector<TableField> mixed = PaperDatabaseFields();
    mixed[1].type = FieldType::Double;
    mixed[2].type = FieldType::Byte;
    mixed[3].type = FieldType::Short;
    mixed[15].type = FieldType::Float;
    const TableStore mixedTable = TableWith(mixed, card, [](std::vector<TableValue>& row) {
        row[1] = 12.9;
        row[2] = uint8_t(250);
        row[3] = int16_t(-2);
        row[15] = -45.7f;
    });
    ASSERT_TRUE(ReadPaperProjectContainer(ContainerOf(mixedTable.TableBytes(), mixedTable.MemoBytes(), "9.0*5.5cm"),
                                          back, size));
    for (const CardElement& e : back) {
        EXPECT_EQ(e.Rect.Left, 12);
        EXPECT_EQ(e.Rect.Top, 250);
        EXPECT_EQ(e.Rect.Width, -2);
        EXPECT_EQ(e.Rotation, -45);
    }
}

TEST_F(PaperProject, RefusesWrongTablesAndCardSizes)
{
    const ElementVector card = EveryKindCard();
    const TableStore good = TableWith(PaperDatabaseFields(), card);
    auto retyped = [&](int column, FieldType type, int width = 0) {
        std::vector<TableField> fields = PaperDatabaseFields();
        fields[size_t(column - 1)] = {QStringLiteral("x"), type, width};
        return TableStore(fields); // empty, but the column types alone decide
    };
    std::vector<TableField> seventeen(PaperDatabaseFields().begin(), PaperDatabaseFields().end() - 2);
    std::vector<TableField> twenty = PaperDatabaseFields();
    twenty.push_back({QStringLiteral("多余"), FieldType::Integer});
    const TableStore wrongTables[] = {
        TableStore(seventeen),          TableStore(twenty),
        retyped(1, FieldType::Integer), retyped(2, FieldType::Text, 8),
        retyped(7, FieldType::Memo),    retyped(8, FieldType::Integer),
        retyped(9, FieldType::Boolean), retyped(12, FieldType::Bytes),
        retyped(17, FieldType::Byte),   retyped(19, FieldType::Memo),
    };
    ElementVector back;
    QString size;
    for (const TableStore& table : wrongTables) {
        EXPECT_FALSE(
            ReadPaperProjectContainer(ContainerOf(table.TableBytes(), table.MemoBytes(), "9.0*5.5cm"), back, size))
            << table.FieldCount();
    }
    for (const QByteArray& cardSize : {QByteArray(), QByteArray("9.0*5.5"), QByteArray("9.0*5.5cm\0", 10),
                                       QByteArray("9.0*5.5CM"), QByteArray("\xFF\xFE")}) {
        EXPECT_FALSE(ReadPaperProjectContainer(ContainerOf(good.TableBytes(), good.MemoBytes(), cardSize), back, size));
    }
    EXPECT_FALSE(ReadPaperProjectContainer(ContainerOf({}, good.MemoBytes(), "9.0*5.5cm"), back, size));
    EXPECT_FALSE(ReadPaperProjectContainer(ContainerOf(good.TableBytes(), {}, "9.0*5.5cm"), back, size));
    EXPECT_TRUE(back.empty());
    EXPECT_TRUE(size.isEmpty());
    ASSERT_TRUE(ReadPaperProjectContainer(ContainerOf(good.TableBytes(), good.MemoBytes(), "9.0*5.5cm"), back, size));
    EXPECT_EQ(back, card);
}

TEST_F(PaperProject, TextsLongerThanTheirColumnAreNotSaved)
{
    ElementVector card = EveryKindCard();
    card[0].FontName = QString(257, QChar(u'宋')); // 514 bytes in a 512-byte column
    EXPECT_TRUE(BuildPaperProjectFile(card, kCardSize90x55, {}).isEmpty());
    card[0].FontName = QString(256, QChar(u'宋'));
    EXPECT_FALSE(BuildPaperProjectFile(card, kCardSize90x55, {}).isEmpty());
}

// ---- The project limit -------------------------------------------------------------

// The size of a card's file is worked out from the card, to the byte, before the
// file is made; a card the table refuses has none.
TEST_F(PaperProject, TheFileSizeIsKnownFromTheCardToTheByte)
{
    ElementVector photos = EveryKindCard();
    const QByteArray photo(300000, 'p');
    photos.push_back(MakePictureElement({0, 0, 300, 200}, photo));
    photos.push_back(MakePictureElement({300, 0, 300, 200}, photo, 50)); // the same bytes, stored again
    const struct {
        ElementVector card;
        QString size;
        QByteArray preview;
    } cases[] = {
        {{}, kCardSize90x55, {}},
        {EveryKindCard(), kCardSize55x90, "jpeg bytes"},
        {photos, kCardSize90x54, QByteArray(9000, 'j')},
    };
    for (const auto& c : cases) {
        const std::optional<qint64> stored = PaperProjectStoredSize(c.card, c.size, c.preview.size());
        ASSERT_TRUE(stored) << c.card.size();
        EXPECT_EQ(SealedProjectSize(*stored), BuildPaperProjectFile(c.card, c.size, c.preview).size()) << c.card.size();
    }
    ElementVector tooLong = EveryKindCard();
    tooLong[0].FontName = QString(257, QChar(u'宋'));
    EXPECT_EQ(PaperProjectStoredSize(tooLong, kCardSize90x55, 0), std::nullopt);
}

// A file up to the project limit is written and reads back; one past it is refused
// from the card's size before the file is made: the file on disk keeps its bytes, and
// when the card's own cells already pass the limit its preview is not even drawn. A
// small limit stands in for the real one where the file is written; past the real
// limit the picture's bytes are never read, so they are left as the allocator hands
// them over (pages never touched cost no memory).
TEST_F(PaperProject, AFileAtTheLimitIsWrittenAndOnePastItIsRefusedBeforeItIsMade)
{
    const auto dir = FreshTempDir();
    const QString path = dir->filePath(QStringLiteral("card.vtb"));
    const QByteArray earlier = BuildPaperProjectFile({}, kCardSize90x55, {});
    const QByteArray preview(5000, 'j');
    const qint64 small = qint64(1) << 20;
    const struct {
        qint64 limit;
        qint64 past; // bytes the file has beyond the limit
        bool previewDrawn;
        SaveOutcome outcome;
    } cases[] = {
        {small, 0, true, SaveOutcome::Saved},
        {small, 1, true, SaveOutcome::TooLarge},
        {small, preview.size() + 1, false, SaveOutcome::TooLarge},
        {kProjectFileLimit, 1, true, SaveOutcome::TooLarge},
        {kProjectFileLimit, preview.size() + 1, false, SaveOutcome::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " + " << c.past);
        ASSERT_TRUE(WriteFileAtomically(path, earlier));
        const ScopedHook<qint64> limit(ProjectFileLimitHook(), c.limit);
        // The card with a picture of n bytes: each byte more makes the file a byte larger.
        const auto cardWith = [&](qsizetype n) {
            ElementVector card = EveryKindCard();
            QByteArray bytes(n, Qt::Uninitialized);
            if (c.outcome == SaveOutcome::Saved)
                bytes.fill('p');
            card.push_back(MakePictureElement({0, 0, 300, 200}, bytes));
            return card;
        };
        const qint64 withOneByte = SealedProjectSize(*PaperProjectStoredSize(cardWith(1), kCardSize90x55, preview.size()));
        const ElementVector card = cardWith(qsizetype(1 + c.limit - withOneByte + c.past));
        int previews = 0;
        const auto makePreview = [&] {
            ++previews;
            return preview;
        };
        EXPECT_EQ(WritePaperProjectFile(path, card, kCardSize90x55, makePreview), c.outcome);
        EXPECT_EQ(previews, c.previewDrawn ? 1 : 0);
        EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("card.vtb")});
        if (c.outcome == SaveOutcome::TooLarge) {
            EXPECT_EQ(ReadWholeFile(path), earlier);
            continue;
        }
        bool ok = false;
        QByteArray saved = ReadProjectFile(path, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(saved.size(), c.limit);
        ElementVector back;
        QString size;
        ASSERT_TRUE(ReadPaperProjectFile(std::move(saved), back, size));
        EXPECT_EQ(back, card);
    }
}

// ---- Damaged files ---------------------------------------------------------------

TEST_F(PaperProject, ThousandsOfDamagedFilesAreRefused)
{
    const QByteArray good = BuildPaperProjectFile(EveryKindCard(), kCardSize90x55, "preview");
    std::mt19937 random(20240607);
    auto below = [&](qsizetype n) { return qsizetype(random() % uint32_t(n)); };
    const ElementVector sentinel = {EveryKindCard().back()};
    for (int i = 0; i < 4000; ++i) {
        QByteArray bytes = good;
        switch (i % 5) {
            case 0: { // one to three flipped bits
                for (int n = 1 + int(below(3)); n > 0; --n) {
                    const qsizetype at = below(bytes.size());
                    bytes[at] = char(bytes[at] ^ char(1 << below(8)));
                }
                break;
            }
            case 1: bytes.truncate(below(bytes.size())); break;
            case 2: bytes.insert(below(bytes.size() + 1), char(random())); break;
            case 3: { // a run of overwritten bytes
                const qsizetype at = below(bytes.size());
                for (qsizetype j = at; j < qMin(bytes.size(), at + 1 + below(64)); ++j)
                    bytes[j] = char(random());
                break;
            }
            default:
                bytes.resize(below(4096));
                for (char& c : bytes)
                    c = char(random());
        }
        if (bytes == good)
            continue;
        ElementVector elements = sentinel;
        QString size = QStringLiteral("unchanged");
        // Every other round hands the damaged bytes over, as opening a file does.
        const bool handOver = (i / 5) % 2 == 1;
        EXPECT_FALSE(handOver ? ReadPaperProjectFile(std::move(bytes), elements, size)
                              : ReadPaperProjectFile(bytes, elements, size))
            << "variant " << i;
        EXPECT_EQ(elements, sentinel);
        EXPECT_EQ(size, QStringLiteral("unchanged"));
    }
}

namespace {

uint32_t At32(const QByteArray& b, qsizetype at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + i]);
    return v;
}

QByteArray With32(QByteArray b, qsizetype at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

} // namespace

// Inside the cipher: containers and tables whose lengths, offsets, counts or types
// are wrong, as a damaged or hand-made file could hold them.
TEST_F(PaperProject, DamagedInnerFormatsAreRefused)
{
    const ElementVector card = EveryKindCard();
    TableStore goodTable = TableWith(PaperDatabaseFields(), card);
    const QByteArray table = goodTable.TableBytes();
    const QByteArray memo = goodTable.MemoBytes();
    const QByteArray container = ContainerOf(table, memo, "9.0*5.5cm");
    constexpr qsizetype kHeader = 1484, kRecord = 2103;
    std::mt19937 random(99);
    auto anyOther = [&](uint32_t keep) {
        uint32_t v;
        do
            v = (random() % 3 == 0) ? uint32_t(random() % 4096) : uint32_t(random());
        while (v == keep);
        return v;
    };

    std::vector<std::pair<QByteArray, QByteArray>> tables; // (table, memo) pairs
    for (int i = 0; i < 300; ++i) {
        tables.push_back({With32(table, 16, anyOther(6)), memo});       // row count
        tables.push_back({With32(table, 24, anyOther(kRecord)), memo}); // record length
        tables.push_back({With32(table, 112, anyOther(19)), memo});     // field count
        const qsizetype field = 116 + 72 * qsizetype(random() % 19);
        const uint32_t type = At32(table, field + 20);
        const uint32_t width = At32(table, field + 28);
        const uint32_t size = type == 10 ? width : (type == 7 ? 1 : 4);
        // offset pushed past the end of the record
        tables.push_back({With32(table, field + 24, kRecord - size + 1 + uint32_t(random() % 0xFFFF0000u)), memo});
        if (type == 10) // a text wider than the record allows
            tables.push_back(
                {With32(table, field + 28, kRecord - At32(table, field + 24) + 1 + uint32_t(random() % 100000)), memo});
        // a memo reference into the memo header or past its end
        const int row = int(random() % 6);
        const qsizetype refAt = kHeader + row * kRecord + (random() % 2 ? 1044 : 1061);
        const uint32_t badRef =
            random() % 2 ? 1 + uint32_t(random() % 511) : uint32_t(memo.size()) - 3 + uint32_t(random() % 100000);
        tables.push_back({With32(table, refAt, badRef), memo});
    }
    // A length in the memo image that runs past its end: for every stored value.
    for (int row = 0; row < 6; ++row)
        for (qsizetype column : {1044, 1061, 2099}) {
            const uint32_t ref = At32(table, kHeader + row * kRecord + column);
            if (ref == 0)
                continue;
            const uint32_t room = uint32_t(memo.size()) - ref - 4;
            tables.push_back({table, With32(memo, ref, room + 1)});
            tables.push_back({table, With32(memo, ref, 0xFFFFFFFF)});
        }
    // Every type code a column may not hold.
    const uint32_t codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0xFFFFFFFF};
    for (int column = 1; column <= 19; ++column) {
        const qsizetype at = 116 + 72 * (column - 1) + 20;
        const uint32_t own = At32(table, at);
        for (uint32_t code : codes) {
            const bool fits = (own == 3 && code >= 1 && code <= 6) ||
                              ((own == 10 || own == 12) && (code == 10 || code == 12)) || code == own;
            if (!fits)
                tables.push_back({With32(table, at, code), memo});
        }
    }
    ElementVector elements = {card.front()};
    QString size = QStringLiteral("unchanged");
    for (size_t i = 0; i < tables.size(); ++i)
        EXPECT_FALSE(
            ReadPaperProjectContainer(ContainerOf(tables[i].first, tables[i].second, "9.0*5.5cm"), elements, size))
            << "table variant " << i;

    // Container cell lengths that do not match what follows them.
    for (int i = 0; i < 500; ++i) {
        const qsizetype lengthAt = 12 + (random() % 2 ? 0 : 4 + table.size());
        EXPECT_FALSE(
            ReadPaperProjectContainer(With32(container, lengthAt, anyOther(At32(container, lengthAt))), elements, size))
            << "container variant " << i;
    }
    EXPECT_EQ(elements, ElementVector{card.front()});
    EXPECT_EQ(size, QStringLiteral("unchanged"));

    // Arbitrary damage inside the cipher may still make a readable card (a changed
    // colour is a valid colour); it must never read outside the bytes.
    for (int i = 0; i < 2000; ++i) {
        QByteArray bytes = container;
        for (int n = 1 + int(random() % 4); n > 0; --n) {
            const qsizetype at = qsizetype(random() % uint32_t(bytes.size()));
            bytes[at] = char(random());
        }
        ElementVector any;
        QString anySize;
        if (ReadPaperProjectContainer(bytes, any, anySize)) {
            EXPECT_EQ(any.size(), card.size());
            EXPECT_TRUE(IsKnownCardSize(anySize));
        }
    }
}
