// Capturing and applying a card on a bare card surface: the run time needs the
// component list and a surface, never the designer's window.
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include "ecard/card/cardsurface.h"
#include "ecard/card/designedcard.h"
#include "ecard/designer/component.h"
#include "ecard/designer/state.h"
#include "ecard/runtime/ecardfile.h"
#include "ecard/runtime/ecardproject.h"
#include "platform/files.h"
#include "shell/windownames.h"
#include "testsupport.h"

namespace {

bool AnyDesignerWindow()
{
    for (const QWidget* w : QApplication::allWidgets())
        if (w->objectName() == kECardDesignerWindow)
            return true;
    return false;
}

} // namespace

class CardSnapshotTest : public StateTest {};

// The shipped cards hold pictures, labels, buttons and several pages: applied to a
// bare surface and captured back they are the rows they were, and the container
// written from them is the same bytes.
TEST_F(CardSnapshotTest, ShippedCardsApplyToABareSurfaceAndCaptureUnchanged)
{
    const QDir samples(ProgramDir() + QStringLiteral("/sample/vte"));
    const QStringList files = samples.entryList({QStringLiteral("*.vte")}, QDir::Files);
    ASSERT_GE(files.size(), 2);
    for (const QString& name : files) {
        const std::optional<ECardSnapshot> shipped = ReadECardProjectFile(ReadWholeFile(samples.filePath(name)));
        ASSERT_TRUE(shipped) << name.toStdString();
        ASSERT_FALSE(shipped->components.isEmpty()) << name.toStdString();
        gComponents.clear();
        CardSurfaceWindow surface;
        const std::optional<CardWindowChoices> choices = ApplyECardSnapshot(surface, *shipped, CardWindowChoices{});
        EXPECT_EQ(CurrentDesignedCard(), nullptr);
        EXPECT_FALSE(AnyDesignerWindow());
        ASSERT_TRUE(choices) << name.toStdString();
        ASSERT_EQ(gComponents.size(), shipped->components.size()) << name.toStdString();
        for (const CardComponent& c : gComponents)
            EXPECT_EQ(c.control ? c.control->parentWidget() : nullptr, surface.Client()) << name.toStdString();

        const ECardSnapshot captured = CaptureECardSnapshot(surface, *choices);
        EXPECT_EQ(captured.window, shipped->window) << name.toStdString();
        EXPECT_EQ(captured.components, shipped->components) << name.toStdString();
        EXPECT_EQ(BuildECardContainer(captured), BuildECardContainer(*shipped)) << name.toStdString();
        gComponents.clear();
    }
}

// A table without a window row leaves the surface's look and the caller's choices
// alone; the components still land on the surface.
TEST_F(CardSnapshotTest, NoWindowRowLeavesTheSurfaceAndTheChoices)
{
    ECardSnapshot snapshot;
    snapshot.hasWindowRow = false;
    ECardRow label;
    label.category = QStringLiteral("2");
    label.name = QStringLiteral("标签1");
    label.layer = 1;
    label.position = QStringLiteral("10;20;80;24");
    snapshot.components.append(label);

    CardSurfaceWindow surface;
    const QSize before = surface.OuterSize();
    EXPECT_FALSE(ApplyECardSnapshot(surface, snapshot, CardWindowChoices{1, 3, 2}));
    EXPECT_EQ(surface.OuterSize(), before);
    ASSERT_EQ(gComponents.size(), 1);
    ASSERT_TRUE(gComponents[0].control);
    EXPECT_EQ(gComponents[0].control->geometry(), QRect(10, 20, 80, 24));
    gComponents.clear();
}
