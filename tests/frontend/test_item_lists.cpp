// The shop's lists: which record a click in the right-hand list names when
// only some records are on offer, and the ammunition bar's length.
#include "frontend/campaign.h"
#include "frontend/item_lists.h"
#include "library/screen.h"
#include "mission/state.h"
#include "tests/support/work_block.h"

#include <gtest/gtest.h>

namespace {

class ItemLists : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_mission_state();
        new_game();
        for (auto& m : mod_research)
            m.state = kResearchLocked;
        for (auto& w : weapon_research)
            w.state = kResearchLocked;
    }
};

TEST_F(ItemLists, RowsCountOnlyTheRecordsOnOffer) {
    // Mods 2, 5 and 9 are bought in the shop; mod 7 is open to research.
    mod_research[1].state = kResearchAvailable;
    mod_research[4].state = kResearchAvailable;
    mod_research[8].state = kResearchAvailable;
    mod_research[6].state = 40;
    const struct {
        SLONG x, y;
        bool researchable;
        UBYTE record;
    } cases[] = {
        {501, 107, false, 2}, // above the first row's top still rounds to row 0
        {560, 123, false, 2}, // row 0 ends at 123
        {560, 124, false, 5}, // row 1
        {560, 136, false, 9}, // row 2
        {560, 148, false, 0}, // no fourth record on offer
        {500, 130, false, 0}, // the panel's edges are outside
        {626, 130, false, 0}, {560, 106, false, 0}, {560, 342, false, 0},
        {625, 341, false, 0}, {560, 115, true, 7}, // the research list
        {560, 127, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(+list_item_at(kModList, c.x, c.y, c.researchable), c.record)
            << c.x << "," << c.y << (c.researchable ? " researchable" : "");
}

TEST_F(ItemLists, TheWeaponListEndsAtItsEndMarkerAndUnknownListsAreEmpty) {
    weapon_research[0].state = kResearchAvailable;
    weapon_research[3].state = kResearchAvailable;
    weapon_research[3].kind  = 255; // nothing past it is listed
    weapon_research[5].state = kResearchAvailable;
    EXPECT_EQ(+list_item_at(kWeaponList, 560, 113, false), 1);
    EXPECT_EQ(+list_item_at(kWeaponList, 560, 125, false), 0);
    EXPECT_EQ(+list_item_at(7, 560, 113, false), 0);
}

TEST(AmmoBar, LengthFollowsTheLoadOfTheMaximum) {
    UBYTE* block = attach_work_block(0);
    ScreenMode   = kScreenMcga;
    const struct {
        SLONG maximum, ammo, pixels; // width in pixels of the 320-wide picture
    } cases[] = {
        {10, 5, 6}, {10, 10, 12}, {10, 20, 12}, {0, 3, 12}, {10, 0, 0}, {10, -1, 0}, {0, -1, 0},
    };
    for (const auto& c : cases) {
        std::memset(WScreen, 0, 64000);
        draw_ammo_bar(100, 200, c.maximum, c.ammo);
        SLONG pixels = 0;
        for (int x = 0; x < 320; ++x)
            pixels += WScreen[(222 / 2) * 320 + x] == 12;
        EXPECT_EQ(+pixels, c.pixels) << c.maximum << " " << c.ammo;
        EXPECT_EQ(+WScreen[(222 / 2) * 320 + 104 / 2], c.pixels ? 12 : 0);
    }
    release_work_block(block);
}

TEST(WeaponIcons, TheEnergyShieldHasItsOwnIcons) {
    const struct {
        UWORD kind, slot, panel;
    } cases[] = {{1, 14, 64},  {5, 18, 68}, {16, 29, 79}, {17, 28, 78},
                 {19, 32, 82}, {0, 0, 0},   {20, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(+weapon_slot_icon(c.kind), c.slot) << c.kind;
        EXPECT_EQ(+weapon_panel_icon(c.kind), c.panel) << c.kind;
    }
}

} // namespace
