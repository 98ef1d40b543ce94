// Where inserted and replaced pictures go and where the alignments put an element.
#include <gtest/gtest.h>

#include "paper/placement.h"

namespace {

const CardRect kCard90x55{0, 0, 900, 550};

struct InsertCase {
    QSize pixels;
    bool barcode;
    QSize expected;
};

} // namespace

TEST(PlacementTest, InsertedPicturesAtLeastAsLargeAsTheCardTakeItsSide)
{
    const InsertCase cases[] = {
        {{1800, 1100}, false, {900, 550}},
        {{500, 2000}, false, {137, 550}}, // taller than wide: fitted by its height
        {{600, 400}, false, {600, 400}},  // smaller: kept
        {{1000, 500}, false, {900, 450}},
        {{1000, 900}, false, {900, 810}}, // fitted by its width, taller than the card
        {{900, 100}, false, {900, 100}},  // exactly as wide as the card
        {{550, 550}, false, {900, 900}},  // a square as tall as the card: by its width
        {{2000, 300}, true, {2000, 300}}, // barcodes keep their pixels
    };
    for (const InsertCase& c : cases)
        EXPECT_EQ(FitInsertedPicture(c.pixels, c.barcode, kCard90x55), c.expected)
            << c.pixels.width() << "x" << c.pixels.height();
}

TEST(PlacementTest, OnACardOfNoAreaNothingIsFitted)
{
    EXPECT_EQ(FitInsertedPicture({1800, 1100}, false, CardRect{}), QSize(1800, 1100));
    EXPECT_EQ(FitInsertedPicture({1800, 1100}, false, CardRect{0, 0, 900, 0}), QSize(1800, 1100));
}

TEST(PlacementTest, ReplacedPicturesTakeTheOldPlaceCentred)
{
    const CardRect old{40, 20, 300, 100};
    const struct {
        QSize pixels;
        bool barcode;
        CardRect expected;
    } cases[] = {
        {{600, 200}, false, {40, 20, 300, 100}},
        {{60, 20}, false, {40, 20, 300, 100}}, // smaller pictures are enlarged
        {{200, 600}, false, {173, 20, 33, 100}},
        {{2000, 300}, true, {40, 20, 2000, 300}}, // a barcode keeps its pixels at the corner
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitReplacedPicture(old, c.pixels, c.barcode), c.expected)
            << c.pixels.width() << "x" << c.pixels.height();
}

TEST(PlacementTest, ReplacingOverARectangleOfNoAreaKeepsThePixelSize)
{
    for (const CardRect old : {CardRect{40, 20, 0, 100}, CardRect{40, 20, 300, 0}, CardRect{40, 20, -5, 100}})
        EXPECT_EQ(FitReplacedPicture(old, {600, 200}, false), (CardRect{40, 20, 600, 200}));
}

TEST(PlacementTest, TheSixAlignments)
{
    const CardRect r{120, 80, 301, 101};
    const struct {
        int mode;
        CardRect expected;
    } cases[] = {
        {1, {0, 80, 301, 101}},
        {2, {599, 80, 301, 101}},
        {3, {120, 0, 301, 101}},
        {4, {120, 449, 301, 101}},
        {5, {299, 80, 301, 101}},
        {6, {120, 224, 301, 101}},
        {0, r},
        {7, r},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlignedRect(r, c.mode, kCard90x55), c.expected) << "mode " << c.mode;
    // Wider than the card: right-aligned it starts left of the card.
    EXPECT_EQ(AlignedRect({10, 10, 1000, 50}, 2, kCard90x55).Left, -100);
    // Centring truncates toward zero.
    EXPECT_EQ(AlignedRect({10, 10, 1001, 50}, 5, kCard90x55).Left, -50);
}
