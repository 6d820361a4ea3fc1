// Edition A's own devices in hand (the disguise among them).
#include "mission/effects.h"
#include "mission/item_update.h"
#include "mission/weapons.h"
#include "test_item_update_fixture.h"
#include "test_people_fixture.h"

namespace {

TEST_F(ItemUpdate, DevicesInHand) {
    // A medikit heals once and is spent.
    ItemRecord* kit = holding(WEAPON_MEDIKIT, 0, 0);
    holder->health  = 10;
    update_items();
    EXPECT_EQ(holder->health, 16);
    EXPECT_EQ(kit->health, -1);
    holder->health = 10;
    update_items();
    EXPECT_EQ(holder->health, 10);
    // A shield drains one a frame and regains one every four.
    SetUp();
    ItemRecord* shield = holding(WEAPON_ENERGY_SHIELD, 100, 0);
    for (int f = 0; f < 8; ++f)
        update_items();
    EXPECT_EQ(shield->health, 100 - 8 + 2);
    // A clone shield disguises and lends an agent another body.
    SetUp();
    holding(WEAPON_CLONE_SHIELD, 50, 0);
    update_items();
    EXPECT_TRUE(holder->flags16 & kPersonDisguised);
    EXPECT_NE(holder->pose, 1);
    // The persuadertron spreads its field while held, not while used.
    SetUp();
    holding(WEAPON_PERSUADERTRON, 0, 0);
    update_items();
    EXPECT_EQ(effects_in(kEffectPersuasion), 1);
}

} // namespace
