// After a mission: the outcome's campaign steps (regions, the end of the
// game, a new campaign), the debriefing's hand-in of weapons to research, its
// figures, the region's loss on leaving and its buttons.
#include "edition_a/campaign.h"
#include "frontend/campaign.h"
#include "frontend/debrief.h"
#include "frontend/front_end.h"
#include "frontend/mission_clock.h"
#include "frontend/screens.h"
#include "frontend/team_select.h"
#include "frontend/widgets.h"
#include "library/input.h"
#include "mission/item.h"
#include "mission/state.h"
#include "mission/statistics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Checks the steps after a mission by planting global campaign state, calling the function under
// test and reading the globals back. The fixture starts each test from a new campaign with region
// 4 as the mission's region, no mission flags and no key or button held; the tests then set flags,
// regions, agents or weapon records before the call. A derived fixture adds a weapon record ready
// for the hand-in and empties the team's weapon slots. Because the state is global, the table
// tests whose cases change the campaign run SetUp again for each case.
class AfterMission : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_mission_state();
        new_game();
        network_game   = 0;
        current_region = 4;
        mission_flags  = 0;
        std::memset(KeyOn, 0, sizeof KeyOn);
        LeftButton = RightButton = 0;
        debug_keys_cheat         = 0;
    }
    void TearDown() override { network_game = 0; }
    static PlayerRecord& rec() { return players[local_player]; }
    // Leaves nothing to conquer: owner 0 everywhere with a low unrest of 10. With the argument
    // true, region 20 gets 255, the value these tests use for a revolt, and that one region must
    // be enough to hold back the end of the game.
    static void own_all(bool but_one_in_revolt) {
        for (RegionRecord& r : regions) {
            r.owner  = 0;
            r.unrest = 10;
        }
        if (but_one_in_revolt) regions[20].unrest = 255;
    }
};

// A revolt in a region already owned only cools down, from 255 to 170 (255 * 2 / 3), while the
// other campaign wins end with owner 0 and unrest 0. The network row must come back exactly as it
// was planted.
TEST_F(AfterMission, AWonRegionChangesHandsOrItsRevoltIsQuelled) {
    const struct {
        const char* name;
        UBYTE owner;
        SWORD unrest;
        UBYTE network;
        UBYTE owner_after;
        SWORD unrest_after;
    } cases[] = {
        {"own region in revolt", 0, 255, 0, 0, 170},
        {"foreign region in revolt", 3, 255, 0, 0, 0},
        {"own region at peace", 0, 80, 0, 0, 0},
        {"foreign region", 5, 40, 0, 0, 0},
        {"a network win touches no region", 5, 40, 1, 5, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs before the region is filled in: it starts a new campaign, so a later call would
        // wipe the row's values, and it clears the flags the previous row left.
        SetUp();
        RegionRecord& r = regions[current_region];
        r.owner         = c.owner;
        r.unrest        = c.unrest;
        // 12 differs from the 30 that a campaign win sets, so both the change and the network
        // game's lack of one can be seen.
        r.tax = r.tax_chosen     = 12;
        network_game             = c.network;
        mission_flags            = kMissionWon;
        const OutcomeScene scene = apply_mission_outcome();
        EXPECT_STREQ(scene.name, "data/mgamewin.dat");
        EXPECT_FALSE(scene.game_won);
        EXPECT_EQ(+r.owner, c.owner_after);
        EXPECT_EQ(+r.unrest, c.unrest_after);
        EXPECT_EQ(+r.tax, c.network ? 12 : 30);
        EXPECT_EQ(+r.tax_chosen, c.network ? 12 : 30);
        EXPECT_EQ(+mission_flags & kMissionGameOver, 0);
    }
}

TEST_F(AfterMission, TheFiftiethRegionWithoutRevoltEndsTheGame) {
    own_all(false);
    // The mission's region is the one still in foreign hands, so the win itself has to complete
    // the map before the check for the end is made.
    regions[current_region].owner = 3;
    mission_flags                 = kMissionWon;
    OutcomeScene scene            = apply_mission_outcome();
    EXPECT_TRUE(scene.game_won);
    EXPECT_STREQ(scene.name, "data/mendwin.dat");
    EXPECT_EQ(+scene.abortable, 0);
    EXPECT_NE(+mission_flags & kMissionGameOver, 0);

    // Clears the game-over flag of the first half, which would otherwise still be set when the
    // last line looks for its absence.
    SetUp();
    own_all(true); // one region in revolt keeps the game going
    mission_flags = kMissionWon;
    scene         = apply_mission_outcome();
    EXPECT_FALSE(scene.game_won);
    EXPECT_EQ(+mission_flags & kMissionGameOver, 0);
}

TEST_F(AfterMission, ALossEndsTheCampaignOnlyWithNoAgentLeftAnywhere) {
    // Brings living agents down to 0 and leaves negative values as they are, so that slot 17 alone
    // decides the outcome below.
    for (AgentSlot& a : rec().agents)
        a.health = a.health > 0 ? 0 : a.health;
    rec().agents[17].health = 3; // alive, though not on the mission
    mission_flags           = kMissionLost;
    EXPECT_STREQ(apply_mission_outcome().name, "data/mendlose.dat");
    EXPECT_EQ(+mission_flags & kMissionGameOver, 0);

    rec().agents[17].health = 0;
    rec().cash              = 5;
    // The same loss is applied again with nobody alive. Cash was put at 5 beforehand so that the
    // new campaign's 250000 can't be mistaken for money left over.
    EXPECT_STREQ(apply_mission_outcome().name, "data/mlosegam.dat");
    EXPECT_NE(+mission_flags & kMissionGameOver, 0);
    EXPECT_EQ(+rec().cash, 250000); // a new campaign
}

// The values planted in record 8 and region 7 must survive, as restarting the whole campaign here
// would destroy the game the player returns to. Only the local record is refilled, with the
// network sum of 100000 instead of the campaign's 250000.
TEST_F(AfterMission, ALostNetworkGameRestartsOnlyTheNetworkRoster) {
    players[8].cash  = 777; // the stashed campaign's record
    regions[7].owner = 6;
    for (AgentSlot& a : rec().agents)
        a.health = -1;
    rec().cash    = 5;
    network_game  = 1;
    mission_flags = kMissionLost;
    apply_mission_outcome();
    EXPECT_NE(+mission_flags & kMissionGameOver, 0);
    EXPECT_EQ(+players[8].cash, 777);
    EXPECT_EQ(+regions[7].owner, 6);
    EXPECT_EQ(+rec().cash, 100000); // as a new game fills the network roster
    EXPECT_EQ(+rec().agents[0].health, 16);
}

TEST_F(AfterMission, WithdrawnOrUndecidedMissionsPlayNothing) {
    // A null scene name is how the caller learns there is nothing to play, so it has to be tested
    // before the name is used as a string.
    for (UBYTE flags : {UBYTE(0), kMissionWithdrawn}) {
        mission_flags = flags;
        EXPECT_EQ(+apply_mission_outcome().name, nullptr);
    }
}

// The hand-in: a UZI record not yet researched, agent 0 on the mission.
class HandIn : public AfterMission {
  protected:
    // The base SetUp comes first, since the agents and team slots used below belong to the new
    // game. The record is then restored from its initial table because a hand-in changes its
    // price, state and graph. A negative price marks a weapon not yet researched, and the hand-in
    // turns it positive.
    void SetUp() override {
        AfterMission::SetUp();
        uzi()                                = initial_weapon_research[WEAPON_UZI - 1];
        uzi().price                          = -std::abs(uzi().price);
        uzi().state                          = kResearchLocked;
        // The unlocks field indexes weapon_research directly, whereas a weapon kind is one higher
        // than its index, hence the - 1 in the lines around.
        weapon_research[uzi().unlocks].state = kResearchLocked;
        std::memset(&research_project, 0, sizeof research_project);
        research_project.status  = kProjectIdle;
        research_project.funding = -1;
        // Empties the weapons of the four team members, so that only what a test places can be
        // handed in.
        for (int i = 0; i < 4; ++i)
            for (WeaponSlot& w : rec().agents[team_slots[i]].weapons)
                w = {0, 0};
    }
    static WeaponResearch& uzi() { return weapon_research[WEAPON_UZI - 1]; }
    static AgentSlot& agent(int i) { return rec().agents[team_slots[i]]; }
};

TEST_F(HandIn, AKindCountsOnceAndOnlyFromAgentsHomeAlive) {
    agent(0).weapons[0]                     = {3, WEAPON_UZI};
    agent(0).weapons[1]                     = {9, WEAPON_SHOTGUN};
    agent(1).weapons[0]                     = {5, WEAPON_UZI};
    agent(2).weapons[0]                     = {5, WEAPON_LASER};
    agent(2).health                         = 0; // dead: keeps nothing to give
    // Makes the laser fit for a hand-in by its record, so that the death of its carrier is the
    // only thing keeping it back.
    weapon_research[WEAPON_LASER - 1].price = -5;
    weapon_research[WEAPON_LASER - 1].state = kResearchOpen;
    EXPECT_TRUE(hand_in_weapons());
    EXPECT_GT(+uzi().price, 0);
    EXPECT_EQ(+uzi().state, kResearchOpen);
    EXPECT_EQ(+uzi().category, 0);
    EXPECT_EQ(+uzi().graph[0], 600);
    EXPECT_EQ(+uzi().graph[1], 0);
    EXPECT_EQ(+agent(0).weapons[0].kind, WEAPON_SHOTGUN); // moved up
    EXPECT_EQ(+agent(0).weapons[1].kind, 0);
    EXPECT_EQ(+agent(1).weapons[0].kind, WEAPON_UZI); // the second copy stays
    EXPECT_EQ(+agent(2).weapons[0].kind, WEAPON_LASER);
    // A second call finds nothing: the UZI's price is positive by now, so agent 1's copy no longer
    // counts.
    EXPECT_FALSE(hand_in_weapons());
}

// Points reach the project only if both type 2 and the weapon's index match. Its graph holds
// running totals, so 600 points after a cell of 100 make 700 in the next cell. Otherwise the
// weapon's own empty graph gets 600 in cell 0.
TEST_F(HandIn, PointsGoToTheRunningProjectOfThatWeaponElseToItsOwnGraph) {
    const struct {
        const char* name;
        UBYTE type, index;
        bool to_project;
    } cases[] = {
        {"its own project", 2, WEAPON_UZI - 1, true},
        {"another weapon's", 2, WEAPON_UZI, false},
        {"a mod's", 1, WEAPON_UZI - 1, false},
        {"idle", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        research_project.type     = c.type;
        research_project.index    = c.index;
        research_project.status   = kProjectRunning;
        research_project.graph[0] = 100;
        agent(0).weapons[0]       = {3, WEAPON_UZI};
        hand_in_weapons();
        EXPECT_EQ(+research_project.graph[1], c.to_project ? 700 : 0);
        EXPECT_EQ(+uzi().graph[0], c.to_project ? 0 : 600);
    }
}

// The first free cell is 27, and it takes the last total plus the hand-in: 1800 + 600 = 2400. That
// completes the UZI and opens the weapon it unlocks, where a first hand-in of 600 merely opens the
// UZI itself.
TEST_F(HandIn, EighteenHundredPointsAndAHandInFinishTheResearch) {
    for (int i = 0; i < 27; ++i) // a day and three hours: the last at 1800
        uzi().graph[i] = SWORD(i < 26 ? 100 : 1800);
    agent(0).weapons[0] = {3, WEAPON_UZI};
    hand_in_weapons();
    EXPECT_EQ(+uzi().graph[27], 2400);
    EXPECT_EQ(+uzi().state, kResearchAvailable);
    EXPECT_GT(+uzi().price, 0);
    EXPECT_EQ(+weapon_research[uzi().unlocks].state, kResearchOpen);

    SWORD full[kGraphCells];
    for (SWORD& cell : full)
        cell = 5;
    EXPECT_EQ(+add_graph_points(full, 600), 0); // nothing when no cell is free
    // A cell holding 0 counts as free. Here cells 0 to 23 are taken, so the search must run on
    // into the second day, and the call returns the new total it stored.
    SWORD graph[kGraphCells] = {};
    graph[0] = graph[23] = 50;
    for (int i = 1; i < 23; ++i)
        graph[i] = 50;
    EXPECT_EQ(+add_graph_points(graph, 600), 650); // hour 0 of day 2 follows hour 23
    EXPECT_EQ(+graph[24], 650);
}

// A day is 4032 units long: 4000 is still day 0, and 4032 is hour 0 of day 1. Accuracy is a
// truncated percentage, 3 * 100 / 7 = 42, with -1 when no shot was fired. The largest counts guard
// against a 32-bit product, which would wrap and give 0 instead of 100.
TEST_F(AfterMission, FiguresOfTheStatistics) {
    const struct {
        ULONG duration, hours, days;
    } times[] = {{4000, 23, 0}, {4032, 0, 1}, {0, 0, 0}, {4032 * 3 + 2016, 11, 3}};
    for (const auto& t : times) {
        const DebriefTime got = mission_time(t.duration);
        EXPECT_EQ(+got.hours, t.hours) << t.duration;
        EXPECT_EQ(+got.days, t.days) << t.duration;
    }
    EXPECT_EQ(+hit_accuracy(7, 3), 42);
    EXPECT_EQ(+hit_accuracy(0, 0), -1);
    EXPECT_EQ(+hit_accuracy(0xFFFFFFFFu, 0xFFFFFFFFu), 100);
}

// The loss of 500 fits (3 + 2) * 100 for civilians and police. Agents and persuaded people have
// counts of their own, so adding either in would change the sum.
TEST_F(AfterMission, LeavingTakesTheDeadFromTheRegionExceptInANetworkGame) {
    civilians_killed   = 3;
    police_killed      = 2;
    agents_killed      = 4;
    people_persuaded   = 9;
    const SLONG before = regions[current_region].population;
    take_dead_from_region();
    EXPECT_EQ(+regions[current_region].population, before - 500);
    network_game = 1;
    take_dead_from_region();
    EXPECT_EQ(+regions[current_region].population, before - 500);
}

// A result of 255 means no choice was made. The won and withdrawn row shows that the withdrawn
// flag lifts the bar a win puts on the replay.
TEST_F(AfterMission, ReplayOnlyWithTheDebugKeysAndNotAfterACleanWin) {
    const struct {
        UBYTE cheat, flags, result;
    } cases[] = {
        {0, kMissionLost, 255},
        {1, kMissionWon, 255},
        {1, kMissionLost, SCREEN_TEAM},
        {1, kMissionWon | kMissionWithdrawn, SCREEN_TEAM},
    };
    for (const auto& c : cases) {
        debug_keys_cheat = c.cheat;
        mission_flags    = c.flags;
        DebriefScreen s;
        KeyOn[0x13] = 1;
        debrief_input(s);
        EXPECT_EQ(+s.result, c.result) << int(c.cheat) << " " << int(c.flags);
    }
    DebriefScreen s;
    KeyOn[kScanEnter] = 1;
    debrief_input(s);
    EXPECT_EQ(+s.result, SCREEN_MULTI_GAME);
    MouseX     = 520;
    MouseY     = 360;
    LeftButton = 1;
    // A fresh screen drops the result Enter left, so the main menu can only come from the click.
    s          = DebriefScreen{};
    debrief_input(s);
    EXPECT_EQ(+s.result, SCREEN_MAIN_MENU);
}

} // namespace
