// Fighting in the game program itself, on forged mission 1: the guard of
// the opening view stands while nobody fights and falls to the squad's
// mini-gun, the watcher's air strike falls on three civilians when an agent
// walks into its zone, and key D blows the squad up. Pictures are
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
    if ((mission_flags & kMissionRunning) && day_income.day != 0 && rec.day == day_income.day + 1)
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
    EXPECT_EQ(shots_hit, 0u);
}

TEST_F(Firefight, AnAgentInTheZoneBringsTheAirStrikeOnTheCivilians) {
    ASSERT_EQ(victims.size(), 3u);
    const std::string script = "1 mouse 320 200\n" + point_at(100, zone.x, zone.y) +
                               "110 button left down\n112 button left up\n" +
                               shot(700, "strike.png") + shot(900, "later.png") +
                               "2400 key 44 down\n";
    day_income    = {};
    mission_flags = 0; // what an earlier program left must not pass for this one's mission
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

// Both buttons on the guard give the selected agent its best weapon for the
// range (the mini-gun) at full levels; the right button held then fires it in
// bursts until the guard lies dead. Every shot the agent fired came out of
// that one gun.
TEST_F(Firefight, BothButtonsThenTheRightHeldOnTheGuardKillItWithTheMiniGun) {
    const PersonRecord& g = mission_state.people[guard];
    const SWORD gx = g.x, gy = g.y;
    // The hits knock the guard back along the line of fire, out from under
    // the pointer; as a player follows it, the pointer then rests on the
    // ground a cell and a half beyond it on that line, so the shots still
    // pass through it.
    const PersonRecord& a = mission_state.people[0];
    const UWORD d         = get_distance(SWORD(gx - a.x), SWORD(gy - a.y));
    const SWORD bx = SWORD(gx + (gx - a.x) * 384 / d), by = SWORD(gy + (gy - a.y) * 384 / d);
    const ScreenPoint beyond = thing_screen_position(bx, by, 128);
    std::string script       = "1 mouse 320 200\n" + point_at(100, gx, gy) +
                         "110 button left down\n111 button right down\n"
                         "114 button left up\n115 mouse " +
                         std::to_string(beyond.x) + " " + std::to_string(beyond.y) + "\n";
    for (int t = 116; t <= 121; ++t)
        script += shot(t, ("burst" + std::to_string(t) + ".png").c_str());
    script += "300 button right up\n" + shot(400, "after.png") + "410 key 44 down\n";
    ASSERT_EQ(run_main_in_process(world, through_mission_road(script)), 0);
    EXPECT_EQ(g.state, PERSON_DEAD);
    EXPECT_EQ(guards_killed, 1);
    EXPECT_EQ(civilians_killed + police_killed + agents_killed + criminals_killed, 0);
    EXPECT_GE(shots_hit, 17u); // the guard's 16 health and one more
    const PersonRecord& shooter = mission_state.people[players[0].first_person];
    const ItemRecord* gun       = live_item(shooter.first_item);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->state, WEAPON_MINI_GUN);
    EXPECT_GT(shots_fired, 0u);
    EXPECT_EQ(ULONG(max_ammo[WEAPON_MINI_GUN] - gun->health), shots_fired);
    // Its shotgun was thrown down beside it.
    int lying = 0;
    for (const ItemRecord& i : mission_state.items)
        lying += i.type == THING_ITEM && i.state == WEAPON_SHOTGUN &&
                 live_person(i.carrier) == nullptr &&
                 get_distance(SWORD(i.x - g.x), SWORD(i.y - g.y)) < 512;
    EXPECT_EQ(lying, 1);
    // Knocked back by the hits, it lies within a few cells of where it stood.
    EXPECT_LT(get_distance(SWORD(g.x - gx), SWORD(g.y - gy)), 1024);
}

// Key D: the selected agent blows itself up; the explosions and fires
// round it take the rest of the squad with it.
TEST_F(Firefight, KeyDBlowsUpTheSquad) {
    const std::string script = "1 mouse 320 200\n100 key 20 down\n102 key 20 up\n" +
                               shot(104, "blast.png") + shot(130, "fires.png") +
                               "200 key 44 down\n";
    ASSERT_EQ(run_main_in_process(world, through_mission_road(script)), 0);
    for (int i = 0; i < 4; ++i) {
        const PersonRecord& a = mission_state.people[players[0].first_person + i];
        EXPECT_TRUE(a.flags16 & kPersonDead) << i;
    }
    EXPECT_EQ(agents_killed, 0); // nobody counts its own squad
}

} // namespace
