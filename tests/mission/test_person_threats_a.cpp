// Edition A's own threat scan: searches one frame in four.
#include "mission/person_threats.h"
#include "mission/weapons.h"
#include "test_people_fixture.h"
#include "test_person_threats_fixture.h"

namespace {

TEST_F(Threats, TargetSearchRunsOnOneFrameInFourAndSkipsTheOwnPlayer) {
    PersonRecord* s     = person(9, kClassAgent, centre(20), centre(20));
    PersonRecord* own   = person(10, kClassAgent, centre(24), centre(20));
    PersonRecord* rival = person(17, kClassAgent, centre(26), centre(20));
    (void)own;
    for (UWORD tick = 0; tick < 4; ++tick) {
        mission_state.mission_ticks = tick;
        EXPECT_EQ(find_target(s, 4096, 1), tick == 1 ? rival : nullptr) << tick;
    }
    mission_state.mission_ticks = 5;
    EXPECT_EQ(find_target(s, 4096, 0), nullptr);
    EXPECT_EQ(find_target(s, 4096, 1), rival);
    // Unarmed people who are not agents are no targets; armed ones are.
    rival->class_ = kClassCivilian;
    EXPECT_EQ(find_target(s, 4096, 1), nullptr);
    rival->weapon = handle_of(carried(rival, WEAPON_UZI));
    EXPECT_EQ(find_target(s, 4096, 1), rival);
}

} // namespace
