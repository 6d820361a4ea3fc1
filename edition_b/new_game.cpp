// Edition B's part of a new campaign (the rest is frontend/new_game.cpp). The
// random numbers are drawn in a fixed order (per player, for each of roster
// slots 0..7: the body draw, then the name), before the regions' draws.
#include "edition_b/new_game.h"

#include "edition_b/turn_records.h"
#include "frontend/campaign.h"
#include "frontend/research_rows.h"
#include "mission/item.h"
#include "mission/mission_files.h"
#include "mission/person.h"
#include "mission/state.h"

#include <cstring>

UBYTE rich_cheat = 0;

// The weapons' research records as the program starts.
// clang-format off
//                 kind  price   ammo reload range cost unlocks category
#define KALV_INITIAL_WEAPONS {                         \
    KALV_WEAPON(0,     5000,   50,    10,  256,   1,  0, 0), /* PERSUADERTRON */ \
    KALV_WEAPON(1,        0,   12,     0, 1280,   1,  0, 0), /* PISTOL */        \
    KALV_WEAPON(2,   -50000,    2, 15000, 5120, 625,  0, 2), /* GAUSS GUN */     \
    KALV_WEAPON(3,      250,   11,     2, 1024,   0,  0, 0), /* SHOTGUN */       \
    KALV_WEAPON(4,     -750,   49,     2, 1792,   4,  5, 1), /* UZI */           \
    KALV_WEAPON(5,   -10000,  499,    10, 2304,  83,  0, 1), /* MINI-GUN */      \
    KALV_WEAPON(6,   -35000,    4,  2000, 4096, 333,  2, 2), /* LASER */         \
    KALV_WEAPON(7,    -1500,  999,     1,  512,  10,  8, 3), /* FLAMER */        \
    KALV_WEAPON(8,    -1000,   29,     2, 6144,   6, 11, 3), /* LONG RANGE */    \
    KALV_WEAPON(9,      500,   19,     1, 4096,  25, 12, 4), /* SCANNER */       \
    KALV_WEAPON(10,     500,    0,     1,  256,   4,  0, 0), /* MEDIKIT */       \
    KALV_WEAPON(11,  -25000,  199,     1, 1000, 375,  0, 3), /* TIME BOMB */     \
    KALV_WEAPON(12,   -1000,    0,     1,  256,  83, 16, 4), /* ACCESS CARD */   \
    KALV_WEAPON(254,  -1000,    0,     1,  256,  83, 16, 4),                     \
    KALV_WEAPON(254,  -1000,    0,     1,  256,  83, 16, 4),                     \
    KALV_WEAPON(254,    100,    0,     1,  256,   0,  0, 0),                     \
    KALV_WEAPON(16,   -8000,  199,    15,  768, 125,  0, 4), /* ENERGY SHIELD */ \
    KALV_WEAPON(254,  -6000,  199,    15,  768, 104,  0, 4),                     \
    KALV_WEAPON(254,  -7000,  199,    15,  768, 114,  0, 4),                     \
    KALV_WEAPON(254,      1,    0,     1,    1,   1,  0, 4)}
// clang-format on

WeaponResearch weapon_research[kWeaponResearchCount] = KALV_INITIAL_WEAPONS;

namespace {

constexpr SWORD A = kResearchAvailable, O = kResearchOpen, L = kResearchLocked;

constexpr UBYTE kDay1 = 1, kYear = 85;
constexpr UBYTE kArmedAgents  = 8;
constexpr UWORD kStartingKind = 2; // the pistol

void new_turn_record(int i) {
    TurnRecord& t = turn_records[i];
    t.player      = UBYTE(i);
    t.turn        = 0;
    t.param1 = t.param2 = t.param3 = 0;
    t.command_code                 = 0;
    t.seed                         = mission_state.random_seed;
}

void new_roster(PlayerRecord& rec) {
    for (int j = 0; j < kRosterSlots; ++j) {
        AgentSlot& slot = rec.agents[j];
        if (j < kArmedAgents) {
            slot.mods   = UWORD(random_number(3) & 1); // the body, one time in three
            slot.health = kFullHealth;
            slot.name   = new_agent_name();
        } else {
            slot.health = -1;
            slot.mods   = 0;
            slot.name   = kEmptyName;
        }
        if (j < 4) {
            slot.team_position = UBYTE(j + 1);
            team_slots[j]      = UBYTE(j);
        } else {
            slot.team_position = 0;
        }
        // Empty slots, too, list the pistol.
        std::memset(slot.weapons, 0, sizeof slot.weapons);
        slot.weapons[0] = {max_ammo[kStartingKind], kStartingKind};
    }
}

void new_player_record(int i) {
    new_turn_record(i);
    PlayerRecord& rec  = players[i];
    rec.player_name[0] = 0;
    rec.control        = i == 0 ? kControlHuman : kControlComputer;
    std::memset(rec.briefing_bought, 0, sizeof rec.briefing_bought);
    std::memset(rec.enhancements_bought, 0, sizeof rec.enhancements_bought);
    rec.logo            = UBYTE(i);
    rec.colour          = UBYTE(i);
    rec.time_of_day     = 0;
    rec.day             = kDay1;
    rec.year            = kYear;
    rec.cash            = rich_cheat ? kRichCash : kStartingCash;
    rec.selected_agent  = 0;
    rec.company_name[0] = 0;
    rec.reserved12      = 0;
    rec.first_person    = UBYTE(8 * i);
    new_roster(rec);
}

void new_research() {
    for (int i = 0; i < kModResearchCount; ++i) {
        ModResearch& m = mod_research[i];
        m.state        = rich_cheat ? A : starting_mod_states[i];
        std::memset(m.graph, 0, sizeof m.graph);
    }
    for (int i = 0; i < kWeaponResearchCount; ++i) {
        WeaponResearch& w = weapon_research[i];
        // With the rich cheat every real weapon is researched; a record
        // without a weapon is left as it is.
        if (rich_cheat && w.kind == kNoWeaponRecord) continue;
        w.state = rich_cheat ? A : starting_weapon_states[i];
        std::memset(w.graph, 0, sizeof w.graph);
        w.category = weapon_categories[i];
    }
}

} // namespace

// Each body part: version 1 researched, version 2 researchable, version 3 locked.
const SWORD starting_mod_states[kModResearchCount] = {A, O, L, A, O, L, A, O, L,
                                                      A, O, L, A, O, L, A, O, L};
// clang-format off
//                                                        0  1  2  3  4  5  6  7  8  9
const SWORD starting_weapon_states[kWeaponResearchCount] = {A, A, L, A, O, L, O, O, L, A,
                                                            A, L, O, L, L, L, L, L, L, L};
const UBYTE weapon_categories[kWeaponResearchCount]      = {0, 0, 2, 0, 1, 1, 2, 3, 3, 4,
                                                            0, 3, 4, 4, 4, 0, 4, 4, 4, 4};
// clang-format on

// The player starts with no region of its own: every region is a computer
// player's.
const UBYTE starting_regions[kRegionCount] = {};

// Writes only the fields it names: everything else in the player records
// keeps what it held, so a second campaign in one run inherits the rest.
void new_game_players() {
    for (int i = 0; i < kCorporations; ++i)
        new_player_record(i);
}

void new_game_research() {
    new_research();
}

// Player slot p takes a copy of player 0's record, its own first person and
// the current mission, and start-the-mission pending in its turn record.
void setup_player(int p) {
    if (p < 0 || p >= kTurnPlayers) return;
    if (p != 0) std::memcpy(&players[p], &players[0], sizeof(PlayerRecord));
    TurnRecord& t = turn_records[p];
    t.param1 = t.param2 = t.param3 = 0;
    t.turn                         = 0;
    t.seed                         = 0;
    t.player                       = UBYTE(p);
    t.command_code                 = 1; // start the mission
    players[p].first_person        = UBYTE(8 * p);
    players[p].mission_number      = mission_number;
}
