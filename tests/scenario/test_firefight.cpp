// Fighting in the game program itself, on forged mission 1: the guard of
// the opening view stands while nobody fights, and the watcher's air strike
// falls on three civilians when an agent walks into its zone. Pictures are
// taken along the way; the mission block and the counters are read after.
#include "frontend/campaign.h"
#include "host/machine.h"
#include "mission/person_threats.h"
#include "mission/statistics.h"
#include "mission/weapons.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tools/forge/missions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The cash a new campaign starts with.
constexpr SLONG kNewGameCash = 250000;

// What the campaign's days paid into the cash while the mission ran: the
// clock turns a day every 1008 mission frames, and the regions pay then.
struct DayIncome {
    UWORD day  = 0;
    SLONG cash = 0;
    SLONG paid = 0;
};
DayIncome day_income;
constexpr const char* kDayIncomeDevice = "day income";

void watch_days(uint64_t) {
    const PlayerRecord& rec = players[0];
    if ((mission_flags & kMissionRunning) && rec.day == day_income.day + 1)
        day_income.paid += rec.cash - day_income.cash;
    day_income.day  = rec.day;
    day_income.cash = rec.cash;
}

uint64_t every_host_entry(uint64_t now) {
    return now + 1;
}

class Firefight : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = world.make();
        ASSERT_TRUE(why.empty()) << why;
        forge_game_image(1);
        set_opening_view(mission_state.people[0], mission_state.view_bounds);
        for (int n = 64; n < kPeopleCount; ++n) {
            const PersonRecord& p = mission_state.people[n];
            if (p.type != THING_PERSON) continue;
            if ((p.class_ & kClassGuard) && p.weapon != 0 && guard < 0) guard = n;
            if (p.state == PERSON_FOLLOW_ORDERS && watcher < 0) {
                const OrderEntry* e = order_at(p.first_order);
                if (e != nullptr && e->op == kOrderWaitForAgent) watcher = n;
            }
        }
        ASSERT_GE(guard, 0);
        ASSERT_GE(watcher, 0);
        const OrderEntry* wait   = order_at(mission_state.people[watcher].first_order);
        const OrderEntry* strike = order_at(wait->next);
        zone = {SWORD((wait->x >> 1) * 256 + 2 * 256 + 128), SWORD((wait->y >> 1) * 256 + 128)};
        strike_at = {SWORD(strike->x * 128), SWORD(strike->y * 128)};
        for (int n = 64; n < kPeopleCount; ++n) {
            const PersonRecord& p = mission_state.people[n];
            if (p.type == THING_PERSON && (p.x >> 8) == (strike_at.x >> 8) &&
                (p.y >> 8) == (strike_at.y >> 8))
                victims.push_back(n);
        }
    }

    std::string shot(int tick, const char* name) {
        return std::to_string(tick) + " shot " + (world.root() / name).string() + "\n";
    }
    std::string point_at(int tick, SWORD x, SWORD y) {
        const ScreenPoint p = thing_screen_position(x, y, 128);
        return std::to_string(tick) + " mouse " + std::to_string(p.x) + " " +
               std::to_string(p.y - 12) + "\n";
    }

    WorldCopy world{"firefight"};
    int guard = -1, watcher = -1;
    std::vector<int> victims; // the people standing where the strike lands
    struct Point {
        SWORD x, y;
    } zone{}, strike_at{};
};

TEST_F(Firefight, WithoutInputTheGuardStandsAndNothingIsCounted) {
    const std::string script = "1 mouse 320 200\n" + shot(300, "calm.png") + "310 key 44 down\n";
    ASSERT_EQ(run_main_in_process(world, through_mission_road(script)), 0);
    const PersonRecord& g = mission_state.people[guard];
    EXPECT_NE(g.state, PERSON_DEAD);
    EXPECT_EQ(g.health, kFullHealth);
    EXPECT_EQ(guards_killed + civilians_killed + police_killed + agents_killed, 0);
    EXPECT_EQ(shots_fired, 0u);
}

TEST_F(Firefight, AnAgentInTheZoneBringsTheAirStrikeOnTheCivilians) {
    ASSERT_EQ(victims.size(), 3u);
    const std::string script = "1 mouse 320 200\n" + point_at(100, zone.x, zone.y) +
                               "110 button left down\n112 button left up\n" +
                               shot(700, "strike.png") + shot(900, "later.png") +
                               "2400 key 44 down\n";
    day_income = {};
    host_add_device(kDayIncomeDevice, watch_days, every_host_entry);
    ASSERT_EQ(run_main_in_process(world, through_mission_road(script)), 0);
    host_add_device(kDayIncomeDevice, nullptr, nullptr); // off
    int dead = 0;
    for (int n : victims)
        dead += (mission_state.people[n].flags16 & kPersonDead) != 0;
    EXPECT_GE(dead, 3);
    EXPECT_EQ(civilians_killed, 0);
    // The strike was not the player's: only the days' taxes came in.
    EXPECT_GT(day_income.paid, 0);
    EXPECT_EQ(SLONG(players[0].cash) - day_income.paid, kNewGameCash);
}

} // namespace
