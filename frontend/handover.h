// What a mission reads and writes of the campaign: the player records (cash,
// colour, control and the cryo roster a squad leaves from and returns to),
// the mission number, whether it is a network game, the debug keys' switch,
// the researched weapons the computer players arm with, and the two clock
// switches a mission start sets back. The front end hands these over and
// takes them back; the rest of the campaign (regions, research projects, the
// stash, new games, cheats) stays behind frontend/campaign.h, which the
// mission never includes.
#pragma once

#include "frontend/research.h"
#include "kalv/types.h"
#include "mission/edition.h"

#include <cstddef>

constexpr int kRosterSlots = 18;
constexpr int kWeaponSlots = 8;
constexpr UBYTE kEmptyName = 255;

// Edition A keeps a ninth record (the other game mode's roster) and a longer
// roster tail.
constexpr int kPlayerRecords     = kEditionB ? 8 : 9;
constexpr int kPlayerRecordBytes = kEditionB ? 1047 : 1069;
constexpr int kRosterTailBytes   = kEditionB ? 30 : 52;
constexpr int kCorporations      = 8;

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
// A name index that no agent of the local player's record uses (a recruit
// filling a dead agent's slot).
UBYTE new_agent_name();

// The researched weapons (state 2400) the computer players may carry.
extern WeaponResearch weapon_research[kWeaponResearchCount];

// The palette index of each company colour 0..7 (the scanner's dots in
// network play, the world map's regions).
constexpr int kCompanyColours = 8;
extern const UBYTE region_colours[kCompanyColours];

// Set from the debug cheat phrase; the mission's debug keys work only with it.
extern UBYTE debug_keys_cheat;

// The campaign clock's switches a mission start sets back: the least timer
// ticks a single-player frame takes (0..12) and the scanner's pulse sound
// (1 on, 0 silent).
extern ULONG frame_pace;
constexpr ULONG kMissionFramePace = 7;
extern UBYTE scanner_switch;
