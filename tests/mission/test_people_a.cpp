// Edition A's own people driver: the disguise.
#include "test_people_fixture.h"

namespace {

using PeopleDriver = PeopleWorld;

// The shield stays in the agent's item chain throughout. Only the weapon in hand changes, so
// carrying the shield does not keep the disguise, and losing it also puts the pose back to 1.
TEST_F(PeopleDriver, ADisguiseEndsWhenTheCloneShieldIsPutAway) {
    PersonRecord* a    = agent(0, 0, centre(20), centre(20));
    ItemRecord* shield = carried(a, WEAPON_CLONE_SHIELD);
    a->weapon          = handle_of(shield);
    a->flags16 |= kPersonDisguised;
    a->pose = 626;
    frames(1);
    EXPECT_TRUE(a->flags16 & kPersonDisguised);
    EXPECT_EQ(a->pose, 626);
    a->weapon = 0;
    frames(1);
    EXPECT_FALSE(a->flags16 & kPersonDisguised);
    EXPECT_EQ(a->pose, 1);
}

} // namespace
