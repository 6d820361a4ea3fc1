// Every forged mission opens without harm to a squad left alone, as a new
// campaign meets it: no armed rival, guard or police officer starts within
// reach of the squad, and with no input no agent of it is hurt in the first
// 30 virtual seconds.
#include "tests/support/forged_opening.h"
#include "tools/forge/missions.h"

#include <gtest/gtest.h>

namespace {

TEST(ForgedOpenings, NoArmedPersonStartsInReachAndASquadLeftAloneIsUnhurt) {
    forged_opening::expect_every_mission_opens_unharmed(forge_game_image);
}

} // namespace
