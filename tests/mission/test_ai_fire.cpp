// A computer player's hunters in the whole world update: they follow the
// local squad, fire when it is within their weapon's reach, and their shots
// fly, land and hurt, as any person's do.
#include "test_ai_fixture.h"

#include "mission/game_loop.h"

namespace {

class AiFire : public AiWorld {
  protected:
    // The counters outlive a mission; an earlier test may have counted.
    void SetUp() override {
        AiWorld::SetUp();
        agents_killed = 0;
        shots_fired   = 0;
    }
    // Frames as the game loop runs them: commands, computer players, world.
    void world_frames(int n) {
        for (int i = 0; i < n; ++i) {
            execute_player_commands();
            update_computer_players();
            update_world();
        }
    }
};

TEST_F(AiFire, HuntersCloseInAndTheirShotsWoundAndKillTheSquad) {
    // Two unarmoured local agents twelve cells from two rival hunters.
    PersonRecord* quarry[2] = {agent(0, 0, centre(30), centre(20)),
                               agent(0, 1, centre(30), centre(21))};
    AiController* hunter[2] = {&rival(kRival, 0, centre(18), centre(20)),
                               &rival(kRival, 1, centre(18), centre(21))};
    put_step(1, STEP_HUNT_PLAYER, 0);
    const SWORD start = quarry[0]->health;
    int first_wound   = -1;
    for (int f = 0; f < 1500 && first_wound < 0; ++f) {
        world_frames(1);
        for (PersonRecord* q : quarry)
            if (q->health < start) first_wound = f;
    }
    ASSERT_GE(first_wound, 0) << "no shot landed";
    // The wound is the hunters' doing, and they shot from within reach.
    bool by_a_hunter = false;
    for (PersonRecord* q : quarry)
        for (AiController* h : hunter)
            by_a_hunter = by_a_hunter || q->attacker == handle_of(h->person);
    EXPECT_TRUE(by_a_hunter);
    for (AiController* h : hunter)
        EXPECT_LE(
            get_distance(SWORD(h->person->x - quarry[0]->x), SWORD(h->person->y - quarry[0]->y)),
            weapon_range[WEAPON_UZI] + 512);
    // Left alone, the squad is shot down; nobody counts kills made by
    // another player's agents.
    world_frames(1500);
    for (PersonRecord* q : quarry)
        EXPECT_TRUE(q->flags16 & kPersonDead);
    EXPECT_EQ(agents_killed, 0);
    EXPECT_EQ(shots_fired, 0u); // the local team never fired
}

} // namespace
