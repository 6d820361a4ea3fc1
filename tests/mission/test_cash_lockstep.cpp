// The air strike in a network game: three machines whose copies of the
// players' cash differ, as each machine's research pays only from its own
// player, receive one player's single and squad air strikes, some sent while
// that player's own strike runs (record cash 0). Every machine must compute
// the same world and send the same sync word in every frame.
#include "lockstep_machines.h"
#include "test_people_fixture.h"

#include "network/session.h"

namespace {

constexpr UBYTE kAircraftFirst = 60, kAircraftLast = 65; // the states of a strike's aircraft

int aircraft_in_the_air() {
    int n = 0;
    for (const EffectRecord& e : mission_state.effects)
        n += e.type == THING_EFFECT && e.state >= kAircraftFirst && e.state <= kAircraftLast;
    return n;
}

// The sync word as the exchange computes it, from the mission block.
UWORD block_sync_word() {
    return net_state_checksum();
}

class CashLockstep : public PeopleWorld {
  protected:
    void SetUp() override {
        PeopleWorld::SetUp();
        // The exchange's checksum covers the mission block; naming it as a
        // joined machine would keeps the adapter untouched.
        const SWORD was  = net_local_player;
        net_local_player = 0;
        net_setup(&mission_state, sizeof mission_state);
        net_local_player = was;
    }

    // Three players' squads; player 1's first two agents hold air-raid items,
    // the others shotguns; a crowd stands round the strikes' point.
    void build() {
        PeopleWorld::SetUp();
        for (int p = 0; p < 3; ++p)
            for (int i = 0; i < 4; ++i) {
                PersonRecord* a = agent(p, i, centre(10 + 2 * i), centre(10 + 6 * p));
                const bool raid = p == 1 && i < 2;
                a->weapon = handle_of(carried(a, raid ? WEAPON_AIR_RAID_COM : WEAPON_SHOTGUN, 20));
            }
        for (int n = 32; n < 64; ++n)
            person(n, kClassCivilian, centre(30 + n % 8), centre(30 + (n / 8) % 8));
    }

    CampaignKeeper campaign;
};

// One machine's view of player 1's air strike: the record's cash decides,
// a cash of 0 leaves the machine's copy alone, any other becomes the copy.
TEST_F(CashLockstep, TheRecordsCashDecidesAndACashOfZeroTouchesNoCopy) {
    struct Case {
        UBYTE code;
        SWORD local; // the machine's own player
        ULONG record_cash;
        SLONG copy, copy_after;
        int aircraft;
        UBYTE raid_state; // the machine's own strike line
    } const cases[] = {
        {CMD_USE_WEAPON, 0, 0, 70000, 70000, 0, 0},
        {CMD_SQUAD_USE_WEAPON, 0, 0, 70000, 70000, 0, 0},
        {CMD_USE_WEAPON, 0, 45000, 120000, 45000, 0, 0},
        {CMD_SQUAD_USE_WEAPON, 0, 120000, 10000, 70000, 5, 0},
        {CMD_USE_WEAPON, 1, 0, 70000, 70000, 0, 2}, // its own strike runs: "NEED 50,000"
        {CMD_SQUAD_USE_WEAPON, 1, 60000, 60000, 10000, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.code) << " cash " << c.record_cash);
        build();
        network_game    = 1;
        local_player    = c.local;
        players[1].cash = c.copy;
        command(1, c.code, UWORD(centre(33)), UWORD(centre(33)), 128);
        command_records[1].cash = c.record_cash;
        execute_command(1);
        EXPECT_EQ(+players[1].cash, c.copy_after);
        EXPECT_EQ(aircraft_in_the_air(), c.aircraft);
        EXPECT_EQ(+air_raid_state, c.raid_state);
    }
    network_game = 0;
}

SentRecord strike(UBYTE code, ULONG cash) {
    constexpr UWORD kPoint = 33 * 256 + 128; // the middle of cell (33, 33)
    return {code, kPoint, kPoint, 128, cash};
}

TEST_F(CashLockstep, EveryMachineDecidesTheStrikesAlike) {
    constexpr int kPlayer = 1;
    std::vector<FrameRecords> stream(300);
    auto send = [&](size_t frame, int p, SentRecord r) { stream[frame][size_t(p)] = r; };
    send(5, kPlayer, strike(CMD_USE_WEAPON, 45000));         // the sender's own cash: too little
    send(10, kPlayer, strike(CMD_SQUAD_USE_WEAPON, 0));      // cash 0 from the sender: refused
    send(20, kPlayer, strike(CMD_SQUAD_USE_WEAPON, 120000)); // paid: the first strike
    send(40, kPlayer, strike(CMD_USE_WEAPON, 0));            // during it, as its sender stamps
    send(60, kPlayer, strike(CMD_SQUAD_USE_WEAPON, 0));      // likewise
    send(80, kPlayer, strike(CMD_USE_WEAPON, 70000));        // paid while the first still flies
    send(90, kPlayer, {CMD_SELECT_AGENT, 1, 0, 0, 0});
    send(95, kPlayer, strike(CMD_USE_WEAPON, 0));       // the second agent's item, cash 0: refused
    send(100, 0, strike(CMD_SQUAD_USE_WEAPON, 250000)); // player 0 has no air-raid item
    // Research has charged each machine's own player, so the copies differ:
    // the sender holds 45,000 of its own while the others hold more.
    const OwnState machines[] = {
        {0, {250000, 70000, 90000}, 9, 625, 0, 0},
        {1, {100000, 45000, 90000}, 0, 625, 20, 0},
        {2, {60000, 120000, 10000}, 4, 100, 30, 1},
    };
    std::vector<std::vector<MachineFrame>> traces;
    for (const OwnState& own : machines) {
        int strikes = 0, flying = 0;
        traces.push_back(run_machine(
            campaign, [this] { build(); }, own, stream, block_sync_word,
            [&](size_t) {
                const int now = aircraft_in_the_air();
                if (now > flying) strikes += (now - flying) / 5;
                flying = now;
            }));
        EXPECT_EQ(strikes, 2) << "machine of player " << own.local_player;
    }
    for (size_t m = 1; m < traces.size(); ++m)
        EXPECT_EQ(first_difference(traces[0], traces[m]), -1)
            << "machine of player " << machines[m].local_player;
}

} // namespace
