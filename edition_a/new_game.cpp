// Edition A's part of a new campaign (the rest is frontend/new_game.cpp): nine
// player records with their rosters, the research records of the live and the
// stashed set, and the regions the player owns at the start.
#include "edition_a/campaign.h"

#include "frontend/cheats.h"
#include "frontend/research_rows.h"
#include "mission/command.h"
#include "mission/item.h"
#include "mission/state.h"

#include <cstring>

const UBYTE starting_regions[kRegionCount] = {0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0,
                                              0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0,
                                              0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1};

const UBYTE weapon_categories[kWeaponResearchCount] = {0, 2, 2, 0, 1, 1, 2, 3, 3, 4,
                                                       0, 3, 4, 4, 4, 0, 4, 4, 4, 4};

// The research records: the live and the stashed set as the program starts,
// and a copy of each as a new campaign finds them.
// clang-format off
//                 kind  price   ammo reload range cost unlocks category
#define KALV_INITIAL_WEAPONS {                         \
    KALV_WEAPON(0,     5000,   50,    10,  256,   1,  0, 0), /* PERSUADERTRON */ \
    KALV_WEAPON(1,   100000,    0, 50000,    0, 416,  0, 2), /* AIR RAID COM */  \
    KALV_WEAPON(2,    50000,    2, 15000, 5120, 625,  1, 2), /* GAUSS GUN */     \
    KALV_WEAPON(3,      250,   11,     2, 1024,   0,  0, 0), /* SHOTGUN */       \
    KALV_WEAPON(4,      750,   49,     2, 1792,   4,  5, 1), /* UZI */           \
    KALV_WEAPON(5,    10000,  499,    10, 2304,  83,  0, 1), /* MINI-GUN */      \
    KALV_WEAPON(6,    35000,    4,  2000, 4096, 333,  2, 2), /* LASER */         \
    KALV_WEAPON(7,     1500,  999,     1,  512,  10,  8, 3), /* FLAMER */        \
    KALV_WEAPON(8,     1000,   29,     2, 6144,   6, 11, 3), /* LONG RANGE */    \
    KALV_WEAPON(9,      500,   19,     1, 4096,  25, 12, 4), /* SCANNER */       \
    KALV_WEAPON(10,     500,    0,     1,  256,   4,  0, 0), /* MEDIKIT */       \
    KALV_WEAPON(11,   25000,  199,     1, 1000, 375,  0, 3), /* TIME BOMB */     \
    KALV_WEAPON(12,   20000,  199,    15,  768, 250, 16, 4), /* CLONE SHIELD */  \
    KALV_WEAPON(254,      1,    0,     1,    1,   1,  0, 4),                     \
    KALV_WEAPON(254,      1,    0,     1,    1,   1,  0, 4),                     \
    KALV_WEAPON(254,    100,    0,     1,  256,   0,  0, 0),                     \
    KALV_WEAPON(16,    8000,  199,    15,  768, 125, 12, 4), /* ENERGY SHIELD */ \
    KALV_WEAPON(254,   6000,  199,    15,  768, 104,  0, 4),                     \
    KALV_WEAPON(254,   7000,  199,    15,  768, 114,  0, 4),                     \
    KALV_WEAPON(254,      1,    0,     1,    1,   1,  0, 4)}
// clang-format on

WeaponResearch weapon_research[kWeaponResearchCount]               = KALV_INITIAL_WEAPONS;
const WeaponResearch initial_weapon_research[kWeaponResearchCount] = KALV_INITIAL_WEAPONS;
const ModResearch initial_mod_research[kModResearchCount]          = KALV_INITIAL_MODS;
WeaponResearch weapon_research_stash[kWeaponResearchCount]         = KALV_INITIAL_WEAPONS;
ModResearch mod_research_stash[kModResearchCount]                  = KALV_INITIAL_MODS;
ResearchProject research_project_stash = {kProjectIdle, 0, 0, -1, 0, {}};
SLONG stash_state                      = 0;

namespace {

constexpr SWORD A = kResearchAvailable, O = kResearchOpen, L = kResearchLocked;

// Starting research states, {live, stashed}: version 1 of every mod is
// available in both sets, version 2 and 3 only in the live set.
constexpr SWORD kModStates[kModResearchCount][2] = {{A, A}, {A, O}, {A, L}, {A, A}, {A, O}, {A, L},
                                                    {A, A}, {A, O}, {A, L}, {A, A}, {A, O}, {A, L},
                                                    {A, A}, {A, O}, {A, L}, {A, A}, {A, O}, {A, L}};

constexpr SWORD kWeaponStates[kWeaponResearchCount][2] = {
    {A, A}, {O, L}, {A, L}, {A, A}, {A, O}, {A, L}, {A, O}, {A, O}, {A, L}, {A, A},
    {A, A}, {A, L}, {O, L}, {L, L}, {L, L}, {L, L}, {A, O}, {L, L}, {L, L}, {L, L}};

void fill_roster(PlayerRecord& rec, int record) {
    const bool stash       = record == kCorporations;
    const UWORD armed_kind = stash ? WEAPON_SHOTGUN : WEAPON_MINI_GUN;
    for (int j = 0; j < kRosterSlots; ++j) {
        AgentSlot& slot = rec.agents[j];
        std::memset(slot.weapons, 0, sizeof slot.weapons);
        if (j < 8) {
            // The stash record's agents have at most the body type; the draw
            // comes before the name's.
            slot.mods   = stash ? UWORD(random_number(3) & 1) : kFullMods;
            slot.health = kFullHealth;
            slot.name   = new_agent_name();
            if (j < 4) {
                slot.team_position = UBYTE(j + 1);
                team_slots[j]      = UBYTE(j);
            } else {
                slot.team_position = 0;
            }
        } else {
            slot.mods   = 0;
            slot.health = -1;
            slot.name   = kEmptyName;
        }
        // Empty slots, too, list the record's starting weapon.
        slot.weapons[0] = {max_ammo[armed_kind], armed_kind};
    }
}

void new_player_record(int i) {
    PlayerRecord& rec = players[i];
    const bool stash  = i == kCorporations;
    rec.cash          = stash ? 100000 : 250000;
    rec.control       = (i == 0 || stash) ? kControlHuman : kControlComputer;
    rec.day           = 1;
    rec.year          = 85;
    rec.first_person  = UBYTE(8 * (i % 8));
    rec.colour        = UBYTE(i % 8);
    rec.logo          = UBYTE(i % 8);
    fill_roster(rec, i);
    std::memset(rec.briefing_bought, 0, sizeof rec.briefing_bought);
    std::memset(rec.enhancements_bought, 0, sizeof rec.enhancements_bought);
}

void new_weapon_record(WeaponResearch& w, SWORD state, int index) {
    w.state = state;
    std::memset(w.graph, 0, sizeof w.graph);
    w.category = weapon_categories[index];
}

void new_mod_record(ModResearch& m, SWORD state) {
    m.state = state;
    std::memset(m.graph, 0, sizeof m.graph);
}

void new_research() {
    for (int i = 0; i < kModResearchCount; ++i) {
        new_mod_record(mod_research[i], kModStates[i][0]);
        new_mod_record(mod_research_stash[i], kModStates[i][1]);
    }
    for (int i = 0; i < kWeaponResearchCount; ++i) {
        WeaponResearch& live  = weapon_research[i];
        WeaponResearch& stash = weapon_research_stash[i];
        new_weapon_record(live, kWeaponStates[i][0], i);
        new_weapon_record(stash, kWeaponStates[i][1], i);
        if (live.state != kResearchAvailable) live.price = -live.price;
        // Negative where the live weapon is available, positive where not.
        if (stash.state != kResearchAvailable) stash.price = -live.price;
    }
    // The live set once more, so that every live price ends positive.
    for (int i = 0; i < kModResearchCount; ++i)
        new_mod_record(mod_research[i], kModStates[i][0]);
    for (int i = 0; i < kWeaponResearchCount; ++i) {
        WeaponResearch& live = weapon_research[i];
        new_weapon_record(live, kWeaponStates[i][0], i);
        if (live.price < 0) live.price = -live.price;
    }
}

} // namespace

// The cheat switches are off and the stash is not exchanged; every record
// starts from zero.
void new_game_players() {
    all_missions_cheat = 0;
    fast_clock_cheat   = 0;
    debug_keys_cheat   = 0;
    stash_state        = 0;
    std::memset(players, 0, sizeof players);
    std::memset(command_records, 0, sizeof command_records);
    for (int i = 0; i < kPlayerRecords; ++i)
        new_player_record(i);
}

void new_game_research() {
    new_research();
}

void restart_network_roster() {
    const PlayerRecord stashed = players[kCorporations];
    std::memset(&players[kCorporations], 0, sizeof(PlayerRecord));
    new_player_record(kCorporations);
    players[0]             = players[kCorporations];
    players[kCorporations] = stashed;
}
