/*
 * Checks the component model beneath the designer. The first tests cover the mapping between the
 * nine kind numbers and their captions, the defaults of a fresh record, and how geometry fields
 * turn text into numbers. On an open card through the ECardTest fixture, the rest cover rectangle
 * lookup, controls shared by copied records, restacking by the up and down buttons, and
 * design-time controls that ignore presses and focus.
 */
#include "ecardfixture.h"

#include "ecard/designer/designergeometry.h"

TEST(ComponentKinds, CaptionsNameTheNineKinds)
{
    // Kind k is the caption at index k - 1. Matching is exact, so a trailing space, a prefix or an
    // English name gives -1.
    const char* captions[] = {"图片",   "文字",   "视频/音频",    "按钮",    "编辑框",
                              "外形框", "超链接", "超文本浏览框", "图形按钮"};
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(KindFromCaption(QString::fromUtf8(captions[k - 1])), k);
        EXPECT_EQ(KindCaption(k), QString::fromUtf8(captions[k - 1]));
    }
    for (const char* other : {"", "图片 ", "图", "视频", "Picture"})
        EXPECT_EQ(KindFromCaption(QString::fromUtf8(other)), -1) << other;
}

TEST(ComponentKinds, AFreshRecordHasTheSongFaceAtSizeNine)
{
    const CardComponent record;
    EXPECT_EQ(record.font.face, QStringLiteral("宋体"));
    EXPECT_EQ(record.font.size, 9);
    EXPECT_FALSE(record.font.strikeout);
    EXPECT_FALSE(record.font.underline);
    EXPECT_TRUE(record.name.isEmpty());
    EXPECT_EQ(record.Control(), nullptr);
}

TEST(FieldNumbers, TheLeadingDecimalNumberCounts)
{
    // Only an optional sign and the integer digits at the start count, after leading spaces: 12.9
    // gives 12, 1e3 gives 1 and .5 gives 0. Text without a number gives 0, not the current value
    // 5.
    struct Case {
        const char* text;
        double value;
    } const cases[] = {{"12abc", 12}, {"12.9", 12}, {"-12.9", -12}, {" 7", 7}, {"abc", 0},
                       {"-", 0},      {".5", 0},    {"+3x", 3},     {"1e3", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GeometryValueFromText(5, QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(GeometryValueFromText(5, QString()), 5); // empty keeps the current value
}

class ModelTest : public ECardTest {};

TEST_F(ModelTest, ComponentRectReadsTheControlAndIsZeroOutsideTheList)
{
    Open();
    Add(6, {10, 20, 100, 50});
    EXPECT_EQ(GetComponentRect(1), QRect(10, 20, 100, 50));
    // Component numbers are 1-based; 0, negatives and numbers past the list give an empty
    // rectangle at the origin.
    for (int n : {0, -1, 2})
        EXPECT_EQ(GetComponentRect(n), QRect(0, 0, 0, 0)) << n;
}

TEST_F(ModelTest, ACopiedRecordSharesTheLiveControl)
{
    Open();
    Add(4, {0, 0, 80, 60});
    const CardComponent copy = gComponents[0];
    DestroyComponentControl(1);
    // Destroying the control through the list also empties the copy's Control(), so a copied
    // record holds no control of its own.
    EXPECT_EQ(copy.Control(), nullptr);
    EXPECT_EQ(gComponents[0].Control(), nullptr);
    EXPECT_EQ(GetComponentRect(1), QRect(0, 0, 0, 0));
}

TEST_F(ModelTest, UpAndDownRestackTheSelectedComponent)
{
    // 超级按钮14 moves the selected record one place up the list and 超级按钮4 one place down, and the
    // selection follows the moved record. At either end, or with selection 0 or -1, nothing
    // changes.
    struct Case {
        const char* button;
        int selected;
        int expectedSelected;
        QStringList expectedOrder;
    } const cases[] = {
        {"超级按钮14", 2, 3, {"A", "C", "B"}}, // up: B goes above C
        {"超级按钮14", 3, 3, {"A", "B", "C"}}, // the topmost stays
        {"超级按钮14", -1, -1, {"A", "B", "C"}}, {"超级按钮14", 0, 0, {"A", "B", "C"}},
        {"超级按钮4", 2, 1, {"B", "A", "C"}}, // down: B goes below A
        {"超级按钮4", 1, 1, {"A", "B", "C"}}, // the bottom stays
        {"超级按钮4", -1, -1, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh program state, so the three records are A, B, C again.
        ResetProgramState();
        Open();
        for (const char* name : {"A", "B", "C"}) {
            const int n = Add(6, {0, 0, 50, 50});
            gComponents[n - 1].name = QString::fromUtf8(name);
        }
        gSelectedComponent = c.selected;
        Click(c.button);
        QStringList order;
        for (const CardComponent& r : gComponents)
            order << r.name;
        EXPECT_EQ(order, c.expectedOrder) << c.button << " " << c.selected;
        EXPECT_EQ(gSelectedComponent, c.expectedSelected) << c.button << " " << c.selected;
        // The screen order is the list order: the last record's control is on top.
        const QObjectList children = Client()->children();
        int lastIndex = -1;
        for (const CardComponent& r : gComponents) {
            const int at = int(children.indexOf(r.Control()));
            EXPECT_GT(at, lastIndex) << "stacking of " << r.name.toStdString();
            lastIndex = at;
        }
    }
}

TEST_F(ModelTest, ClonesTakeNeitherPressesNorFocus)
{
    Open();
    for (int kind = 1; kind <= 9; ++kind) {
        const int n = Add(kind, {0, 0, 60, 40});
        // Every kind's control lets presses through and takes no focus, so childAt at a covered
        // point finds nothing.
        EXPECT_TRUE(gComponents[n - 1].Control()->testAttribute(Qt::WA_TransparentForMouseEvents)) << kind;
        EXPECT_EQ(gComponents[n - 1].Control()->focusPolicy(), Qt::NoFocus) << kind;
    }
    EXPECT_EQ(Client()->childAt(10, 10), nullptr); // a press there reaches the surface itself
}
