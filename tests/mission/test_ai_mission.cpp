// Forged mission 1 with its rivals under their controllers, run as the game
// loop runs it but without its files: the rivals come into play as the
// script says, and two runs of one mission end in the same block.
#include "test_ai_fixture.h"

#include "mission/game_loop.h"
#include "mission/mission_files.h"
#include "tests/support/block_hash.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"

#include <cstdint>

namespace {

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

TEST_F(AiMission, MissionOneRivalsWalkToTheirPostAndHuntersShootTheLocalSquad) {
    load(1);
    const AiStep& walk = step(2);
    ASSERT_EQ(walk.kind, STEP_COMMAND);
    const PersonRecord& local = mission_state.people[0];
    for (int n : {8, 9, 10, 11, 16, 17, 18, 19}) {
        const PersonRecord& r = mission_state.people[n];
        EXPECT_EQ(r.person_flags, kPersonSquad | kPersonComputer) << n;
        EXPECT_GT(distance(r, local), 26 * 256) << n;
    }
    int walker_at_post = -1, first_shot = -1;
    for (int f = 0; f < 3000 && (walker_at_post < 0 || first_shot < 0); ++f) {
        frame();
        for (int k = 0; k < 4; ++k) {
            const PersonRecord& w = mission_state.people[8 + k];
            if (walker_at_post < 0 && w.x == SWORD(walk.args[0]) && w.y == SWORD(walk.args[1]))
                walker_at_post = f;
            // A weapon used in this frame: its state, or the countdown that
            // the item update fires on (a use may end within its frame).
            const PersonRecord& h = mission_state.people[16 + k];
            if (first_shot < 0 && (h.state == PERSON_USING_WEAPON || h.fire_countdown != 0))
                first_shot = f;
        }
    }
    EXPECT_GE(walker_at_post, 0);
    EXPECT_GE(first_shot, 0);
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
