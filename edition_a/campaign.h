// Edition A's own campaign records and routines: the stash (a ninth player
// record and a second set of research records, holding the other game
// mode's roster and research while one is live), the network game's fresh
// roster, and the tables of its new game.
#pragma once

#include "frontend/campaign.h"

extern WeaponResearch weapon_research_stash[kWeaponResearchCount];
extern ModResearch mod_research_stash[kModResearchCount];
extern ResearchProject research_project_stash;
// 0 the campaign is live; 1 the network game's roster and research are live;
// 2 after RESTART GAME, so that no exchange takes place.
extern SLONG stash_state;

// A network game lost with no agent left: the live network roster (record 0)
// starts afresh as a new game's network roster; the stashed campaign stays.
void restart_network_roster();
// The research records as a new campaign finds them, before new_game sets
// their states and signs.
extern const WeaponResearch initial_weapon_research[kWeaponResearchCount];
extern const ModResearch initial_mod_research[kModResearchCount];
