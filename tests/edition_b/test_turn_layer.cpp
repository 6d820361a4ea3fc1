// Edition B's turn layer on a small world: the player slots at mission
// entry, the codes that are cleared unrun, the use of a weapon without an
// air-raid item, followers on foot or riding, leaving, redeploying, and the
// records that name what their player may not touch.
#include "tests/mission/test_people_fixture.h"

#include "edition_b/turn_records.h"
#include "mission/item.h"
#include "mission/mission_files.h"
#include "mission/mission_input.h"

#include <cstdint>

namespace {

// Writes orders into the players' turn records, runs them and checks what the persons do and that
// the record is cleared afterwards. The fixture's run helper takes one order through at once,
// while command just files it for a later execute_player_commands. Orders that must have no effect
// are checked with this hash, which mixes in each byte of mission_state, so that a change to any
// person, item or effect shows. It covers mission_state alone, so cash, panel and mission flags
// are compared separately where they matter. Tests with cases call SetUp again to give each one a
// new world.
uint64_t state_hash() {
    const auto* b = reinterpret_cast<const UBYTE*>(&mission_state);
    uint64_t h    = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof mission_state; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

using TurnLayer = PeopleWorld;

TEST_F(TurnLayer, OrdersTravelInTheTurnRecords) {
    // The two names must share one address: an order written through order_record is the turn
    // record itself and needs no copying.
    EXPECT_EQ(static_cast<void*>(&order_record(3)), static_cast<void*>(&turn_records[3]));
    // These are stale values for setup_players to replace. It goes back to a single local player
    // in slot 0, and clears the old seed as it files the start order.
    turn_records[0].seed = 9;
    mission_number       = 7;
    local_player         = 5;
    net_player_count     = 4;
    setup_players();
    EXPECT_EQ(local_player, 0);
    EXPECT_EQ(net_player_count, 1);
    // The unary plus passes a promoted copy instead of a reference to the record's field, and
    // makes a byte print as a number.
    EXPECT_EQ(+turn_records[0].command_code, CMD_START_MISSION);
    EXPECT_EQ(+turn_records[0].seed, 0);
    EXPECT_EQ(+players[0].mission_number, 7);
}

TEST_F(TurnLayer, CodesWithoutAnActionAreClearedUnrun) {
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    a->weapon       = handle_of(carried(a, WEAPON_SHOTGUN, 5));
    for (const UBYTE code : {21, 26, 27, 28, 29, 30, 31, 32, 53, 59, 60, 255}) {
        SCOPED_TRACE(int(code));
        // The hash is taken after the agent is armed, so the order is the one thing that could
        // change it. The agent has a loaded weapon and a valid point to go to, so nothing but the
        // code itself stops it.
        const uint64_t before = state_hash();
        run(0, code, UWORD(centre(30)), UWORD(centre(30)), kFloor);
        EXPECT_EQ(state_hash(), before);
        EXPECT_EQ(+turn_records[0].command_code, CMD_NONE);
        EXPECT_EQ(a->x, centre(20)); // no teleport
    }
}

TEST_F(TurnLayer, UseWeaponFiresByAmmunitionAndNeverCostsCash) {
    const struct {
        UBYTE kind;
        // The sign decides: a weapon with 0 rounds still starts to fire, and -1 marks it as empty.
        SWORD ammo;
        bool fires;
    } cases[] = {
        {WEAPON_AIR_RAID_COM, 12, true}, // kind 2 is the pistol here
        {WEAPON_SHOTGUN, 0, true},
        {WEAPON_SHOTGUN, -1, false},
    };
    for (const auto& c : cases) {
        // The trace packs kind and ammunition into one number: kind 2 with 12 rounds shows as
        // 2012.
        SCOPED_TRACE(int(c.kind) * 1000 + c.ammo);
        SetUp();
        PersonRecord* a = agent(0, 0, centre(20), centre(20));
        a->weapon       = handle_of(carried(a, c.kind, c.ammo));
        // There is plenty of cash, so a charge for the shot would go through and be noticed.
        players[0].cash = 60000;
        run(0, CMD_USE_WEAPON, UWORD(centre(24)), UWORD(centre(20)), kFloor);
        EXPECT_EQ(a->state == PERSON_USING_WEAPON, c.fires);
        EXPECT_EQ(+players[0].cash, 60000);
        EXPECT_EQ(air_raid_state, 0);
    }
}

TEST_F(TurnLayer, FollowersOfAHumanAgentFireOnFootOrRiding) {
    const struct {
        bool armed, riding;
        UWORD extra;
        bool followers_fire;
    } cases[] = {
        {false, false, kClassAgent, true}, // an empty hand still leads the fire
        {true, true, kClassAgent, true},   // riding: edition A's would hold fire
        {true, false, 0x1002, false},      // not a human player's agent
        {true, false, 0, false},
    };
    for (const auto& c : cases) {
        // The case's index comes from its address, which works because the loop variable is a
        // reference into the array.
        SCOPED_TRACE(int(&c - cases));
        SetUp();
        PersonRecord* a = agent(0, 0, centre(20), centre(20));
        // This replaces the class bits that agent() set. A leader counts as a human player's when
        // just kClassAgent is left of the bits in 0x1002; with both bits set, or neither, the
        // followers hold their fire.
        a->extra        = c.extra;
        if (c.armed) a->weapon = handle_of(carried(a, WEAPON_SHOTGUN, 5));
        if (c.riding) a->vehicle = handle_of(vehicle(0, centre(20), centre(21)));
        PersonRecord* f = person(40, 0, centre(22), centre(20));
        f->leader       = handle_of(a);
        f->weapon       = handle_of(carried(f, WEAPON_UZI, 20));
        run(0, CMD_USE_WEAPON, UWORD(centre(24)), UWORD(centre(20)), kFloor);
        EXPECT_EQ(f->state == PERSON_USING_WEAPON, c.followers_fire);
    }
}

// A drowned follower keeps its leader and its loaded weapon in this edition,
// yet neither fires with its leader nor gets up to follow it.
TEST_F(TurnLayer, ADrownedFollowerNeitherFiresNorWalksOn) {
    for (const UBYTE code : {CMD_USE_WEAPON, CMD_SQUAD_USE_WEAPON}) {
        SCOPED_TRACE(int(code));
        SetUp();
        ground(30, 20, kWater);
        reload_map();
        PersonRecord* a = agent(0, 0, centre(20), centre(20));
        a->weapon       = handle_of(carried(a, WEAPON_SHOTGUN, 5));
        ASSERT_EQ(a->extra & 0x1002, kClassAgent); // a human player's agent: it leads the fire
        PersonRecord* f = person(40, 0, centre(30), centre(20));
        f->leader       = handle_of(a);
        f->weapon       = handle_of(carried(f, WEAPON_UZI, 20));
        // The follower drowns through the normal frames, not by a flag set here, so it is left
        // just as the game leaves it.
        frames_until([&] { return f->state == PERSON_DEAD; }, 200);
        ASSERT_EQ(f->state, PERSON_DEAD);
        // Without the leader link the follower would stay still for another reason, and the checks
        // below would prove nothing.
        ASSERT_EQ(f->leader, handle_of(a));
        run(0, code, UWORD(centre(24)), UWORD(centre(24)), kFloor);
        EXPECT_EQ(a->state, PERSON_USING_WEAPON);
        EXPECT_EQ(f->state, PERSON_DEAD);
        EXPECT_EQ(f->fire_countdown, 0);
        // Thirty more frames give the follower time to get up or drift, which a check straight
        // after the order would miss.
        frames(30);
        EXPECT_EQ(f->state, PERSON_DEAD);
        EXPECT_EQ(f->x, centre(30));
        EXPECT_EQ(f->y, centre(20));
    }
}

TEST_F(TurnLayer, TheSquadFiresWithRoundsAndTheSquadBit) {
    PersonRecord* a[4];
    for (int i = 0; i < 4; ++i) {
        a[i]         = agent(0, i, centre(20 + i), centre(20));
        // All four start able to fire. Each of the last three then loses one condition: the squad
        // bit, the rounds or the weapon in hand.
        a[i]->weapon = handle_of(carried(a[i], WEAPON_AIR_RAID_COM, 12));
    }
    a[1]->person_flags            = 0;  // left the squad
    item_at(a[2]->weapon)->health = -1; // empty
    a[3]->weapon                  = 0;  // holstered
    players[0].cash               = 60000;
    run(0, CMD_SQUAD_USE_WEAPON, UWORD(centre(30)), UWORD(centre(20)), kFloor);
    EXPECT_EQ(a[0]->state, PERSON_USING_WEAPON);
    for (int i : {1, 2, 3})
        EXPECT_EQ(a[i]->state, PERSON_IDLE) << i;
    EXPECT_EQ(+players[0].cash, 60000);
}

TEST_F(TurnLayer, OnlyTheLocalPlayerLeavesTheMission) {
    PersonRecord* other = agent(2, 0, centre(20), centre(20));
    // Both ways of leaving are tried for player 2, while the local player is 0. The mission must
    // go on, and that player's agent must stay idle.
    run(2, CMD_SQUAD_LEAVE_MISSION);
    run(2, CMD_LEAVE_MISSION);
    EXPECT_EQ(mission_flags, kMissionRunning);
    EXPECT_EQ(other->state, PERSON_IDLE);
    // The extra bit 0x10 must come through: leaving swaps the running flag for the withdrawn one
    // and keeps the rest.
    mission_flags = kMissionRunning | 0x10;
    run(0, CMD_LEAVE_MISSION);
    EXPECT_EQ(mission_flags, kMissionWithdrawn | 0x10);
}

TEST_F(TurnLayer, ResetTeamRedeploysAndLeavesThePanelAlone) {
    for (int t = 0; t < 4; ++t) {
        // The redeploy arms the team from these slots. Positions 1 to 4 match the four agents, and
        // a weapon entry gives its rounds before its kind.
        AgentSlot& slot    = players[0].agents[t];
        slot.health        = 16;
        slot.team_position = UBYTE(t + 1);
        slot.weapons[0]    = {12, WEAPON_AIR_RAID_COM};
    }
    PersonRecord* a[4];
    for (int i = 0; i < 4; ++i)
        a[i] = agent(0, i, centre(20 + i), centre(20));
    agent(0, 4, centre(20), centre(24)); // the marker
    a[1]->health  = 3;
    // Values other than a new mission's are put in the panel, so that a reset of it would show.
    panel_mode    = kGroupMode;
    agent_button  = 3;
    weapon_button = 2;
    run(0, CMD_RESET_TEAM);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i]->health, 16);
        // The item is fetched from the agent after the redeploy; these agents were given none
        // beforehand, so it must come from the roster.
        const ItemRecord* held = item_at(a[i]->first_item);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(+held->state, WEAPON_AIR_RAID_COM);
        EXPECT_EQ(held->health, 12);
    }
    EXPECT_EQ(panel_mode, kGroupMode);
    EXPECT_EQ(agent_button, 3);
    EXPECT_EQ(weapon_button, 2);
}

TEST_F(TurnLayer, RecordsThatReachBeyondThePlayersPersonsAreDropped) {
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    a->weapon       = handle_of(carried(a, WEAPON_SHOTGUN, 5));
    // A selected agent far past the player's eight would index beyond the
    // people; a first person that is not the player's own reaches another's.
    for (const auto& [selected, first] : {std::pair<UBYTE, UBYTE>{250, 0}, {0, 8}, {0, 255}}) {
        players[0].selected_agent = selected;
        players[0].first_person   = first;
        // The hash is taken once the bad values are in place, so it measures the two orders and
        // not the set-up. A weapon order and a walk are both tried, as each has to find the
        // selected person.
        const uint64_t before     = state_hash();
        run(0, CMD_USE_WEAPON, UWORD(centre(24)), UWORD(centre(20)), kFloor);
        run(0, CMD_WALK, UWORD(centre(24)), UWORD(centre(20)), kFloor);
        EXPECT_EQ(state_hash(), before) << int(selected) << " " << int(first);
        // A dropped order is still cleared, so it can't run on a later turn.
        EXPECT_EQ(+turn_records[0].command_code, CMD_NONE);
    }
}

TEST_F(TurnLayer, EveryPlayersRecordRunsOnceInSlotOrderAndIsCleared) {
    PersonRecord* mine   = agent(0, 0, centre(20), centre(20));
    PersonRecord* theirs = agent(3, 0, centre(40), centre(40));
    // Both orders are filed before anything runs, so one call has to work through all the slots,
    // passing over the empty ones between 0 and 3.
    command(0, CMD_WALK, UWORD(centre(21)), UWORD(centre(20)), kFloor);
    command(3, CMD_WALK, UWORD(centre(41)), UWORD(centre(40)), kFloor);
    execute_player_commands();
    EXPECT_EQ(mine->state, PERSON_GOING);
    EXPECT_EQ(theirs->state, PERSON_GOING);
    for (const TurnRecord& t : turn_records)
        EXPECT_EQ(+t.command_code, CMD_NONE);
}

} // namespace
