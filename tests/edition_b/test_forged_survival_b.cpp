// Edition B's forged missions open without harm to a squad left alone, as a
// new campaign meets them: no armed rival, guard or police officer starts
// within reach of the squad, and with no input no agent of it is hurt in the
// first 30 virtual seconds.
#include "tests/support/forged_opening.h"
#include "tools/forge/missions_b.h"

#include <gtest/gtest.h>

namespace {

TEST(ForgedOpeningsB, NoArmedPersonStartsInReachAndASquadLeftAloneIsUnhurt) {
    forged_opening::expect_every_mission_opens_unharmed(forge_game_image_b);
}

} // namespace
