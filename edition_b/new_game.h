// Edition B's start of a campaign: eight corporations with 30,000 in cash
// (100,000,000 with the rich cheat), rosters of eight agents with a pistol
// each, the regions shared out among the computer players, and the research
// records at their starting states; and the preparation of a player slot for
// a mission.
#pragma once

#include "frontend/campaign.h"
#include "frontend/research.h"
#include "kalv/types.h"

constexpr SLONG kStartingCash = 30000;
constexpr SLONG kRichCash     = 100000000;

// Set by the cheat check, cleared at program start; new_game reads it.
extern UBYTE rich_cheat;

// The starting research states (the weapon records' category bytes are
// declared with the campaign's records).
extern const SWORD starting_mod_states[kModResearchCount];
extern const SWORD starting_weapon_states[kWeaponResearchCount];
