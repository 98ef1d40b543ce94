// The bounds that keep a hostile file from taking the program's time and memory.
#include <gtest/gtest.h>

#include "answers.h"
#include "document/elementbuilders.h"
#include "document/paperproject.h"
#include "document/picture.h"
#include "document/state.h"
#include "platform/files.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"
#include "platform/tablestore.h"
#include "shell/projectfiles.h"
#include "testsupport.h"

namespace {

class Bounds : public StateTest {};

// A card of count small shapes.
ElementVector ShapesCard(int count)
{
    return ElementVector(size_t(count), MakeShapeElement(kKindRectangle, {1, 1, 2, 2}, 0));
}

// The project file with its element table's first row appended once more, built by
// hand from the table store, since the program writes no card of that many elements.
QByteArray WithOneMoreRow(const QByteArray& file)
{
    ProjectContainer container;
    if (!OpenProjectFile(file, kPaperProjectAlgorithm, container))
        return {};
    std::optional<TableStore> table = TableStore::Open(container.Cell(kTableCell), container.Cell(kMemoCell));
    if (!table || !table->GoToRow(1))
        return {};
    std::vector<TableValue> row(size_t(table->FieldCount()));
    for (int field = 1; field <= table->FieldCount(); ++field)
        if (!table->ReadField(field, row[size_t(field - 1)]))
            return {};
    if (!table->AppendRow(row))
        return {};
    container.SetCell(kTableCell, table->TableBytes());
    container.SetCell(kMemoCell, table->MemoBytes());
    return EncipherProject(container.ToBytes(), kPaperProjectAlgorithm);
}

} // namespace

TEST(TurnedCanvas, PicturesWithinTheBoundKeepTheirCanvasAndOthersGetNone)
{
    struct Case {
        QSize picture;
        int degrees;
        QSize canvas; // invalid: refused
    };
    const Case cases[] = {
        {{200, 100}, 90, {400, 200}},
        {{100, 200}, 90, {200, 400}},
        {{8192, 8192}, 90, {8192, 8192}}, // 256 MB of pixels exactly
        {{8193, 8193}, 90, {}},
        {{1000, 1}, 90, {}},  // about 1,000,000 x 1000
        {{65535, 1}, 90, {}}, // about 4.29e9 across: more than an int holds
        {{1, 65535}, 90, {}},
        {{0, 10}, 90, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RotatedCanvasSize(c.picture, c.degrees), c.canvas)
            << c.picture.width() << "x" << c.picture.height() << " by " << c.degrees;
    }
}

TEST_F(Bounds, AProjectWithMoreElementsThanACardHoldsIsDamaged)
{
    ElementVector elements;
    QString cardSize;
    const QByteArray full = BuildPaperProjectFile(ShapesCard(kMostPaperElements), kCardSize55x90, {});
    ASSERT_TRUE(ReadPaperProjectFile(full, elements, cardSize));
    EXPECT_EQ(elements.size(), size_t(kMostPaperElements));

    // Nor is such a card written.
    EXPECT_TRUE(BuildPaperProjectFile(ShapesCard(kMostPaperElements + 1), kCardSize55x90, {}).isEmpty());

    const QByteArray over = WithOneMoreRow(full);
    ASSERT_FALSE(over.isEmpty());
    elements = ShapesCard(3);
    EXPECT_FALSE(ReadPaperProjectFile(over, elements, cardSize));
    EXPECT_EQ(elements.size(), 3u);

    // Opened, it is refused as damaged and the open card stays.
    auto dir = FreshTempDir();
    ASSERT_TRUE(dir);
    const QString path = dir->filePath(QStringLiteral("many.vtb"));
    ASSERT_TRUE(WriteFileAtomically(path, over));
    gElements = ShapesCard(2);
    ScriptedAnswers answers;
    EXPECT_FALSE(LoadPaperProject(path));
    EXPECT_EQ(answers.messages(), QStringList{kDamagedProjectMessage});
    EXPECT_EQ(gElements.size(), 2u);
}
