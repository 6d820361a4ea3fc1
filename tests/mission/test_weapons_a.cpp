// Edition A's own weapon choice: the air raid computer, which edition B's
// agents carry as a weapon of their own.
#include "mission/items_carried.h"
#include "mission/weapons.h"
#include "test_people_fixture.h"
#include "test_weapons_fixture.h"

namespace {

TEST_F(Weapons, AnAirRaidComputerAloneIsNeverChosen) {
    PersonRecord* p  = person(70, kClassAgent, centre(20), centre(20));
    ItemRecord* raid = carried(p, WEAPON_AIR_RAID_COM, 0);
    ASSERT_NE(raid, nullptr);
    EXPECT_EQ(choose_weapon_for_range(p, 0), 0);
}

} // namespace
