// Campaign records: one player record per corporation (edition A keeps a
// ninth, the stash of the other game mode's roster: edition_a/campaign.h),
// each with its cryo roster of agents; the start of a new campaign, the choice
// of agent names and the cheat switches (the phrases are in cheats.h). The
// part a mission reads and writes is in handover.h; this header is the front
// end's own.
#pragma once

#include "frontend/handover.h"
#include "frontend/regions.h"
#include "frontend/research.h"
#include "kalv/types.h"

constexpr int kAgentNameCount = 69;
constexpr UWORD kFullMods     = 0x1FFF; // body type 1 and every mod at level 3

extern UBYTE team_slots[4];
extern const char* const agent_names[kAgentNameCount];

// The research records of the campaign besides the weapons' (edition A's
// stash copies are in edition_a/campaign.h).
extern ModResearch mod_research[kModResearchCount];
extern ResearchProject research_project;

// Cheat switches.
extern UBYTE all_missions_cheat;
extern UBYTE fast_clock_cheat;

// The category byte of each weapon record (each edition's new game holds it).
extern const UBYTE weapon_categories[kWeaponResearchCount];

// A new campaign, both editions: the local player is player 0, the player
// records are drawn before the regions, and the time of day starts in screen
// units whatever the last campaign left.
void new_game();
// Each edition's own part of it (edition_a/new_game.cpp,
// edition_b/new_game.cpp): the player records with their rosters, and the
// research records' starting states.
void new_game_players();
void new_game_research();
// The regions that the local player owns at the start, and their handing over.
extern const UBYTE starting_regions[kRegionCount];
void give_starting_regions();
