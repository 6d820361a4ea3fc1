// The rivals of forged mission 1 as a player meets them in the game program:
// none is in view at first; later one of player 1's agents stands at the
// point its script walks it to, drawn in its owner's colours; player 2's
// agents hunt the local squad and use their weapons on it, and when a click
// moves the hunted agent the hunters follow it there.
#include "mission/ai.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tests/support/png_read.h"
#include "tools/forge/missions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kShotTop = 40; // the logical screen lies at rows 40..439 of a shot

bool on_view(ScreenPoint p) {
    return p.x >= 128 && p.x < 640 && p.y >= 0 && p.y < 400;
}

// The colours of the box where a standing person at `at` is drawn.
std::set<uint32_t> person_colours(const PngRgb& shot, ScreenPoint at) {
    std::set<uint32_t> colours;
    for (int y = kShotTop + at.y - 24; y < kShotTop + at.y; ++y)
        for (int x = at.x - 8; x < at.x + 8; ++x)
            if (x >= 0 && y >= 0 && x < shot.w && y < shot.h) colours.insert(shot.at(x, y));
    return colours;
}

int differing(const PngRgb& a, const PngRgb& b, ScreenPoint at) {
    int n = 0;
    for (int y = kShotTop + at.y - 24; y < kShotTop + at.y; ++y)
        for (int x = at.x - 8; x < at.x + 8; ++x)
            n += a.at(x, y) != b.at(x, y);
    return n;
}

std::string click_at(int tick, ScreenPoint p) {
    return std::to_string(tick) + " mouse " + std::to_string(p.x) + " " + std::to_string(p.y) +
           "\n" + std::to_string(tick + 10) + " button left down\n" + std::to_string(tick + 12) +
           " button left up\n";
}

TEST(AiRivals, MissionOneRivalsComeIntoViewAndHuntTheSquad) {
    WorldCopy world{"rivals"};
    ASSERT_TRUE(world.make().empty());
    // Where things start, as the forged image has them.
    forge_game_image(1);
    const PersonRecord local = mission_state.people[0];
    set_opening_view(local, mission_state.view_bounds);
    for (int n = 8; n < 24; ++n) {
        const PersonRecord& r = mission_state.people[n];
        EXPECT_FALSE(on_view(thing_screen_position(r.x, r.y, r.z))) << "rival " << n;
    }
    const AiStep walk = mission_state.ai_steps[2];
    const SWORD wx = SWORD(walk.args[0]), wy = SWORD(walk.args[1]);
    const ScreenPoint post = thing_screen_position(wx, wy, SWORD(walk.args[2]));
    ASSERT_TRUE(on_view(post));
    // The hunted agent is sent two cells along +x.
    const SWORD tx         = SWORD((local.x & 0xFF00) + 2 * 256 + 128);
    const SWORD ty         = SWORD((local.y & 0xFF00) + 128);
    const ScreenPoint from = thing_screen_position(local.x, local.y, local.z);
    const ScreenPoint to   = thing_screen_position(tx, ty, local.z);

    const fs::path start = world.root() / "start.png", arrived = world.root() / "arrived.png",
                   moved     = world.root() / "moved.png";
    const std::string script = through_mission_road(
        "1 mouse 320 200\n20 shot " + start.string() + "\n1400 shot " + arrived.string() + "\n" +
        click_at(1410, to) + "2600 shot " + moved.string() + "\n2610 key 44 down\n");
    ASSERT_EQ(run_main_in_process(world, script), 0);

    // The block: a walker of player 1 stands at the point, observing; the
    // hunters of player 2 are near their quarry, which went where clicked.
    bool walker_there = false;
    for (int k = 0; k < 4; ++k) {
        const PersonRecord& r = mission_state.people[8 + k];
        walker_there |= r.x == wx && r.y == wy;
    }
    EXPECT_TRUE(walker_there);
    const PersonRecord& quarry = mission_state.people[0];
    EXPECT_LE(std::abs(quarry.x - tx), 48);
    EXPECT_LE(std::abs(quarry.y - ty), 48);
    int firing = 0;
    for (int k = 0; k < 4; ++k) {
        const PersonRecord& h = mission_state.people[16 + k];
        if (h.flags2 & kThingDead) continue;
        // Within four cells: near enough to use their weapons on it, as
        // they stop to do once in range.
        EXPECT_LE(get_distance(SWORD(h.x - quarry.x), SWORD(h.y - quarry.y)), 1024)
            << k << " at " << h.x << "," << h.y << " in state " << int(h.state);
        firing += h.weapon != 0 && h.weapon == h.first_item;
    }
    EXPECT_GT(firing, 0); // the hunters shoot, with their first weapon in hand

    // The pictures: the walk point was empty and now shows an agent in
    // other colours than the local agent's; the hunters went along.
    PngRgb a, b, c;
    ASSERT_TRUE(a.read(start.string()));
    ASSERT_TRUE(b.read(arrived.string()));
    ASSERT_TRUE(c.read(moved.string()));
    EXPECT_GT(differing(a, b, post), 20);
    const std::set<uint32_t> rival_colours = person_colours(b, post);
    const std::set<uint32_t> local_colours = person_colours(a, from);
    int own                                = 0;
    for (uint32_t colour : rival_colours)
        own += local_colours.count(colour) == 0;
    EXPECT_GT(own, 0);
    EXPECT_GT(differing(b, c, to), 20); // the quarry and its hunters there
}

} // namespace
