// Edition A's own commands: the air strike and its price, leaving a network
// game, and teleport.
#include "mission/items_carried.h"
#include "test_people_fixture.h"
#include <cstdint>

namespace {

using Commands = PeopleWorld;

struct AirStrike {
    SLONG cash;
    int player;
    SLONG cash_after;
    UBYTE raid_state;
    UWORD raid_timer;
};

TEST_F(Commands, LeavingTheMission) {
    run(0, CMD_LEAVE_MISSION);
    EXPECT_EQ(mission_flags, kMissionWithdrawn);

    // Another player's agents are taken out of play at their team squares;
    // slots that hold nobody stay empty and unlinked.
    mission_flags                      = kMissionRunning;
    PersonRecord* first                = agent(2, 0, 0x2010, 0x3020);
    PersonRecord* third                = agent(2, 2, 0x2500, 0x3500);
    players[2].agents[0].team_position = 1;
    players[2].agents[1].team_position = 2;
    players[2].agents[2].team_position = 4;
    run(2, CMD_SQUAD_LEAVE_MISSION);
    EXPECT_EQ(mission_flags, kMissionRunning);
    for (PersonRecord* p : {first, third}) {
        EXPECT_EQ(p->state, PERSON_DEAD);
        EXPECT_EQ(p->flags16 & (kPersonHidden | kPersonDead), kPersonHidden | kPersonDead);
        EXPECT_FALSE(p->person_flags & kPersonSquad);
    }
    EXPECT_EQ(first->x, 0x2040);
    EXPECT_EQ(first->y, 0x3040);
    EXPECT_EQ(third->x, 0x20C0);
    EXPECT_EQ(third->y, 0x30C0);
    EXPECT_EQ(mission_state.people[17].type, THING_FREE);
    EXPECT_FALSE(mission_state.people[17].flags & kThingLinked);
}

TEST_F(Commands, OneAirStrikePerSquadCommandAndTheCashIsNeverWiped) {
    struct Case {
        ULONG record_cash;
        SLONG cash_after;
    } const cases[] = {
        {120000, 70000}, // the record's cash stands, then pays once
        {0, 70000},      // sent during the sender's own strike: the cash stays
    };
    for (const Case& c : cases) {
        SetUp();
        for (int i = 0; i < 2; ++i) {
            PersonRecord* a = agent(0, i, centre(20 + i), centre(20));
            a->weapon       = handle_of(carried(a, WEAPON_AIR_RAID_COM, 0));
        }
        players[0].cash = 120000;
        command(0, CMD_SQUAD_USE_WEAPON, 0x2000, 0x2000, 128);
        command_records[0].cash = c.record_cash;
        execute_command(0);
        EXPECT_EQ(SLONG(players[0].cash), c.cash_after) << c.record_cash;
        EXPECT_EQ(air_raid_state, 1);
    }
}

TEST_F(Commands, TeleportMovesTheMarkerOrInSinglePlayThePoint) {
    PersonRecord* a[4];
    for (int i = 0; i < 4; ++i)
        a[i] = agent(0, i, centre(20), centre(20 + i));
    // Single play: the marker slot is empty, nothing is linked from it.
    run(0, CMD_TELEPORT, 0x3333, 0x2222, 128);
    EXPECT_EQ(a[0]->x, 0x3333);
    EXPECT_EQ(a[0]->y, 0x2222);
    EXPECT_EQ(mission_state.people[4].type, THING_FREE);
    EXPECT_FALSE(mission_state.people[4].flags & kThingLinked);
    run(0, CMD_SQUAD_TELEPORT, 0x0010, 0x4444, 128); // x wraps to cell 126
    EXPECT_EQ(a[3]->x, 0x7E00 + 192);
    EXPECT_EQ(a[3]->y, 0x4400 + 192);

    PersonRecord* marker = person(4, kClassAgent, centre(40), centre(40));
    run(0, CMD_SQUAD_TELEPORT, 0x3333, 0x2222, 256);
    EXPECT_EQ(marker->x, 0x3333);
    EXPECT_EQ(a[1]->x, 0x3340);
    EXPECT_EQ(a[1]->y, 0x22C0);
    EXPECT_EQ(a[1]->z, 256);
}

TEST_F(Commands, TheAirStrikeCostsFiftyThousand) {
    const AirStrike cases[] = {
        {60000, 0, 10000, 1, 168},
        {49999, 0, 49999, 2, 50},
        {49999, 1, 49999, 0, 0}, // another player gets nothing, silently
        {-5, 0, -50005, 1, 168}, // compared unsigned
    };
    for (const AirStrike& c : cases) {
        SetUp();
        PersonRecord* a        = agent(c.player, 0, centre(20), centre(20));
        a->weapon              = handle_of(carried(a, WEAPON_AIR_RAID_COM, 0));
        players[c.player].cash = c.cash;
        run(c.player, CMD_USE_WEAPON, 0x2000, 0x2000, 128);
        EXPECT_EQ(SLONG(players[c.player].cash), c.cash_after) << c.cash;
        EXPECT_EQ(air_raid_state, c.raid_state) << c.cash;
        EXPECT_EQ(air_raid_timer, c.raid_timer) << c.cash;
    }
}

} // namespace
