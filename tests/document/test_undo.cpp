#include <gtest/gtest.h>

#include "document/state.h"
#include "document/undo.h"
#include "testsupport.h"

namespace {

// A card state recognisable by the content of its single element.
ElementVector State(int n)
{
    CardElement e;
    e.Kind = kKindText;
    e.Content = QStringLiteral("S%1").arg(n);
    return {e};
}

int Shown(const ElementVector& list)
{
    return list.empty() ? -1 : list.front().Content.mid(1).toInt();
}

int At(int position)
{
    return Shown(gUndoSnapshots[size_t(position - 1)]);
}

class Undo : public StateTest {};

} // namespace

TEST_F(Undo, FollowsTheWorkedSequence)
{
    ElementVector shown;
    // Open: position 1 = S0; neither undo nor redo.
    PushUndoSnapshot(State(0));
    EXPECT_EQ(gUndoPosition, 1);
    EXPECT_EQ(gUndoRedoLimit, 0);
    EXPECT_FALSE(StepUndo(shown));
    EXPECT_FALSE(StepRedo(shown));

    // Five edits fill the ring.
    for (int i = 1; i <= 5; ++i)
        PushUndoSnapshot(State(i));
    EXPECT_EQ(gUndoPosition, 6);
    EXPECT_EQ(gUndoRedoLimit, 5);
    for (int p = 1; p <= 6; ++p)
        EXPECT_EQ(At(p), p - 1);

    // A sixth edit drops S0.
    PushUndoSnapshot(State(6));
    EXPECT_EQ(gUndoPosition, 6);
    EXPECT_EQ(gUndoRedoLimit, 6);
    for (int p = 1; p <= 6; ++p)
        EXPECT_EQ(At(p), p);

    // Undo twice (S4 shown), then a new edit S7: redo impossible.
    ASSERT_TRUE(StepUndo(shown));
    ASSERT_TRUE(StepUndo(shown));
    EXPECT_EQ(Shown(shown), 4);
    EXPECT_EQ(gUndoPosition, 4);
    PushUndoSnapshot(State(7));
    EXPECT_EQ(gUndoRedoLimit, 4);
    EXPECT_EQ(gUndoPosition, 5);
    EXPECT_EQ(At(5), 7);
    EXPECT_FALSE(CanRedo());
    EXPECT_FALSE(StepRedo(shown));

    // One undo shows S4 again and a redo returns to S7.
    ASSERT_TRUE(StepUndo(shown));
    EXPECT_EQ(Shown(shown), 4);
    ASSERT_TRUE(StepRedo(shown));
    EXPECT_EQ(Shown(shown), 7);
    EXPECT_FALSE(StepRedo(shown));
}

TEST_F(Undo, FiveUndosReachTheOldestKeptState)
{
    for (int i = 0; i <= 6; ++i)
        PushUndoSnapshot(State(i));
    ElementVector shown;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(StepUndo(shown));
    EXPECT_EQ(Shown(shown), 1);
    EXPECT_FALSE(StepUndo(shown));
    EXPECT_EQ(gUndoPosition, 1);
    // Redo walks all the way back up.
    for (int i = 2; i <= 6; ++i) {
        ASSERT_TRUE(StepRedo(shown));
        EXPECT_EQ(Shown(shown), i);
    }
    EXPECT_FALSE(StepRedo(shown));
}

TEST_F(Undo, SnapshotsAreCopiesNotShared)
{
    gElements = State(1);
    PushUndoSnapshot(gElements);
    gElements.front().Content = QStringLiteral("S9");
    EXPECT_EQ(At(1), 1);

    PushUndoSnapshot(gElements);
    ElementVector shown;
    ASSERT_TRUE(StepUndo(shown));
    shown.front().Content = QStringLiteral("S5");
    EXPECT_EQ(At(1), 1);
}

TEST_F(Undo, StoreOutsideTheRingChangesNothing)
{
    PushUndoSnapshot(State(1));
    for (int position : {0, 7, -1}) {
        StoreUndoSnapshot(position, State(5));
        EXPECT_EQ(At(1), 1);
        for (int p = 2; p <= 6; ++p)
            EXPECT_TRUE(gUndoSnapshots[size_t(p - 1)].empty());
    }
    StoreUndoSnapshot(3, State(5));
    EXPECT_EQ(At(3), 5);
    EXPECT_EQ(gUndoPosition, 1);
}
