// Campaign records: one player record per corporation (edition A keeps a
// ninth, the stash of the other game mode's roster), each with its cryo roster
// of agents; the start of a new campaign, the choice of agent names and the
// cheat phrases.
#pragma once

#include "frontend/regions.h"
#include "frontend/research.h"
#include "kalv/types.h"

#include <cstddef>

constexpr int kRosterSlots    = 18;
constexpr int kWeaponSlots    = 8;
constexpr int kAgentNameCount = 69;
constexpr UBYTE kEmptyName    = 255;
constexpr UWORD kFullMods     = 0x1FFF; // body type 1 and every mod at level 3

#if KALV_EDITION_B
constexpr int kPlayerRecords     = 8;
constexpr int kPlayerRecordBytes = 1047;
constexpr int kRosterTailBytes   = 30;
#else
constexpr int kPlayerRecords     = 9;
constexpr int kPlayerRecordBytes = 1069;
constexpr int kRosterTailBytes   = 52;
#endif
constexpr int kCorporations = 8;

#pragma pack(push, 1)
struct WeaponSlot {
    SWORD ammo;
    UWORD kind; // 0 empty; the first empty slot ends the list
};

struct AgentSlot {
    UBYTE name;   // index into agent_names; 255 empty
    SWORD health; // 16 fit; -1 empty
    UWORD mods;   // bit 0 body; 2-bit levels: legs 1, arms 3, chest 5, heart 7, brain 9, eyes 11
    UWORD after_mods;    // cleared after a mission
    UBYTE team_position; // 1..4 on missions, 0 otherwise
    WeaponSlot weapons[kWeaponSlots];
};

struct PlayerRecord {
    SLONG cash;
    SLONG time_of_day;
    UWORD day;
    UWORD year;
    UWORD reserved12;
    UBYTE control; // 1 human, 2 computer
    UBYTE colour;
    UBYTE logo;
    char player_name[18];
    char company_name[18];
    UBYTE reserved53[128];
    UBYTE first_person;   // 8 x record number
    UBYTE selected_agent; // 0..3
    UWORD mission_number;
    UBYTE briefing_bought[50];
    UBYTE enhancements_bought[50];
    AgentSlot agents[kRosterSlots];
    UBYTE reserved_tail[kRosterTailBytes];
    UWORD computer_active; // computer player active in the mission
    UBYTE reserved_end[10];
};
#pragma pack(pop)

static_assert(sizeof(WeaponSlot) == 4);
static_assert(sizeof(AgentSlot) == 40);
static_assert(offsetof(AgentSlot, health) == 1);
static_assert(offsetof(AgentSlot, mods) == 3);
static_assert(offsetof(AgentSlot, after_mods) == 5);
static_assert(offsetof(AgentSlot, team_position) == 7);
static_assert(offsetof(AgentSlot, weapons) == 8);
static_assert(sizeof(PlayerRecord) == kPlayerRecordBytes);
static_assert(offsetof(PlayerRecord, time_of_day) == 4);
static_assert(offsetof(PlayerRecord, day) == 8);
static_assert(offsetof(PlayerRecord, year) == 10);
static_assert(offsetof(PlayerRecord, control) == 14);
static_assert(offsetof(PlayerRecord, colour) == 15);
static_assert(offsetof(PlayerRecord, logo) == 16);
static_assert(offsetof(PlayerRecord, player_name) == 17);
static_assert(offsetof(PlayerRecord, company_name) == 35);
static_assert(offsetof(PlayerRecord, reserved53) == 53);
static_assert(offsetof(PlayerRecord, first_person) == 181);
static_assert(offsetof(PlayerRecord, selected_agent) == 182);
static_assert(offsetof(PlayerRecord, mission_number) == 183);
static_assert(offsetof(PlayerRecord, briefing_bought) == 185);
static_assert(offsetof(PlayerRecord, enhancements_bought) == 235);
static_assert(offsetof(PlayerRecord, agents) == 285);
static_assert(offsetof(PlayerRecord, reserved_tail) == 1005);
static_assert(offsetof(PlayerRecord, computer_active) == kPlayerRecordBytes - 12);
static_assert(offsetof(PlayerRecord, reserved_end) == kPlayerRecordBytes - 10);

constexpr UBYTE kControlHuman    = 1;
constexpr UBYTE kControlComputer = 2;

// The levels of a mods word (0..3).
inline UBYTE legs_level(UWORD mods) {
    return UBYTE((mods >> 1) & 3);
}
inline UBYTE chest_level_of(UWORD mods) {
    return UBYTE((mods >> 5) & 3);
}

extern PlayerRecord players[kPlayerRecords];
// The mission handed from the front end to the mission, and whether it is
// played over the network.
extern UWORD mission_number;
extern UBYTE network_game;
extern SWORD local_player;
extern UBYTE team_slots[4];
extern const char* const agent_names[kAgentNameCount];

// The research records of the campaign (and, in edition A, their stash copies
// while the other game mode's are live).
extern WeaponResearch weapon_research[kWeaponResearchCount];
extern ModResearch mod_research[kModResearchCount];
extern ResearchProject research_project;
#if !KALV_EDITION_B
extern WeaponResearch weapon_research_stash[kWeaponResearchCount];
extern ModResearch mod_research_stash[kModResearchCount];
extern ResearchProject research_project_stash;
// 0 the campaign is live; 1 the network game's roster and research are live;
// 2 after RESTART GAME, so that no exchange takes place.
extern SLONG stash_state;
#endif

// Cheat switches.
extern UBYTE all_missions_cheat;
extern UBYTE fast_clock_cheat;
extern UBYTE debug_keys_cheat;

// A name index that no agent of the local player's record uses.
UBYTE new_agent_name();

#if !KALV_EDITION_B
void new_game();
// A network game lost with no agent left: the live network roster (record 0)
// starts afresh as a new game's network roster; the stashed campaign stays.
void restart_network_roster();
void give_starting_regions();
void check_cheat_codes();

// Static tables of the new game.
extern const UBYTE starting_regions[kRegionCount];
extern const UBYTE weapon_categories[kWeaponResearchCount];
// The research records as a new campaign finds them, before new_game sets
// their states and signs.
extern const WeaponResearch initial_weapon_research[kWeaponResearchCount];
extern const ModResearch initial_mod_research[kModResearchCount];
// The six cheat phrases, in the order of their effects.
extern const char* const cheat_phrases[6];
#endif
