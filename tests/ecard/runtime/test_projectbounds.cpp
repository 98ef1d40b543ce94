// Project files holding more than a card made in the designer: opened through the
// real designer, each is refused as damaged at once and leaves the blank card; files
// at the bounds open. The hostile files are what a maker of such files would hand out.
#include "runtimefixture.h"

#include "ecard/designer/packedlist.h"
#include "platform/bounds.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"
#include "platform/tablestore.h"

namespace {

// The single message Reopen is expected to report for each refused file, compared as the whole
// list of messages.
const QString kDamaged = QStringLiteral("文件已损坏或不是名片项目文件");

// Builds a category "2" row at a fixed position whose texts are an eight-field list with the
// caption as the seventh field; serial id and layer are both 1, so copies of it are identical
// rows.
ECardRow Label(const QString& caption, const QString& actions = QString())
{
    ECardRow row;
    row.category = QStringLiteral("2");
    row.name = QStringLiteral("文字:1");
    row.serialId = 1;
    row.layer = 1;
    row.position = QStringLiteral("1;2;30;20");
    row.actions = actions;
    row.texts =
        EncodeFieldList({QStringLiteral("宋体"), QStringLiteral("假"), QStringLiteral("假"), QStringLiteral("假"),
                         QStringLiteral("假"), QStringLiteral("9"), caption, QStringLiteral("0")});
    return row;
}

// A project file of the components as given, written without the writer's checks,
// as a hostile maker would; patch may then change the table image.
QByteArray RawProjectFile(const QList<ECardRow>& components, const std::function<void(QByteArray&)>& patch = {})
{
    // The window row and the startup row go first, so component rows start at the third record of
    // the table.
    TableStore table(ECardDatabaseFields());
    QList<ECardRow> rows = {MakeWindowRow(ECardWindowSettings{}), StartupWindowRow()};
    rows += components;
    for (const ECardRow& r : rows)
        EXPECT_TRUE(table.AppendRow(
            {r.category, r.name, r.serialId, r.layer, r.visible, r.position, r.actions, r.texts, r.bytes}));
    QByteArray image = table.TableBytes();
    // The patch runs on the table image before it is wrapped and enciphered, so it can change the
    // stored records in ways the table store would not write.
    if (patch)
        patch(image);
    ProjectContainer container;
    container.SetCell(kTableCell, image);
    container.SetCell(kMemoCell, table.MemoBytes());
    return EncipherProject(container.ToBytes(), kElectronicProjectAlgorithm);
}

// Points the texts field (record offset 553) of every component row at row 3's entry.
void ShareTheFirstComponentsTexts(QByteArray& image)
{
    // The first component's record follows 764 bytes and the two leading rows of 561 bytes each,
    // so it starts at 764 + 1122 = 1886; the next starts at 2447.
    const qsizetype first = 764 + 2 * 561;
    for (qsizetype at = first + 561; at < image.size(); at += 561)
        image.replace(at + 553, 4, image.mid(first + 553, 4));
}

// An action list of count copies of the same one-field action item.
QString Actions(int count)
{
    return EncodeActionList(QStringList(count, EncodeFieldList({QStringLiteral("退出程序")})));
}

QString OverlappingCaption()
{
    // 40 ends each naming the whole 20,000-character caption again.
    QString ends;
    for (int i = 0; i < 40; ++i)
        ends += QStringLiteral("20000;0;");
    // The 40 ends each span the whole 20,000-character caption, so expanding them gives 40 ×
    // 20,000 = 800,000 characters from about 20,000 stored.
    return ends + QLatin1Char('$') + QString(20000, QLatin1Char('c'));
}

} // namespace

TEST_F(RuntimeTest, HostileProjectFilesAreRefusedAndLeaveTheBlankCard)
{
    for (const char* name :
         {"vte_compact_100000_components.vte", "vte_huge_geometry.vte", "vte_packed_amplification_texts.vte"}) {
        // Each fixture must yield exactly the damaged message and nothing else; the name is
        // streamed so a failure shows which file it was.
        EXPECT_EQ(Reopen(FixturePath(QStringLiteral("hostile/") + QString::fromUtf8(name))), QStringList{kDamaged})
            << name;
        // A refused file must not leave a partial card: only the one blank page remains.
        EXPECT_EQ(gPageTabs.size(), 1) << "the blank card chosen afterwards";
        EXPECT_TRUE(gComponents.isEmpty()) << name;
    }
}

TEST_F(RuntimeTest, ProjectsPastABoundAreRefusedAndAtItOpen)
{
    const QString longest(kMostStoredTextChars, QChar(0x4E2D)); // "中", two bytes each
    // Each case pairs the rows and an optional patch with whether the reader must accept them;
    // every bound is tested at its limit and one past it.
    const struct Case {
        const char* what;
        QList<ECardRow> components;
        std::function<void(QByteArray&)> patch;
        bool opens;
    } cases[] = {
        {"components at the bound", QList<ECardRow>(kMostCardComponents, Label(QStringLiteral("a"))), {}, true},
        {"one component more", QList<ECardRow>(kMostCardComponents + 1, Label(QStringLiteral("a"))), {}, false},
        {"actions at the bound", {Label(QStringLiteral("a"), Actions(kMostPackedItems))}, {}, true},
        {"one action more", {Label(QStringLiteral("a"), Actions(kMostPackedItems + 1))}, {}, false},
        {"the longest caption", {Label(longest)}, {}, true},
        {"a caption one character longer", {Label(longest + QLatin1Char('a'))}, {}, false},
        {"an action field one character longer",
         {Label(QStringLiteral("a"), EncodeActionList({EncodeFieldList(
                                         {QStringLiteral("弹出信息框"), QString(), longest + QLatin1Char('a')})}))},
         {},
         false},
        {"a plain browser address one character longer",
         {[&] {
             ECardRow browser = Label(QString());
             browser.category = QStringLiteral("8");
             browser.texts = QStringLiteral("http://") + QString(kMostStoredTextChars, QLatin1Char('w'));
             return browser;
         }()},
         {},
         false},
        {"caption items overlapping past the budget",
         {[] {
             ECardRow label = Label(QString());
             label.texts = OverlappingCaption();
             return label;
         }()},
         {},
         false},
    };
    for (const Case& c : cases) {
        const std::optional<ECardSnapshot> snapshot = ReadECardProjectFile(RawProjectFile(c.components, c.patch));
        // ASSERT stops the test at the first wrong verdict, so the following comparison never runs
        // on a mismatched case.
        ASSERT_EQ(snapshot.has_value(), c.opens) << c.what;
        if (snapshot) {
            // An accepted file must give back exactly the component rows it was built from; the
            // window and startup rows are not part of snapshot->components.
            EXPECT_EQ(snapshot->components, c.components) << c.what;
        }
    }

    // Labels whose texts all name the first one's entry: a few read it shared, many
    // pass the file's expansion budget.
    const ECardRow big = Label(QString(20000, QLatin1Char('s')));
    ECardRow empty = Label(QString());
    // The empty labels store no texts of their own; the patch then points them at the first
    // label's entry.
    empty.texts.clear();
    const std::optional<ECardSnapshot> few =
        ReadECardProjectFile(RawProjectFile({big, empty, empty}, ShareTheFirstComponentsTexts));
    ASSERT_TRUE(few);
    // All three rows read the shared 20,000-character caption, so each equals the big label.
    EXPECT_EQ(few->components, QList<ECardRow>(3, big));
    // With 200 labels sharing it, the expansion would be 200 × 20,000 = 4,000,000 characters, and
    // the file is refused.
    EXPECT_FALSE(ReadECardProjectFile(
        RawProjectFile(QList<ECardRow>{big} + QList<ECardRow>(199, empty), ShareTheFirstComponentsTexts)));

    // Through the designer: a refused file leaves the blank card, one at the bound opens.
    Open();
    const QString over = PathOf(QStringLiteral("over.vte"));
    ASSERT_TRUE(WriteFileAtomically(over, RawProjectFile({Label(longest + QLatin1Char('a'))})));
    EXPECT_EQ(Reopen(over), QStringList{kDamaged});
    EXPECT_TRUE(gComponents.isEmpty());
    const QString at = PathOf(QStringLiteral("at.vte"));
    ASSERT_TRUE(WriteFileAtomically(at, RawProjectFile({Label(longest)})));
    // An empty message list from Reopen means the file opened without complaint.
    EXPECT_TRUE(Reopen(at).isEmpty());
    ASSERT_EQ(gComponents.size(), 1);
    // The one component must carry the full longest caption, read back intact.
    EXPECT_EQ(static_cast<TextLabelControl*>(gComponents[0].Control())->Caption(), longest);
}

TEST_F(RuntimeTest, TheWriterStoresNoMoreThanTheReaderTakes)
{
    ECardSnapshot s;
    s.window = MakeWindowRow(ECardWindowSettings{});
    s.components = QList<ECardRow>(kMostCardComponents, Label(QStringLiteral("a")));
    // BuildECardProjectFile signals refusal by returning empty bytes, so non-empty output means
    // the writer accepted the snapshot.
    EXPECT_FALSE(BuildECardProjectFile(s).isEmpty());
    s.components.append(Label(QStringLiteral("a")));
    // One component past kMostCardComponents is refused by the writer, matching the reader's
    // bound.
    EXPECT_TRUE(BuildECardProjectFile(s).isEmpty());
    s.components = {Label(QString(kMostStoredTextChars + 1, QLatin1Char('a')))};
    EXPECT_TRUE(BuildECardProjectFile(s).isEmpty());
    s.components = {Label(QStringLiteral("a"), Actions(kMostPackedItems + 1))};
    EXPECT_TRUE(BuildECardProjectFile(s).isEmpty());
}

TEST_F(RuntimeTest, StoredPositionsAreClampedBeforeTheyBecomeRectangles)
{
    const struct {
        const char* position;
        QRect rect;
    } cases[] = {
        {"2147483647;2147483647;2147483647;2147483647", QRect(10000, 10000, 10000, 10000)},
        {"-2147483648;-2147483648;-2147483648;-2147483648", QRect(-10000, -10000, 0, 0)},
        {"99999999999999;-99999999999999;5;6", QRect(10000, -10000, 5, 6)},
        {"10000;-10000;10000;0", QRect(10000, -10000, 10000, 0)},
    };
    Open();
    for (const auto& c : cases) {
        ECardRow label = Label(QStringLiteral("a"));
        label.position = QString::fromUtf8(c.position);
        // The same path is overwritten and reopened on every pass, so each case starts from its
        // own file.
        const QString path = PathOf(QStringLiteral("far.vte"));
        ASSERT_TRUE(WriteFileAtomically(path, RawProjectFile({label})));
        EXPECT_TRUE(Reopen(path).isEmpty()) << c.position;
        ASSERT_EQ(gComponents.size(), 1);
        EXPECT_EQ(gComponents[0].Control()->Rect(), c.rect) << c.position;
    }
}
