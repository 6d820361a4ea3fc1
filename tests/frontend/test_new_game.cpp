// The new campaign: the nine player records and their rosters, the regions,
// the research records of both sets, agent names, and the cheat phrases.
#include "edition_a/campaign.h"
#include "frontend/campaign.h"
#include "frontend/cheats.h"
#include "mission/item.h"
#include "mission/state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// Checks what new_game builds from a random seed and what check_cheat_codes then changes in it.
// Each test begins with the game that SetUp draws from seed 4711; a test that needs other draws
// sets mission_state.random_seed again and calls new_game itself. The cheat tests write phrases
// into the names of player record 0, call check_cheat_codes, and read the result from the flags,
// the cash, the research records or the roster.
class NewGame : public ::testing::Test {
  protected:
    // The seed is set after the clearing and before new_game, which draws from it, so every test
    // sees the same campaign.
    void SetUp() override {
        clear_mission_state();
        mission_state.random_seed = 4711;
        new_game();
    }
    // Fills the field with zeros first, so a text of up to 17 characters ends in a terminator and
    // nothing of a longer previous name remains. A text of 18 or more is cut at the field's size
    // and leaves no terminator.
    static void set_name(char (&field)[18], const char* text) {
        std::memset(field, 0, sizeof field);
        std::memcpy(field, text, std::min(std::strlen(text), sizeof field));
    }
};

TEST_F(NewGame, CorporationsHaveEightArmedAgentsAndTenEmptySlots) {
    for (int i = 0; i < kPlayerRecords; ++i) {
        SCOPED_TRACE(i);
        const PlayerRecord& rec = players[i];
        const bool stash        = i == 8;
        EXPECT_EQ(+rec.cash, stash ? 100000 : 250000);
        EXPECT_EQ(+rec.control, (i == 0 || stash) ? kControlHuman : kControlComputer);
        EXPECT_EQ(+rec.day, 1);
        EXPECT_EQ(+rec.year, 85);
        // Record 8 wraps round to record 0's values: record 3 expects first person 24, while
        // record 8 expects 0, and colour and logo wrap likewise.
        EXPECT_EQ(+rec.first_person, 8 * (i % 8));
        EXPECT_EQ(+rec.colour, i % 8);
        EXPECT_EQ(+rec.logo, i % 8);
        const WeaponSlot armed =
            stash ? WeaponSlot{11, WEAPON_SHOTGUN} : WeaponSlot{499, WEAPON_MINI_GUN};
        for (int j = 0; j < kRosterSlots; ++j) {
            const AgentSlot& slot = rec.agents[j];
            // These checks stand before the split on j, so the empty slots must hold the first
            // weapon as well.
            EXPECT_EQ(+slot.weapons[0].kind, +armed.kind);
            EXPECT_EQ(+slot.weapons[0].ammo, +armed.ammo);
            EXPECT_EQ(+slot.weapons[1].kind, 0);
            EXPECT_EQ(+slot.team_position, j < 4 ? j + 1 : 0);
            if (j < 8) {
                EXPECT_NE(+slot.name, kEmptyName);
                EXPECT_LT(+slot.name, kAgentNameCount);
                EXPECT_EQ(+slot.health, 16);
                // For record 8 the mask drops bit 0, so mods of 0 or 1 both pass; the other
                // records must match kFullMods in full.
                EXPECT_EQ(+slot.mods & (stash ? 0xFFFE : 0xFFFF), stash ? 0 : kFullMods);
            } else {
                EXPECT_EQ(+slot.name, kEmptyName);
                EXPECT_EQ(+slot.health, -1);
                EXPECT_EQ(+slot.mods, 0);
            }
        }
    }
    EXPECT_EQ(std::vector<UBYTE>(team_slots, team_slots + 4), (std::vector<UBYTE>{0, 1, 2, 3}));
    EXPECT_EQ(local_player, 0);
}

TEST_F(NewGame, NoTwoAgentsOfTheLocalRecordShareAName) {
    // 0 and 65535 are the ends of the seed's 16-bit range.
    for (UWORD seed : {0, 1, 4711, 65535}) {
        mission_state.random_seed = seed;
        new_game();
        std::set<UBYTE> names;
        for (int j = 0; j < 8; ++j)
            names.insert(players[0].agents[j].name);
        // The set drops repeats, so one shared name among the eight would leave only 7.
        EXPECT_EQ(names.size(), 8u) << seed;
    }
}

TEST_F(NewGame, RegionsStartTaxedPopulatedAndPartlyOwned) {
    int owned = 0;
    for (int r = 0; r < kRegionCount; ++r) {
        SCOPED_TRACE(r);
        const RegionRecord& reg = regions[r];
        EXPECT_EQ(+reg.unrest, 0);
        EXPECT_EQ(+reg.tax, 30);
        EXPECT_EQ(+reg.tax_chosen, 30);
        EXPECT_GE(+reg.population, 40000000);
        EXPECT_LE(+reg.population, 59000000);
        EXPECT_EQ(+reg.population % 1000000, 0);
        if (starting_regions[r]) {
            EXPECT_EQ(+reg.owner, 0);
        } else {
            EXPECT_TRUE(reg.owner >= 1 && reg.owner <= 7);
        }
        owned += reg.owner == 0;
    }
    // Outside starting_regions an owner is 1 to 7, so this total is also the number of starting
    // regions.
    EXPECT_EQ(owned, 29);
}

TEST_F(NewGame, ResearchStartsWithLivePricesPositiveAndStashSignsByAvailability) {
    const SWORD live_weapons[kWeaponResearchCount]  = {2400, 0,    2400, 2400, 2400, 2400, 2400,
                                                       2400, 2400, 2400, 2400, 2400, 0,    -1,
                                                       -1,   -1,   2400, -1,   -1,   -1};
    const SWORD stash_weapons[kWeaponResearchCount] = {2400, -1, -1, 2400, 0,  -1, 0, 0,  -1, 2400,
                                                       2400, -1, -1, -1,   -1, -1, 0, -1, -1, -1};
    for (int i = 0; i < kWeaponResearchCount; ++i) {
        SCOPED_TRACE(i);
        const WeaponResearch& live  = weapon_research[i];
        const WeaponResearch& stash = weapon_research_stash[i];
        EXPECT_EQ(+live.state, live_weapons[i]);
        EXPECT_EQ(+stash.state, stash_weapons[i]);
        EXPECT_GT(+live.price, 0);
        EXPECT_EQ(+live.category, weapon_categories[i]);
        EXPECT_EQ(+stash.category, weapon_categories[i]);
        // The stash price has the live price's size, negated where the live weapon is at 2400.
        // Weapon 2 (live 2400, stash -1) expects -live.price; weapon 1 (live 0, stash -1) expects
        // live.price.
        if (stash.state != 2400) {
            EXPECT_EQ(+stash.price, live_weapons[i] == 2400 ? -live.price : live.price);
        }
        EXPECT_EQ(+live.graph[0] | live.graph[239] | stash.graph[100], 0);
    }
    for (int i = 0; i < kModResearchCount; ++i) {
        EXPECT_EQ(+mod_research[i].state, 2400) << i;
        // The stash mods repeat in threes: records 0, 1 and 2 expect 2400, 0 and -1, and record 3
        // expects 2400 again.
        EXPECT_EQ(+mod_research_stash[i].state, i % 3 == 0 ? 2400 : i % 3 == 1 ? 0 : -1) << i;
    }
    EXPECT_EQ(+weapon_research[2].price, 50000); // the gauss gun's fixed price
    EXPECT_EQ(+weapon_research[2].unlocks, 1);
    EXPECT_EQ(+research_project.status, kProjectIdle);
    EXPECT_EQ(+research_project.type, 0);
    EXPECT_EQ(+research_project.funding, -1);
}

TEST_F(NewGame, ANewGameRepeatsFromTheSameSeed) {
    mission_state.random_seed = 99;
    new_game();
    // Copied byte by byte, because the second new_game overwrites the same arrays.
    std::vector<UBYTE> first(reinterpret_cast<UBYTE*>(players),
                             reinterpret_cast<UBYTE*>(players) + sizeof players);
    std::vector<UBYTE> first_regions(reinterpret_cast<UBYTE*>(regions),
                                     reinterpret_cast<UBYTE*>(regions) + sizeof regions);
    // The first game's draws have moved the seed on, so it must be set again.
    mission_state.random_seed = 99;
    new_game();
    EXPECT_EQ(std::memcmp(first.data(), players, sizeof players), 0);
    EXPECT_EQ(std::memcmp(first_regions.data(), regions, sizeof regions), 0);
}

TEST_F(NewGame, NewAgentNamesSkipEveryNameTheLocalRosterHolds) {
    for (int j = 0; j < kRosterSlots; ++j)
        players[0].agents[j].name = UBYTE(60 + j % 9); // 60..68, twice
    // Puts the lowest name in the last slot, so a search that stops early or takes 0 for a free
    // slot would fail.
    players[0].agents[17].name = 0;
    for (int k = 0; k < 50; ++k) {
        const UBYTE name = new_agent_name();
        EXPECT_LT(name, kAgentNameCount);
        for (const AgentSlot& slot : players[0].agents)
            EXPECT_NE(+slot.name, name);
    }
}

TEST_F(NewGame, CheatPhrasesMatchEitherNameInAnyCase) {
    PlayerRecord& rec = players[0];
    set_name(rec.company_name, "open all doors");
    set_name(rec.player_name, "Bug Hunter");
    // Starts at a nonzero value so that the reset by check_cheat_codes shows.
    stash_state = 2;
    check_cheat_codes();
    EXPECT_EQ(all_missions_cheat, 1);
    EXPECT_EQ(debug_keys_cheat, 1);
    EXPECT_EQ(fast_clock_cheat, 0);
    EXPECT_EQ(stash_state, 0);

    // One letter short of the phrase, so it must not match. The flags set above must drop to 0, as
    // each check decides them afresh.
    set_name(rec.company_name, "OPEN ALL DOOR");
    set_name(rec.player_name, "ABCDEFGHIJKLMNOPQR"); // fills the field, no terminator
    check_cheat_codes();
    EXPECT_EQ(all_missions_cheat, 0);
    EXPECT_EQ(debug_keys_cheat, 0);
    EXPECT_EQ(+rec.cash, 250000);

    set_name(rec.company_name, cheat_phrases[4]);
    check_cheat_codes();
    EXPECT_EQ(+rec.cash, 100000000);
    for (const WeaponResearch& w : weapon_research) {
        // Entries without a weapon record stay locked even under this phrase, though their price
        // must still be positive.
        EXPECT_EQ(+w.state, +w.kind == kNoWeaponRecord ? kResearchLocked : kResearchAvailable);
        EXPECT_GT(+w.price, 0);
    }
    for (const ModResearch& m : mod_research)
        EXPECT_EQ(+m.state, kResearchAvailable);
}

TEST_F(NewGame, TheSixthPhraseArmsAndModifiesTheWholeRoster) {
    // strcpy also writes a terminator, so the phrase may have at most 17 characters to stay inside
    // the field.
    std::strcpy(players[0].player_name, cheat_phrases[5]);
    check_cheat_codes();
    const UWORD kinds[8] = {6, 6, 1, 12, 3, 3, 3, 3};
    std::set<UBYTE> names;
    for (int j = 0; j < kRosterSlots; ++j) {
        const AgentSlot& slot = players[0].agents[j];
        names.insert(slot.name);
        EXPECT_EQ(+slot.health, 16);
        EXPECT_EQ(+slot.mods, kFullMods);
        EXPECT_EQ(+slot.team_position, j < 4 ? j + 1 : 0);
        for (int w = 0; w < 8; ++w) {
            EXPECT_EQ(+slot.weapons[w].kind, kinds[w]);
            EXPECT_EQ(+slot.weapons[w].ammo, max_ammo[kinds[w]]);
        }
    }
    // All slots count here, so the ten that began empty must get names that differ from the first
    // eight and from each other.
    EXPECT_EQ(names.size(), size_t(kRosterSlots));
}

} // namespace
