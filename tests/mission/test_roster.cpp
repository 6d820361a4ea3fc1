// The roster hand-over: deploying a player's squad from its roster (single
// player and network), and bringing survivors, their weapons, rewards and
// recruits back into the roster after the mission.
#include "frontend/campaign.h"
#include "mission/items_carried.h"
#include "mission/mission_files.h"
#include "mission/statistics.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the round trip between a player's roster and the persons on the map. SetUp builds a new
// campaign and dirties the first eight person records; a test then edits roster slots, calls
// deploy_team to fill the persons, changes them as a mission would, and calls return_team_to_cryo
// to write the outcome back. Both directions work on the globals players and mission_state, and
// network_game and mission_flags select the branch, so these must be set before the call that
// reads them.
class Roster : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_mission_state();
        mission_state.random_seed = 321;
        network_game              = 0;
        new_game();
        reset_mission_counters();
        // The player's eight persons, with junk that deployment must clear.
        for (int i = 0; i < 8; ++i) {
            PersonRecord& p = mission_state.people[i];
            p.type          = THING_PERSON;
            p.state         = PERSON_WANDER;
            p.leader        = 0x005E;
            p.flags         = kThingHidden | kThingBusy;
            p.flags2        = kThingDead;
            link_thing(reinterpret_cast<Thing*>(&p), UWORD(0x1000 + 40 * i), 0x1040, 128);
        }
        mission_state.people[4].x = 0x20A0; // the marker, in its own cell
        unlink_thing(reinterpret_cast<Thing*>(&mission_state.people[4]));
        // The low bytes A0 and B0 put the marker off its cell's corner, so a square built from the
        // raw position would miss the expected 0x2000, 0x3000 origin.
        link_thing(reinterpret_cast<Thing*>(&mission_state.people[4]), 0x20A0, 0x30B0, 256);
    }
    // The flag is global and would carry over into later tests; gtest runs TearDown even when an
    // ASSERT ends the test early.
    void TearDown() override { network_game = 0; }

    PersonRecord& person(int n) { return mission_state.people[n]; }
    // Makes a record follow the given person without linking it into the map. Health is not set
    // here, so a test that depends on it sets it through the returned pointer.
    PersonRecord* follower(int number, UBYTE class_bits, int leader) {
        PersonRecord& p = person(number);
        p.type          = THING_PERSON;
        p.class_        = class_bits;
        p.leader        = person_handle(leader);
        p.mods          = 0x0042;
        return &p;
    }
};

TEST_F(Roster, SinglePlayerDeploysTheTeamAndRemovesTheOthers) {
    // Agents in team positions 1 and 3 only.
    for (int j = 0; j < kRosterSlots; ++j)
        players[0].agents[j].team_position = 0;
    // The team position picks the person, not the roster slot: position 1 in slot 5 fills person
    // 0, and position 3 in slot 2 fills person 2.
    players[0].agents[5].team_position = 1;
    players[0].agents[2].team_position = 3;
    players[0].agents[2].mods          = 0x0004; // legs level 2
    players[0].agents[2].weapons[1]    = {7, WEAPON_SHOTGUN};
    deploy_team(0, 2);
    for (int i : {1, 3, 4, 5, 6, 7}) {
        EXPECT_EQ(person(i).type, THING_FREE) << i;
        EXPECT_EQ(person(i).x, 0) << i;
    }
    const PersonRecord& a = person(2);
    // Deployment adds 0x0400 to the value passed in: 2 gives 0x0402 here, and 0x1002 gives 0x1402
    // for the computer squad below.
    EXPECT_EQ(a.extra, 0x0402);
    EXPECT_EQ(a.leader, 0);
    EXPECT_EQ(a.flags & (kThingHidden | kThingBusy), 0);
    EXPECT_EQ(a.flags2 & kThingDead, 0);
    EXPECT_EQ(a.base_speed, 56);
    EXPECT_EQ(a.saved_base_speed, 56);
    ASSERT_EQ(count_carried_items(&a), 2);
    EXPECT_EQ(get_carried_item(&a, 2)->state, WEAPON_SHOTGUN);
    EXPECT_EQ(get_carried_item(&a, 2)->health, 7);
    EXPECT_EQ(check_game_image(), nullptr);

    // Deploying again frees the old chain first: still two items.
    deploy_team(0, 2);
    EXPECT_EQ(count_carried_items(&person(2)), 2);
    // Counts the whole item pool, since items orphaned by the second deployment would not show in
    // the agent's own chain.
    int items = 0;
    for (const ItemRecord& i : mission_state.items)
        items += i.type == THING_ITEM;
    EXPECT_EQ(items, 3); // agent 0's gun and agent 2's two
}

TEST_F(Roster, NetworkDeploymentFormsASquareInTheMarkersCell) {
    network_game = 1;
    deploy_team(0, 2);
    const SWORD mx = 0x2000, my = 0x3000;
    for (int t = 1; t <= 4; ++t) {
        const PersonRecord& a = person(t - 1);
        // Positions fill the square column by column: 1 at offset (64, 64), 2 at (64, 192), 3 at
        // (192, 64) and 4 at (192, 192).
        EXPECT_EQ(a.x, mx + ((t - 1) >> 1) * 128 + 64) << t;
        EXPECT_EQ(a.y, my + ((t - 1) & 1) * 128 + 64) << t;
        EXPECT_EQ(a.z, 256) << t;
    }
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(person(i).state, PERSON_DEAD) << i;
        EXPECT_TRUE(person(i).flags & kThingHidden) << i;
        EXPECT_EQ(person(i).extra, 0) << i;
        EXPECT_EQ(person(i).type, THING_PERSON) << i; // still the marker
    }
    EXPECT_EQ(check_game_image(), nullptr);

    // Agents in team positions 1 and 3 only: the persons of positions 2 and
    // 4 become hidden markers too, in the dead state but not dead.
    for (int j = 0; j < kRosterSlots; ++j)
        players[0].agents[j].team_position = 0;
    players[0].agents[5].team_position = 1;
    players[0].agents[2].team_position = 3;
    deploy_team(0, 2);
    for (int i : {1, 3, 4, 5, 6, 7}) {
        EXPECT_EQ(person(i).type, THING_PERSON) << i;
        EXPECT_EQ(person(i).state, PERSON_DEAD) << i;
        EXPECT_TRUE(person(i).flags & kThingHidden) << i;
        EXPECT_EQ(person(i).extra, 0) << i;
    }
    // Agents a moment ago: the dead bit stays clear.
    EXPECT_FALSE(person(1).flags2 & kThingDead);
    EXPECT_FALSE(person(3).flags2 & kThingDead);
    for (int i : {0, 2}) {
        EXPECT_EQ(person(i).extra, 0x0402) << i;
        EXPECT_FALSE(person(i).flags & kThingHidden) << i;
    }
    // Position 3 keeps its own corner although position 2 is empty; the square does not close up.
    EXPECT_EQ(person(2).x, mx + 128 + 64);
    EXPECT_EQ(person(2).y, my + 64);
    EXPECT_EQ(check_game_image(), nullptr);
}

TEST_F(Roster, AComputerSquadKeepsThePersonsItDoesNotUse) {
    players[1].first_person = 8;
    for (int i = 8; i < 16; ++i)
        person(i).type = THING_PERSON;
    deploy_team(1, 0x1002);
    EXPECT_EQ(person(8).extra, 0x1402);
    // Position 5 has no agent, yet its person stays allocated, where the human player's spare
    // persons were freed.
    EXPECT_EQ(person(12).type, THING_PERSON);
}

TEST_F(Roster, AWonMissionRewardsFollowersAndRecruitsAgents) {
    deploy_team(0, 2);
    follower(70, kClassCivilian, 0);
    follower(71, kClassCivilian, 0);
    follower(72, kClassPolice, 1);
    follower(73, kClassAgent, 2)->health = 5;
    follower(74, kClassAgent, 2)->health = -1; // dead agents are not recruited
    follower(75, kClassNoReaction, 2);         // no class: left alone
    mission_flags |= kMissionWon;
    const SLONG cash = players[0].cash;
    return_team_to_cryo(0);
    // Two civilians bring 50 each and the officer 150; the agents bring no cash. The unary plus
    // hands gtest a value instead of a reference to the field.
    EXPECT_EQ(+players[0].cash, cash + 50 + 50 + 150);
    // Persons 70 to 74 count, the dead agent included; only the one without a class is left out.
    EXPECT_EQ(people_persuaded, 5);
    EXPECT_EQ(agents_recruited, 1);
    EXPECT_EQ(person(70).leader, 0);
    EXPECT_EQ(person(75).leader, person_handle(2));
    // The recruit takes slot 8 with full health 16 instead of the 5 it had, keeping its mods. Slot
    // 9 staying empty shows that the dead agent was not taken.
    const AgentSlot& recruit = players[0].agents[8];
    EXPECT_NE(+recruit.name, kEmptyName);
    EXPECT_EQ(+recruit.health, 16);
    EXPECT_EQ(+recruit.mods, 0x0042);
    EXPECT_EQ(+recruit.weapons[0].kind, 0);
    EXPECT_EQ(+players[0].agents[9].name, kEmptyName);
}

TEST_F(Roster, SurvivorsBringHomeAtMostEightItemsAndTheDeadLeaveTheRoster) {
    deploy_team(0, 2);
    person(1).health = -3;
    // Ten items in agent 0's chain, linked by hand past the limit of eight.
    PersonRecord& a = person(0);
    // Points at the field that must name the next item: first the agent's own link, which replaces
    // the deployed chain, then each new item's next_item.
    UWORD* link     = &a.first_item;
    for (int k = 0; k < 10; ++k) {
        ItemRecord* item = alloc_item(a.x, a.y, a.z);
        // Kinds run from 3 to 9 and then repeat, so item 7 has kind 3 and ammo 7; the ammo tells
        // repeats apart.
        item->state      = UBYTE(3 + k % 7);
        item->health     = SWORD(k);
        UWORD h          = handle_of(item);
        std::memcpy(link, &h, 2);
        link = &item->next_item;
    }
    a.mods      = 0x0155;
    shots_fired = 3;
    // More hits than shots on purpose: the return is expected to cap the hits at the 3 shots
    // fired.
    shots_hit   = 5;
    return_team_to_cryo(0);
    const AgentSlot& s0 = players[0].agents[0];
    EXPECT_EQ(+s0.health, 16);
    EXPECT_EQ(+s0.mods, 0x0155);
    for (int w = 0; w < 8; ++w) {
        EXPECT_EQ(+s0.weapons[w].kind, 3 + w % 7) << w;
        EXPECT_EQ(+s0.weapons[w].ammo, w) << w;
    }
    const AgentSlot& s1 = players[0].agents[1];
    EXPECT_EQ(+s1.name, kEmptyName);
    EXPECT_EQ(+s1.health, -1);
    EXPECT_EQ(+s1.team_position, 0);
    EXPECT_EQ(+s1.weapons[0].kind, 0);
    EXPECT_EQ(shots_hit, 3u);

    // A link that names a freed slot ends the chain: what the slot last held
    // does not come home.
    deploy_team(0, 2);
    PersonRecord& b  = person(0);
    ItemRecord* kept = live_item(b.first_item);
    ASSERT_NE(kept, nullptr);
    ItemRecord* gone = alloc_item(b.x, b.y, b.z);
    gone->state      = WEAPON_SHOTGUN;
    gone->health     = 7;
    // Replaces whatever followed the first item, so the chain is one live item and then a slot
    // freed on the next line. Kind and ammo were set before that, so a walk that trusted the link
    // would bring home a shotgun with 7 rounds.
    kept->next_item  = handle_of(gone);
    free_thing(reinterpret_cast<Thing*>(gone));
    return_team_to_cryo(0);
    EXPECT_EQ(+players[0].agents[0].weapons[0].kind, kept->state);
    EXPECT_EQ(+players[0].agents[0].weapons[1].kind, 0);
    EXPECT_EQ(+players[0].agents[0].weapons[1].ammo, 0);
}

TEST_F(Roster, LeavingWithEscKeepsTheWeaponsTakenIn) {
    deploy_team(0, 2);
    delete_carried_items(&person(0)); // whatever happened to them in the mission
    // Without this flag the return would read the emptied chain; with it the roster's weapon
    // entries stay as they were at deployment.
    mission_flags |= kMissionWithdrawn;
    return_team_to_cryo(0);
    EXPECT_EQ(+players[0].agents[0].weapons[0].kind, WEAPON_MINI_GUN);
    EXPECT_EQ(+players[0].agents[0].weapons[0].ammo, 499);
}

TEST_F(Roster, ANetworkGameCountsAsWonAndGoesBackIntoRecordZero) {
    network_game = 1;
    local_player = 3;
    setup_player(3);
    EXPECT_EQ(+players[3].first_person, 24);
    players[3].agents[0].health = 16;
    agents_killed               = 2;
    // Read from record 3 before the return, because the total is checked in record 0 afterwards.
    const SLONG cash            = players[3].cash;
    return_team_to_cryo(3);
    EXPECT_TRUE(mission_flags & kMissionWon);
    EXPECT_EQ(+players[0].cash, cash + 20000);
    // Record 0 now holds player 3's data, so its first person is still 24 (3 * 8) and not 0, while
    // local_player moves to 0 to match the record.
    EXPECT_EQ(+players[0].first_person, 24);
    EXPECT_EQ(local_player, 0);
}

} // namespace
