// Campaign records: one player record per corporation (edition A keeps a
// ninth, the stash of the other game mode's roster), each with its cryo roster
// of agents; the start of a new campaign, the choice of agent names and the
// cheat phrases. The part a mission reads and writes is in handover.h; this
// header is the front end's own.
#pragma once

#include "frontend/handover.h"
#include "frontend/regions.h"
#include "frontend/research.h"
#include "kalv/types.h"

constexpr int kAgentNameCount = 69;
constexpr UWORD kFullMods     = 0x1FFF; // body type 1 and every mod at level 3

extern UBYTE team_slots[4];
extern const char* const agent_names[kAgentNameCount];

// The research records of the campaign besides the weapons' (and, in edition A, their stash copies
// while the other game mode's are live).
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
