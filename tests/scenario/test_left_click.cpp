// The road of a left click, end to end, in the game program itself: a
// scripted click on the map view of forged mission 1 is latched by the mouse
// handler, turned by the mission input into a walk to the picked point,
// carried out by the command interpreter and walked by the people's update,
// and the pictures show the agent there. The program runs in this process,
// headless, from a copy of its forged install directory, so that after it
// ends its mission block can be read as well as its screenshots.
#include "mission/state.h"
#include "mission/view.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tests/support/png_read.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The logical 640 x 400 screen lies at rows 40..439 of a shot.
constexpr int kShotTop = 40;

class LeftClick : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = world.make();
        ASSERT_TRUE(why.empty()) << why;
        previous = fs::current_path();
    }
    void TearDown() override { fs::current_path(previous); }

    // The game program with a script, in its install directory.
    int run_main(const std::string& script) { return run_main_in_process(world, script); }

    WorldCopy world{"click"};
    const fs::path root = world.root();
    fs::path previous;
};

// A cell of open ground whose straight line from `from` runs through a
// building: the walk to it must go round.
bool behind_a_building(const City& city, int fx, int fy, int cx, int cy) {
    const CellUse use = city.at(cx, cy).use;
    if (use != CellUse::Pavement && use != CellUse::Road) return false;
    // Nothing tall just in front of it (nearer the viewer) to hide it.
    for (int d = 1; d <= 3; ++d)
        if (city.at(cx + d, cy).use == CellUse::Building ||
            city.at(cx, cy + d).use == CellUse::Building ||
            city.at(cx + d, cy + d).use == CellUse::Building)
            return false;
    int crossed = 0;
    for (int k = 1; k < 64; ++k) {
        const int x = (fx * (64 - k) + (cx * 256 + 128) * k) / 64 >> 8;
        const int y = (fy * (64 - k) + (cy * 256 + 128) * k) / 64 >> 8;
        crossed += city.at(x, y).use == CellUse::Building;
    }
    return crossed > 2;
}

bool on_view(ScreenPoint p) {
    return p.x >= 140 && p.x < 620 && p.y >= 20 && p.y < 380;
}

std::string click_at(int tick, ScreenPoint p) {
    return std::to_string(tick) + " mouse " + std::to_string(p.x) + " " + std::to_string(p.y) +
           "\n" + std::to_string(tick + 10) + " button left down\n" + std::to_string(tick + 12) +
           " button left up\n";
}

TEST_F(LeftClick, TheSelectedAgentWalksToTheClickedPointsAndIsShownThere) {
    // Where the squad starts, and where the view centres on it at the start.
    forge_game_image(1);
    const City city          = make_city(forged_map_number(1));
    const PersonRecord start = mission_state.people[0];
    set_opening_view(start, mission_state.view_bounds);
    // First two cells along +x and one along +y, open pavement beside the
    // squad; then a cell that a building stands in the way of.
    const SWORD tx          = SWORD((start.x & 0xFF00) + 2 * 256 + 128);
    const SWORD ty          = SWORD((start.y & 0xFF00) + 256 + 128);
    const ScreenPoint from  = thing_screen_position(start.x, start.y, start.z);
    const ScreenPoint first = thing_screen_position(tx, ty, 128);
    ASSERT_TRUE(on_view(first));
    SWORD ux = 0, uy = 0;
    for (int r = 2; r < 12 && ux == 0; ++r)
        for (int cy = (ty >> 8) - r; cy <= (ty >> 8) + r && ux == 0; ++cy)
            for (int cx = (tx >> 8) - r; cx <= (tx >> 8) + r && ux == 0; ++cx)
                if (cx > 2 && cy > 2 && cx < 125 && cy < 93 &&
                    behind_a_building(city, tx, ty, cx, cy) &&
                    on_view(
                        thing_screen_position(SWORD(cx * 256 + 128), SWORD(cy * 256 + 128), 128)))
                    ux = SWORD(cx * 256 + 128), uy = SWORD(cy * 256 + 128);
    ASSERT_NE(ux, 0) << "no cell behind a building in view";
    const ScreenPoint second = thing_screen_position(ux, uy, 128);

    // The pointer starts in the middle, away from the edges that scroll.
    const std::string before = (root / "before.png").string();
    const std::string middle = (root / "middle.png").string();
    const std::string after  = (root / "after.png").string();
    // Events in time order: a script does not go back.
    const std::string script = "1 mouse 320 200\n140 shot " + before + "\n" + click_at(150, first) +
                               "1200 shot " + middle + "\n" + click_at(1210, second) +
                               "4000 shot " + after + "\n4010 key 44 down\n";
    ASSERT_EQ(run_main(through_mission_road(script)), 0);

    // The walk went to the point picked under the pointer, and ended there.
    const PersonRecord& agent = mission_state.people[0];
    EXPECT_EQ(agent.state, PERSON_IDLE); // arrived: the walk has ended
    EXPECT_LE(std::abs(agent.target_x - ux), 48);
    EXPECT_LE(std::abs(agent.target_y - uy), 48);
    EXPECT_EQ(agent.x, agent.target_x);
    EXPECT_EQ(agent.y, agent.target_y);
    EXPECT_EQ(agent.z, 128);

    // The pictures: the agent has left its place, stood at the first point,
    // and stands at the second.
    PngRgb a, m, c;
    ASSERT_TRUE(a.read(before));
    ASSERT_TRUE(m.read(middle));
    ASSERT_TRUE(c.read(after));
    ASSERT_EQ(a.w, c.w);
    auto box = [](const PngRgb& p, const PngRgb& q, ScreenPoint at) {
        return differing(p, q, at.x - 8, kShotTop + at.y - 24, at.x + 8, kShotTop + at.y);
    };
    EXPECT_GT(box(m, a, from), 20);   // gone from the start
    EXPECT_GT(box(m, a, first), 20);  // there at the first point
    EXPECT_GT(box(c, m, first), 20);  // gone on
    EXPECT_GT(box(c, m, second), 20); // there at the second
}

} // namespace
