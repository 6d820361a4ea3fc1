// What a player sees first: a mission opens on the squad, even when the mouse
// has not been moved. Until the first movement the game knows the pointer
// only from the event that the mouse driver brings when the game installs its
// handler, at the middle of the screen, where the view does not scroll.
#include "frontend/campaign.h"
#include "library/input.h"
#include "mission/person.h"
#include "mission/state.h"
#include "mission/view.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tests/support/png_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(StartView, AMissionOpensOnTheSquadWithoutAnyMouseEvent) {
    WorldCopy world{"start_view"};
    ASSERT_EQ(world.make(), "");
    const fs::path shot = world.root() / "second.png";
    ASSERT_EQ(run_main_in_process(
                  world, through_mission_road("72 shot " + shot.string() + "\n80 key 44 down\n")),
              0);

    EXPECT_EQ(MMouseX, 320);
    EXPECT_EQ(MMouseY, 200);
    // Each of the four agents stands inside the map view, and the picture
    // there is not bare ground: something is drawn at its feet.
    PngRgb picture;
    ASSERT_TRUE(picture.read(shot));
    const int first = players[local_player].first_person;
    int agents      = 0;
    for (int i = 0; i < 4; ++i) {
        const PersonRecord& p = mission_state.people[first + i];
        if (!(p.person_flags & kPersonSquad)) continue;
        ++agents;
        const ScreenPoint at = thing_screen_position(p.x, p.y, p.z);
        EXPECT_GE(at.x, 128) << "agent " << i;
        EXPECT_LT(at.x, 640) << "agent " << i;
        EXPECT_GE(at.y, 16) << "agent " << i;
        EXPECT_LT(at.y, 400) << "agent " << i;
        std::set<uint32_t> colours;
        for (int y = at.y - 20; y < at.y; ++y)
            for (int x = at.x - 6; x < at.x + 6; ++x)
                if (x >= 0 && x < 640 && y >= 0 && y < 400) colours.insert(picture.at(x, y + 40));
        EXPECT_GE(colours.size(), 2u) << "agent " << i;
    }
    EXPECT_EQ(agents, 4);
}

} // namespace
