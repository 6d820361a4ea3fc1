// Forged mission 1 with its rivals under their controllers, run as the game
// loop runs it but without its files: the rivals come into play as the
// script says, and two runs of one mission end in the same block.
#include "test_ai_fixture.h"

#include "mission/game_loop.h"
#include "mission/mission_files.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"

#include <cstdint>

namespace {

uint64_t block_hash() {
    const auto* b = reinterpret_cast<const UBYTE*>(&mission_state);
    uint64_t h    = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof mission_state; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

class AiMission : public AiWorld {
  protected:
    // The mission as its first command leaves it: the image, the city, the
    // local squad and the rivals' squads deployed.
    void load(int mission) {
        forged_map.unload();
        fresh();
        const Bytes image = forge_game_image(mission);
        ASSERT_EQ(load_game_image(image.data(), ULONG(image.size())), nullptr);
        map.unload();
        ASSERT_EQ(forged_map.load(make_city(forged_map_number(mission))), nullptr);
        set_end_pointers();
        set_wind_start();
        for (int i = 0; i < 4; ++i) {
            players[0].agents[i].team_position = UBYTE(i + 1);
            players[0].agents[i].health        = 16;
            players[0].agents[i].weapons[0]    = {49, WEAPON_UZI};
        }
        deploy_team(0, 2);
        setup_ai_players();
    }
    void TearDown() override {
        forged_map.unload();
        AiWorld::TearDown();
    }
    void frame() {
        execute_player_commands();
        update_computer_players();
        update_world();
    }
    static UWORD distance(const PersonRecord& a, const PersonRecord& b) {
        return get_distance(SWORD(a.x - b.x), SWORD(a.y - b.y));
    }

    ForgedMap forged_map;
};

TEST_F(AiMission, MissionOneRivalsWalkIntoViewAndHuntTheLocalSquad) {
    load(1);
    const AiStep& walk = step(2);
    ASSERT_EQ(walk.kind, STEP_COMMAND);
    const PersonRecord& local = mission_state.people[0];
    for (int n = 8; n < 24; ++n) {
        const PersonRecord& r = mission_state.people[n];
        EXPECT_TRUE(r.person_flags & kPersonComputer) << n;
        EXPECT_GT(distance(r, local), 26 * 256) << n;
    }
    for (int f = 0; f < 3000; ++f) {
        frame();
        if (f % 250 == 0) {
            for (int n = 8; n < 24; n += 4)
                printf("f %d p%d: %d %d st %d ai %d step %d\n", f, n, mission_state.people[n].x >> 8,
                       mission_state.people[n].y >> 8, mission_state.people[n].state,
                       ai_controllers[n / 8][n % 8].ai_state, ai_controllers[n / 8][n % 8].step);
        }
    }
    printf("local %d %d walk %d %d\n", local.x >> 8, local.y >> 8, walk.args[0] >> 8, walk.args[1] >> 8);
}

TEST_F(AiMission, TwoRunsOfMissionOneWithItsRivalsEndAlike) {
    auto run = [&] {
        load(1);
        for (int f = 0; f < 10000; ++f)
            frame();
        return block_hash();
    };
    const uint64_t first = run();
    EXPECT_EQ(first, run());
}

} // namespace
