// Edition A's own devices in hand: the clone shield's disguise.
#include "mission/effects.h"
#include "mission/item_update.h"
#include "mission/weapons.h"
#include "test_item_update_fixture.h"
#include "test_people_fixture.h"

namespace {

// A clone shield disguises and lends an agent another body.
TEST_F(ItemUpdate, ACloneShieldInHandDisguises) {
    holding(WEAPON_CLONE_SHIELD, 50, 0);
    update_items();
    EXPECT_TRUE(holder->flags16 & kPersonDisguised);
    EXPECT_NE(holder->pose, 1);
}

} // namespace
