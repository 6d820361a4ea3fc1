// Edition B's new campaign and the preparation of a player slot: what every
// corporation starts with, the rich cheat, the regions and research, the
// fields left alone, and the draws in their fixed order.
#include "edition_b/new_game.h"
#include "edition_b/turn_records.h"
#include "frontend/campaign.h"
#include "mission/item.h"
#include "mission/mission_files.h"
#include "mission/state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// The odd size shows that the record has no padding after its wider fields. Save files store these
// records as raw bytes, so a changed size would shift whatever follows: eight records after the
// 20-byte name end at 20 + 8 * 1047 = 8396.
static_assert(sizeof(PlayerRecord) == 1047);
// Pins the record's last 12 bytes, 1035 to 1046; a field inserted before them would be noticed
// here even if the total size were kept.
static_assert(offsetof(PlayerRecord, computer_active) == 1035);

namespace {

// Copies raw memory into a vector, so records can be compared with EXPECT_EQ and a snapshot
// survives the next new_game.
std::vector<UBYTE> bytes_of(const void* p, size_t n) {
    const auto* b = static_cast<const UBYTE*>(p);
    return {b, b + n};
}

class EditionBNewGame : public ::testing::Test {
  protected:
    // Starts from zeroed player and turn records and a fixed seed. The players must be zeroed
    // because the names drawn depend on the roster already present, so leftovers from another test
    // would change the result.
    void SetUp() override {
        clear_mission_state();
        std::memset(players, 0, sizeof players);
        std::memset(turn_records, 0, sizeof turn_records);
        rich_cheat                = 0;
        mission_state.random_seed = 4711;
    }
    void TearDown() override { rich_cheat = 0; }
};

TEST_F(EditionBNewGame, CorporationsStartWithPistolsAndThirtyThousand) {
    new_game();
    EXPECT_EQ(local_player, 0);
    for (int i = 0; i < kCorporations; ++i) {
        SCOPED_TRACE(i);
        const PlayerRecord& rec = players[i];
        EXPECT_EQ(+rec.cash, 30000);
        EXPECT_EQ(+rec.time_of_day, 0);
        EXPECT_EQ(+rec.day, 1);
        EXPECT_EQ(+rec.year, 85);
        // Slot 0 is the human; the other seven are run by the computer.
        EXPECT_EQ(+rec.control, i == 0 ? kControlHuman : kControlComputer);
        EXPECT_EQ(+rec.colour, i);
        EXPECT_EQ(+rec.logo, i);
        // Each player owns a run of eight persons, so player 5 starts at 40.
        EXPECT_EQ(+rec.first_person, 8 * i);
        EXPECT_EQ(+rec.selected_agent, 0);
        for (int j = 0; j < kRosterSlots; ++j) {
            SCOPED_TRACE(j);
            const AgentSlot& slot = rec.agents[j];
            // Empty slots, too, list one pistol of 12 rounds.
            EXPECT_EQ(+slot.weapons[0].kind, 2);
            EXPECT_EQ(+slot.weapons[0].ammo, 12);
            for (int w = 1; w < kWeaponSlots; ++w)
                EXPECT_EQ(+slot.weapons[w].kind, 0);
            // The first four agents form the team at positions 1 to 4, and 0 means not in the
            // team. This matches team_slots below, which lists the same agents by their index from
            // 0.
            EXPECT_EQ(+slot.team_position, j < 4 ? j + 1 : 0);
            // Eight of the 18 slots hold agents. The rest are marked empty by name and by a health
            // of -1, not by their weapons.
            if (j < 8) {
                EXPECT_LT(+slot.name, kAgentNameCount);
                EXPECT_EQ(+slot.health, 16);
                EXPECT_LE(+slot.mods, 1); // at most the body
            } else {
                EXPECT_EQ(+slot.name, kEmptyName);
                EXPECT_EQ(+slot.health, -1);
                EXPECT_EQ(+slot.mods, 0);
            }
        }
        const TurnRecord& t = turn_records[i];
        // SetUp zeroed the turn records, so for players 1 to 7 this number can only come from
        // new_game.
        EXPECT_EQ(+t.player, i);
        EXPECT_EQ(+t.command_code, 0);
        EXPECT_EQ(+t.turn, 0);
    }
    EXPECT_EQ(std::vector<UBYTE>(team_slots, team_slots + 4), (std::vector<UBYTE>{0, 1, 2, 3}));
}

TEST_F(EditionBNewGame, RegionsGoToTheComputerPlayers) {
    new_game();
    for (int r = 0; r < kRegionCount; ++r) {
        SCOPED_TRACE(r);
        const RegionRecord& region = regions[r];
        // Owner 0 would be the human player, who starts without any region.
        EXPECT_GE(+region.owner, 1);
        EXPECT_LE(+region.owner, 7);
        EXPECT_EQ(+region.unrest, 0);
        EXPECT_EQ(+region.tax, 30);
        EXPECT_EQ(+region.tax_chosen, 30);
        // The population is a whole number of millions from 40 to 59, so the remainder must be 0
        // and both bounds can be reached.
        EXPECT_EQ(+region.population % 1000000, 0);
        EXPECT_GE(+region.population, 40000000);
        EXPECT_LE(+region.population, 59000000);
    }
}

TEST_F(EditionBNewGame, ResearchStartsAtItsStatesWithPricesUntouched) {
    // Dirty values go in first, so that the zeros expected later prove that new_game clears the
    // graphs and the project.
    weapon_research[4].graph[7] = 99;
    mod_research[1].graph[3]    = 99;
    research_project.type       = 2;
    const SLONG gauss_price     = weapon_research[2].price;
    new_game();
    // The states repeat in threes: the first of each group is complete, the second open at 0, the
    // third closed at -1. Index 4 gives 4 % 3 = 1 and so 0.
    const SWORD mods[3] = {2400, 0, -1};
    for (int i = 0; i < kModResearchCount; ++i)
        EXPECT_EQ(+mod_research[i].state, mods[i % 3]) << i;
    const SWORD weapons[kWeaponResearchCount]    = {2400, 2400, -1, 2400, 0,  -1, 0,  0,  -1, 2400,
                                                    2400, -1,   0,  -1,   -1, -1, -1, -1, -1, -1};
    const UBYTE categories[kWeaponResearchCount] = {0, 0, 2, 0, 1, 1, 2, 3, 3, 4,
                                                    0, 3, 4, 4, 4, 0, 4, 4, 4, 4};
    for (int i = 0; i < kWeaponResearchCount; ++i) {
        EXPECT_EQ(+weapon_research[i].state, weapons[i]) << i;
        EXPECT_EQ(+weapon_research[i].category, categories[i]) << i;
    }
    EXPECT_EQ(+weapon_research[4].graph[7], 0);
    EXPECT_EQ(+mod_research[1].graph[3], 0);
    // new_game sets states, categories and graphs but must leave the price as it was, including
    // its sign.
    EXPECT_EQ(+weapon_research[2].price, gauss_price);
    EXPECT_LT(gauss_price, 0); // not researched: stored negative
    EXPECT_EQ(+research_project.type, 0);
    EXPECT_EQ(+research_project.status, kProjectIdle);
    EXPECT_EQ(+research_project.funding, -1);
}

TEST_F(EditionBNewGame, RichCheatCompletesEveryRealWeaponAndLeavesEmptyRecords) {
    // Marks each record with values that new_game would not write to it, so the loop below can
    // tell a skipped record from a rewritten one.
    for (WeaponResearch& w : weapon_research) {
        w.state    = 7;
        w.graph[0] = 5;
        w.category = 9;
    }
    rich_cheat = 1;
    new_game();
    for (int i = 0; i < kCorporations; ++i)
        EXPECT_EQ(+players[i].cash, 100000000) << i;
    for (int i = 0; i < kModResearchCount; ++i)
        EXPECT_EQ(+mod_research[i].state, 2400) << i;
    int empty = 0;
    for (int i = 0; i < kWeaponResearchCount; ++i) {
        SCOPED_TRACE(i);
        const WeaponResearch& w = weapon_research[i];
        // A record without a weapon must keep all three marks even under the cheat; a real one
        // gets the full 2400, an empty graph and its category from the table.
        if (w.kind == kNoWeaponRecord) {
            ++empty;
            EXPECT_EQ(+w.state, 7);
            EXPECT_EQ(+w.graph[0], 5);
            EXPECT_EQ(+w.category, 9);
        } else {
            EXPECT_EQ(+w.state, 2400);
            EXPECT_EQ(+w.graph[0], 0);
            EXPECT_EQ(+w.category, weapon_categories[i]);
        }
    }
    // Counting the skipped records makes sure that both branches above were really taken.
    EXPECT_EQ(empty, 6);
}

// The first new_game gives a valid campaign, the marks are then set on a computer player, and the
// second new_game shows which of them survive.
TEST_F(EditionBNewGame, FieldsItDoesNotWriteKeepTheirValues) {
    new_game();
    PlayerRecord& rec = players[5];
    std::memset(rec.reserved53, 0xA5, sizeof rec.reserved53);
    std::memset(rec.reserved_tail, 0x5A, sizeof rec.reserved_tail);
    std::memset(rec.reserved_end, 0x3C, sizeof rec.reserved_end);
    rec.computer_active = 1;
    rec.mission_number  = 17;
    // With its first byte zeroed the name reads as empty, yet the remaining bytes stay in the
    // record, and so in a save: XNAME leaves NAME from index 1 on.
    std::strcpy(rec.player_name, "XNAME");
    std::strcpy(rec.company_name, "YCORP");
    rec.agents[2].after_mods = 0x1234;
    // The counterexample among the marks: this byte is expected to be reset to 0.
    rec.reserved12           = 9;
    new_game();
    EXPECT_EQ(bytes_of(rec.reserved53, sizeof rec.reserved53),
              std::vector<UBYTE>(sizeof rec.reserved53, 0xA5));
    EXPECT_EQ(bytes_of(rec.reserved_tail, sizeof rec.reserved_tail),
              std::vector<UBYTE>(sizeof rec.reserved_tail, 0x5A));
    EXPECT_EQ(bytes_of(rec.reserved_end, sizeof rec.reserved_end),
              std::vector<UBYTE>(sizeof rec.reserved_end, 0x3C));
    EXPECT_EQ(+rec.computer_active, 1);
    EXPECT_EQ(+rec.mission_number, 17);
    // Only the first bytes of the names are cleared.
    EXPECT_EQ(+rec.player_name[0], 0);
    EXPECT_STREQ(rec.player_name + 1, "NAME");
    EXPECT_EQ(+rec.company_name[0], 0);
    EXPECT_STREQ(rec.company_name + 1, "CORP");
    EXPECT_EQ(+rec.agents[2].after_mods, 0x1234);
    EXPECT_EQ(+rec.reserved12, 0);
}

// The draws come from random_seed in a fixed order, so adding, dropping or moving one changes all
// that follow. Players, regions and the final seed are all compared, to catch a draw whose result
// is not stored.
TEST_F(EditionBNewGame, OneSeedGivesOneCampaignAndTheTurnRecordsCopyTheSeed) {
    new_game();
    const auto first_players = bytes_of(players, sizeof(PlayerRecord) * kCorporations);
    const auto first_regions = bytes_of(regions, sizeof regions);
    const UWORD after        = mission_state.random_seed;
    // Player 0's turn record takes the seed before any draw, so it still shows the starting value.
    EXPECT_EQ(+turn_records[0].seed, 4711);
    // Player 1's copy is taken after player 0's sixteen draws.
    EXPECT_NE(+turn_records[1].seed, 4711);
    EXPECT_NE(after, 4711);
    // From records as the program starts with them: the names drawn avoid
    // those the local player's roster holds.
    std::memset(players, 0, sizeof players);
    // The first campaign moved the seed on; it has to be set back or the second run would draw
    // different numbers.
    mission_state.random_seed = 4711;
    new_game();
    EXPECT_EQ(bytes_of(players, sizeof(PlayerRecord) * kCorporations), first_players);
    EXPECT_EQ(bytes_of(regions, sizeof regions), first_regions);
    EXPECT_EQ(+mission_state.random_seed, after);
    mission_state.random_seed = 4712;
    new_game();
    EXPECT_NE(bytes_of(regions, sizeof regions), first_regions);
}

// setup_player makes a slot a copy of player 0 with the current mission number, and resets its
// turn record to command code 1. Slot 0 is copied onto itself, so just the mission number may
// change there.
TEST_F(EditionBNewGame, SetupPlayerCopiesPlayerZeroAndLeavesTheStartPending) {
    new_game();
    mission_number             = 9;
    players[0].computer_active = 3;
    turn_records[0].seed       = 77;
    turn_records[0].param2     = 5;
    const PlayerRecord before  = players[0];
    setup_player(0);
    PlayerRecord expected   = before;
    expected.mission_number = 9;
    EXPECT_EQ(bytes_of(&players[0], sizeof(PlayerRecord)),
              bytes_of(&expected, sizeof(PlayerRecord)));
    EXPECT_EQ(+turn_records[0].command_code, 1);
    // The 5 and the 77 set above must be gone: the turn record is reset, not merely given a new
    // command.
    EXPECT_EQ(+turn_records[0].param2, 0);
    EXPECT_EQ(+turn_records[0].seed, 0);
    EXPECT_EQ(+turn_records[0].player, 0);

    setup_player(3);
    // Of the copied fields only the first person follows the slot, 8 * 3 = 24. Control and colour
    // stay those of player 0.
    expected.first_person = 24;
    EXPECT_EQ(bytes_of(&players[3], sizeof(PlayerRecord)),
              bytes_of(&expected, sizeof(PlayerRecord)));
    EXPECT_EQ(+turn_records[3].command_code, 1);
    EXPECT_EQ(+turn_records[3].player, 3);
    // Slots outside the table are refused.
    setup_player(8);
    // Valid slots run from 0 to 7; 8 and -1 are the values just outside either end.
    setup_player(-1);
}

TEST(EditionBTables, MaxAmmoHasThePistolAndNoRoundsForKinds13To15) {
    // The index is the weapon kind. Kind 2 holds 12 rounds, the same load a new campaign gives
    // each pistol, so the two have to change together.
    const SWORD expected[kWeaponKinds] = {0,  50, 12,  2, 11, 49, 499, 4,   999, 29,
                                          19, 0,  199, 0, 0,  0,  0,   199, 199, 199};
    for (int k = 0; k < kWeaponKinds; ++k)
        EXPECT_EQ(max_ammo[k], expected[k]) << k;
}

} // namespace
