// The colour popup driven with the mouse: swatch places and colours, marking the
// picker's colour, picks, the colour dialog and closing without a pick.
#include <QColorDialog>
#include <QTest>

#include "answers.h"
#include "platform/colour.h"
#include "platform/programstate.h"
#include "shell/colourpopup.h"
#include "shell/state.h"
#include "testsupport.h"

namespace {

// The frame that marks the swatch under the mouse.
QWidget* HoverFrame(const ColourPopupWindow& popup)
{
    return popup.findChild<QWidget*>(QStringLiteral("图形按钮3"));
}

// Tests compare colours in the integer form BgrFromColour gives, the form the picker and the popup
// use.
int32_t Bgr(int r, int g, int b)
{
    return BgrFromColour(QColor(r, g, b));
}

// One picker of 40 x 16 sits at (20, 30) in a shown owner; picked collects every colourPicked
// emission in order.
class ColourPopupTest : public StateTest {
protected:
    QWidget owner;
    ColourPicker* picker = nullptr;
    QList<int32_t> picked;

    void SetUp() override
    {
        StateTest::SetUp();
        owner.setObjectName(QStringLiteral("Owner"));
        owner.resize(300, 200);
        picker = new ColourPicker(&owner);
        picker->setGeometry(20, 30, 40, 16);
        QObject::connect(picker, &ColourPicker::colourPicked, [this](int32_t c) { picked << c; });
        owner.show();
    }
    void TearDown() override
    {
        // The popup is global, so one left open would carry its swatches into the next test.
        if (ColourPopupWindow* popup = OpenColourPopup())
            delete popup;
    }
    // The colour is set before the click because the popup takes it from the picker when it opens,
    // as gPopupColour shows.
    ColourPopupWindow* Open(int32_t colour)
    {
        picker->SetColour(colour);
        QTest::mouseClick(picker, Qt::LeftButton);
        return OpenColourPopup();
    }
    // gSwatches is 0-based, so entry 1 is index 0; at() asserts the index is in range.
    QWidget* Swatch(int entry) const { return gSwatches.at(entry - 1); } // 1-based
};

TEST_F(ColourPopupTest, SwatchesSitInTheirGridAndTakeThePalettesColours)
{
    ColourPopupWindow* popup = Open(Bgr(1, 2, 3));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->size(), QSize(174, 193));
    // The picker's local point (0, 16) is its lower-left corner, since it is 16 high, so the popup
    // opens just below it.
    EXPECT_EQ(popup->pos(), picker->mapToGlobal(QPoint(0, 16)));
    ASSERT_EQ(gSwatches.size(), 70);
    const struct {
        int entry;
        QRect geometry;
        QColor colour;
    } cases[] = {
        {1, {6, 29, 11, 11}, {255, 255, 255}},   {10, {159, 29, 11, 11}, {247, 150, 71}},
        {11, {5, 142, 11, 11}, {193, 1, 0}},     {20, {158, 142, 11, 11}, {112, 49, 163}},
        {21, {6, 47, 11, 13}, {242, 242, 242}},  {25, {6, 99, 11, 13}, {127, 127, 127}},
        {26, {23, 47, 11, 13}, {127, 127, 127}}, {53, {108, 73, 11, 13}, {195, 215, 156}},
        {70, {159, 99, 11, 13}, {151, 72, 6}},
    };
    // The centre of each swatch shows its colour: entry 1 at (6, 29, 11, 11) is read at (11, 34),
    // the middle of columns 6..16 and rows 29..39.
    const QImage shown = popup->grab().toImage();
    for (const auto& c : cases) {
        EXPECT_EQ(Swatch(c.entry)->geometry(), c.geometry) << c.entry;
        EXPECT_EQ(shown.pixelColor(c.geometry.center()), c.colour) << c.entry;
    }
    // No frame: the colour is not on the palette.
    EXPECT_FALSE(popup->CurrentFrame()->isVisible());
    EXPECT_EQ(gPopupColour, Bgr(1, 2, 3));
}

TEST_F(ColourPopupTest, TheSharedGreyMarksTheFirstSwatchInListOrder)
{
    ColourPopupWindow* popup = Open(Bgr(127, 127, 127));
    EXPECT_TRUE(popup->CurrentFrame()->isVisible());
    // Entry 26 has the same grey; the frame goes round entry 25 (6, 99, 11, 13), one pixel wider
    // on each side, so (5, 99, 13, 13).
    EXPECT_EQ(popup->CurrentFrame()->geometry(), QRect(5, 99, 13, 13)) << "entry 25: grid column 1, row 5";
    EXPECT_EQ(gPopupColour, Bgr(127, 127, 127));
}

TEST_F(ColourPopupTest, ClickingASwatchPicksItOnce)
{
    Open(Bgr(0, 0, 0));
    QWidget* swatch = Swatch(53);
    QTest::mouseMove(swatch);
    ColourPopupWindow* popup = OpenColourPopup();
    ASSERT_TRUE(HoverFrame(*popup)->isVisible());
    // Swatch 53 sits at (108, 73); the hover frame starts one pixel to its left.
    EXPECT_EQ(HoverFrame(*popup)->pos(), QPoint(107, 73));
    // The hover frame lies over the swatch, so the release lands on it.
    QTest::mouseClick(HoverFrame(*popup), Qt::LeftButton);
    EXPECT_EQ(picked, QList<int32_t>{Bgr(195, 215, 156)});
    EXPECT_EQ(picker->Colour(), Bgr(195, 215, 156));
    // A pick closes the popup.
    EXPECT_EQ(OpenColourPopup(), nullptr);
}

TEST_F(ColourPopupTest, LeavingTheSwatchesHidesTheHoverFrameAndTheCurrentFrameAppliesItsColour)
{
    ColourPopupWindow* popup = Open(Bgr(0, 176, 238));
    QTest::mouseMove(Swatch(3));
    // (2, 120) is left of every column and between the grey rows ending at y 111 and the row
    // starting at y 142, so it is on no swatch.
    QTest::mouseMove(popup, QPoint(2, 120));
    EXPECT_FALSE(HoverFrame(*popup)->isVisible());
    QTest::mouseClick(popup->CurrentFrame(), Qt::LeftButton);
    EXPECT_EQ(picked, QList<int32_t>{Bgr(0, 176, 238)});
}

TEST_F(ColourPopupTest, ClosingWithoutAPickLeavesThePickerAlone)
{
    Open(Bgr(255, 192, 0));
    OpenColourPopup()->close();
    // Runs deferred deletions so the closed popup is really destroyed before OpenColourPopup is
    // asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenColourPopup(), nullptr);
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_EQ(picker->Colour(), Bgr(255, 192, 0));

    // A second picker's popup closes the first without a pick.
    auto* second = new ColourPicker(&owner);
    second->setGeometry(100, 30, 40, 16);
    ColourPopupWindow* first = Open(Bgr(0, 0, 0));
    // The QPointer turns null only if the first popup is destroyed, so the check shows the second
    // click replaced the popup instead of reusing it.
    QPointer<ColourPopupWindow> watch(first);
    QTest::mouseClick(second, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_NE(OpenColourPopup(), nullptr);
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_EQ(OpenColourPopup()->Target(), second);
}

TEST_F(ColourPopupTest, APopupReopenedForAnotherPickerStillPicksAfterTheOldOneIsGone)
{
    auto* second = new ColourPicker(&owner);
    second->setGeometry(100, 30, 40, 16);
    QList<int32_t> secondPicked;
    QObject::connect(second, &ColourPicker::colourPicked, [&](int32_t c) { secondPicked << c; });
    Open(Bgr(0, 0, 0));
    second->SetColour(Bgr(127, 127, 127));
    // Opened directly for the second picker while the first picker's popup is still open.
    ShowColourPopup(200, 200, &owner, second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the first popup goes
    ColourPopupWindow* popup = OpenColourPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(gSwatches.size(), 70);
    // The current-colour frame marks entry 25; releasing on it applies that grey.
    QTest::mouseClick(popup->CurrentFrame(), Qt::LeftButton);
    EXPECT_EQ(secondPicked, QList<int32_t>{Bgr(127, 127, 127)});
    EXPECT_TRUE(picked.isEmpty());
}

TEST_F(ColourPopupTest, MoreColoursPicksTheDialogsColourOrGivesTheOldOneBack)
{
    // The same scripted dialog serves both passes: it notes the colour it was opened with, sets
    // (10, 20, 30), then accepts or rejects.
    for (const bool confirm : {true, false}) {
        picked.clear();
        ScriptedAnswers answers;
        QColor initial;
        answers.HandleModal([&](QDialog& dialog) {
            auto& colours = static_cast<QColorDialog&>(dialog);
            initial = colours.currentColor();
            colours.setCurrentColor(QColor(10, 20, 30));
            return confirm ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        ColourPopupWindow* popup = Open(Bgr(1, 2, 3));
        QTest::mouseClick(popup->findChild<QAbstractButton*>(QStringLiteral("图形按钮1")), Qt::LeftButton);
        EXPECT_EQ(initial, QColor(1, 2, 3));
        // A rejected dialog still emits one pick, with the colour the picker had.
        EXPECT_EQ(picked, QList<int32_t>{confirm ? Bgr(10, 20, 30) : Bgr(1, 2, 3)});
        EXPECT_EQ(OpenColourPopup(), nullptr);
    }
}

TEST_F(ColourPopupTest, ColourDialogNeedsSixteenCustomColours)
{
    ScriptedAnswers answers; // nothing may be shown
    int32_t colour = 5;
    // One short of sixteen custom colours: the call must fail before showing anything and leave
    // colour at 5.
    QList<int32_t> customs(15, 0);
    EXPECT_FALSE(RunChooseColourDialog(nullptr, colour, customs, 1));
    EXPECT_EQ(colour, 5);
}

TEST_F(ColourPopupTest, APickerDestroyedMeanwhileReceivesNothing)
{
    Open(Bgr(0, 0, 0));
    QWidget* swatch = Swatch(1);
    delete picker;
    picker = nullptr;
    // The swatch still belongs to the open popup; clicking it must close the popup and emit
    // nothing.
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(OpenColourPopup(), nullptr);
    EXPECT_TRUE(picked.isEmpty());
}

// The popup goes with the swatches and the picker it serves: a reset leaves no popup
// open that would pick into nothing, and the next picker opens a fresh one.
TEST_F(ColourPopupTest, TheProgramStateResetClosesAnOpenPopup)
{
    QPointer<ColourPopupWindow> first(Open(Bgr(1, 2, 3)));
    ASSERT_FALSE(first.isNull());
    ResetProgramState();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(OpenColourPopup(), nullptr);

    ColourPopupWindow* second = Open(Bgr(1, 2, 3));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(gSwatches.size(), 70);
    // The swatches are rebuilt as children of the new popup, not left pointing at the destroyed
    // one's.
    EXPECT_EQ(Swatch(1)->parentWidget(), second);
}

} // namespace
