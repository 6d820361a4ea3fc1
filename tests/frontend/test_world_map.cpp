// The world map's rules: which region a click hits, which regions a mission
// may start from, the tax buttons, the moods, and the painting of masks into
// the 320 x 200 picture, clipped at its edges; and the forged masks.
#include "frontend/load_tables.h"
#include "frontend/world_map.h"
#include "library/screen.h"
#include "tests/frontend/campaign_fixture.h"
#include "tools/forge/region_masks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test starts with every mask empty and the cheat off, then sets just the mask bytes it
// needs. The global region_masks points into this fixture's vector, so the vector must keep its
// size after SetUp, and teardown clears the pointer before the vector is destroyed.
class WorldMap : public ::testing::Test {
  protected:
    void SetUp() override {
        small_campaign();
        masks.assign(size_t(kRegionCount * kRegionMaskBytes), 0);
        region_masks       = masks.data();
        all_missions_cheat = 0;
    }
    void TearDown() override { region_masks = nullptr; }
    // Column and row count mask bytes, one per picture pixel, while boxes and clicks use logical
    // units twice as fine.
    void set_mask(int r, int column, int row) {
        masks[size_t(r * kRegionMaskBytes + row * kRegionMaskWidth + column)] = 1;
    }
    std::vector<UBYTE> masks;
};

TEST_F(WorldMap, AClickHitsTheFirstRegionWhoseMaskIsSetStrictlyInsideItsBox) {
    // Region 9's box is (290, 70)-(418, 158); region 21's (288, 124)-(416, 212)
    // overlaps it.
    set_mask(9, 0, 0);
    // The last byte of the mask covers logical x 290 + 126 to 417 and y 70 + 86 to 157, so the
    // click at (417, 157) is the last one that can hit.
    set_mask(9, 63, 43);
    set_mask(9, 10, 30);
    set_mask(21, 11, 3); // logical (310, 130): region 9's mask byte (10, 30)
    // The click at (313, 131) halves to byte (12, 3) in region 21 but to (11, 30) in region 9,
    // which stays empty, so the search must go on past region 9.
    set_mask(21, 12, 3);
    struct Case {
        SLONG x, y;
        UBYTE region;
    };
    const Case cases[] = {
        {291, 71, 9},   {290, 71, 50},  {291, 70, 50}, // the box's own edges are outside
        {417, 157, 9},  {418, 157, 50},                // the far corner
        {310, 130, 9},  // both masks set: the first region in index order
        {313, 131, 21}, // only region 21's
        {300, 80, 50},  // inside region 9's box, in a hole of its mask
    };
    // The unary plus turns the byte into an int, so that a failure prints a number and not a
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(+region_at(c.x, c.y, masks.data()), +c.region) << c.x << ", " << c.y;
    // Without masks the answer is 50, the same as for a click that hits no region.
    EXPECT_EQ(+region_at(310, 130, nullptr), 50);
}

// An own quiet region is never selectable without the cheat, while a region in revolt is, whoever
// owns it. A quiet foreign region needs a quiet own region that names it as a neighbour, or
// mission 1. Owner 0 is the player here, 2 is someone else, and unrest 255 counts as revolt.
TEST_F(WorldMap, MissionsStartFromRevoltsNeighboursOfQuietOwnRegionsAndMissionOne) {
    // Region 4 (SCANDINAVIA) names region 10; region 9 plays mission 1.
    struct Case {
        const char* what;
        int own4, own10, own9;
        SWORD unrest4, unrest10, unrest9;
        UBYTE cheat;
        UBYTE selectable10, selectable9;
    };
    const Case cases[] = {
        {"nothing owned", 0, 0, 0, 30, 30, 30, 0, 0, 1},
        {"a neighbour of an own region", 1, 0, 0, 30, 30, 30, 0, 1, 1},
        {"... that is in revolt", 1, 0, 0, 255, 30, 30, 0, 0, 1},
        {"an own quiet region, mission 1 too", 1, 1, 1, 30, 30, 30, 0, 0, 0},
        {"an own region in revolt", 0, 1, 1, 30, 255, 255, 0, 1, 1},
        {"a foreign region in revolt", 0, 0, 0, 30, 255, 30, 0, 1, 1},
        {"every region with the hidden mode", 1, 1, 1, 30, 30, 30, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The campaign is set up again for each case before the three regions get the case's
        // owners and unrest.
        small_campaign();
        all_missions_cheat = c.cheat;
        regions[4].owner   = c.own4 ? 0 : 2;
        regions[10].owner  = c.own10 ? 0 : 2;
        regions[9].owner   = c.own9 ? 0 : 2;
        regions[4].unrest  = c.unrest4;
        regions[10].unrest = c.unrest10;
        regions[9].unrest  = c.unrest9;
        EXPECT_EQ(+region_selectable(10), +c.selectable10);
        EXPECT_EQ(+region_selectable(9), +c.selectable9);
    }
    // The last case leaves the cheat on; it has to be off here so that index 50 is refused under
    // the ordinary rules.
    all_missions_cheat = 0;
    EXPECT_EQ(+region_selectable(50), 0);
}

TEST_F(WorldMap, TaxesStayBetweenNoneAndAll) {
    struct Case {
        UBYTE tax;
        int step;
        UBYTE after;
    };
    // The sums must be limited before they go back into a byte: 5 - 10 gives 0, where a wrapped
    // byte would hold 251, and 95 + 10 gives 100.
    for (const Case c : {Case{5, -10, 0}, Case{95, 10, 100}, Case{30, 1, 31}, Case{0, -1, 0},
                         Case{100, 1, 100}, Case{40, -10, 30}}) {
        regions[3].tax_chosen = c.tax;
        adjust_tax(c.step, 3);
        EXPECT_EQ(+regions[3].tax_chosen, +c.after) << +c.tax << " " << c.step;
    }
}

TEST_F(WorldMap, TheMoodFollowsTheUnrest) {
    struct Case {
        SWORD unrest;
        int text;
    };
    // The values sit on both sides of each step: a new mood begins at 47, 95, 160, 209 and 254.
    for (const Case c : {Case{0, 118}, Case{46, 118}, Case{47, 119}, Case{94, 119}, Case{95, 120},
                         Case{159, 120}, Case{160, 121}, Case{208, 121}, Case{209, 122},
                         Case{253, 122}, Case{254, 123}, Case{255, 123}})
        EXPECT_EQ(mood_text(c.unrest), c.text) << c.unrest;
}

TEST_F(WorldMap, RegionsAtTheRightEdgeAreClippedNotWrapped) {
    // Region 14's box starts at pixel column 266; its mask reaches column 329.
    std::vector<UBYTE> picture(kMcgaSize, 0);
    for (int row = 0; row < kRegionMaskHeight; ++row)
        for (int column = 0; column < kRegionMaskWidth; ++column)
            set_mask(14, column, row);
    // Of the 64 columns, 54 fit between 266 and 319. Without clipping, the other ten would land at
    // the left end of the next row, so the mask's row 38 would show at columns 0 to 9 of row 39.
    draw_region(14, 9, picture.data());
    const int top = 38, left = 266;
    for (int row = 0; row < 50; ++row)
        for (int x = 0; x < 320; ++x) {
            const bool inside = row >= top && row < top + 44 && x >= left;
            EXPECT_EQ(picture[size_t(row * 320 + x)], inside ? 9 : 0) << x << ", " << row;
        }
}

TEST_F(WorldMap, RegionsBlinkFourFramesShownAndFourDark) {
    // The fill is neither 0 nor an expected colour by accident of a cleared buffer: a dark frame
    // has to write its 0 over 0xEE to pass.
    std::vector<UBYTE> work(kMcgaSize, 0xEE);
    UBYTE* old_work = WScreen;
    WScreen         = work.data();
    set_mask(10, 20, 20); // a neighbour of region 4
    set_mask(33, 5, 5);   // in revolt
    regions[4].owner   = 0;
    regions[33].unrest = kRevolt;
    players[0].colour  = 2;
    // Box corners are halved to pixels before the mask offset is added: (334, 54) becomes (167,
    // 27), and byte (20, 20) then lies at pixel (187, 47).
    const size_t at10  = size_t((54 / 2 + 20) * 320 + 334 / 2 + 20);
    const size_t at33  = size_t((122 / 2 + 5) * 320 + 66 / 2 + 5);
    for (UBYTE frame = 0; frame < 16; ++frame) {
        blink_selectable_regions(4, frame);
        // Bit 2 of the frame number gives the rhythm: 0 to 3 shown, 4 to 7 dark, 8 to 11 shown
        // again.
        const bool dark = frame & 4;
        EXPECT_EQ(work[at10], dark ? 0 : region_colours[players[1].colour]) << +frame;
        EXPECT_EQ(work[at33], dark ? 0 : region_colours[2]) << +frame;
    }
    // The work buffer dies with this test, so the global screen pointer must not keep its address.
    WScreen = old_work;
}

TEST(ForgedRegionMasks, EachPixelHasOneRegionAndEachAnchorItsOwn) {
    const Bytes masks = forge_region_masks();
    ASSERT_EQ(masks.size(), size_t(kRegionCount * kRegionMaskBytes));
    // Rows are 340 wide because some masks run past column 319; at 320 those pixels would fall on
    // the next row and look like overlaps. -1 marks a pixel that no region has taken.
    std::vector<int> owner(size_t(340 * 200), -1);
    bool past_edge[kRegionCount] = {};
    for (int r = 0; r < kRegionCount; ++r) {
        const int left = region_info[r].mask_x / 2, top = region_info[r].mask_y / 2;
        int set = 0;
        for (int row = 0; row < kRegionMaskHeight; ++row)
            for (int column = 0; column < kRegionMaskWidth; ++column) {
                if (!masks[size_t(r * kRegionMaskBytes + row * kRegionMaskWidth + column)])
                    continue;
                ++set;
                const int x = left + column, y = top + row;
                EXPECT_LT(y, 155) << r;
                EXPECT_GE(x, 6) << r;
                if (x >= 320) past_edge[r] = true;
                // The reference both reads the earlier owner and records the new one, so an
                // overlap is reported with the numbers of both regions.
                int& o = owner[size_t(y * 340 + x)];
                EXPECT_EQ(o, -1) << "pixel " << x << ", " << y << " of " << r << " and " << o;
                o = r;
            }
        EXPECT_GT(set, 20) << r;
        const RegionInfo& info = region_info[r];
        // Anchors are offsets from the box corner in logical units. Since region_at takes the
        // first match, the anchor must lie on a set byte of its own mask.
        EXPECT_EQ(
            +region_at(info.mask_x + info.anchor_x, info.mask_y + info.anchor_y, masks.data()), r);
    }
    // This fails both when one of these three regions stops short of the edge and when another
    // region crosses it.
    for (int r = 0; r < kRegionCount; ++r)
        EXPECT_EQ(past_edge[r], r == 14 || r == 44 || r == 45) << r;
}

} // namespace
