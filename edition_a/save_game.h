// Edition A's save file: the slot name, the stash state and the campaign
// blocks with the stash's research in a fixed order, 48,843 bytes, no header.
// Saves go through the slot files of frontend/save_game.h: written beside the
// slot and renamed over it, read only whole and only when every field lies in
// its range.
#pragma once

#include "edition_a/campaign.h"
#include "frontend/regions.h"
#include "frontend/research.h"
#include "frontend/save_game.h"
#include "kalv/types.h"

#include <cstddef>
#include <string>

#pragma pack(push, 1)
struct SaveGame {
    char name[kSaveNameLength]; // NUL-padded; a 20-character name has no terminator
    SLONG stash_state;
    PlayerRecord players[kPlayerRecords];
    RegionRecord regions[kRegionCount];
    WeaponResearch weapon_research[kWeaponResearchCount];
    ModResearch mod_research[kModResearchCount];
    ResearchProject research_project;
    WeaponResearch weapon_research_stash[kWeaponResearchCount];
    ModResearch mod_research_stash[kModResearchCount];
    ResearchProject research_project_stash;
    UBYTE team_slots[4];
};
#pragma pack(pop)
static_assert(sizeof(SaveGame) == 48843);
static_assert(offsetof(SaveGame, stash_state) == 20);
static_assert(offsetof(SaveGame, players) == 24);
static_assert(offsetof(SaveGame, regions) == 9645);
static_assert(offsetof(SaveGame, weapon_research) == 10145);
static_assert(offsetof(SaveGame, mod_research) == 20165);
static_assert(offsetof(SaveGame, research_project) == 29003);
static_assert(offsetof(SaveGame, weapon_research_stash) == 29492);
static_assert(offsetof(SaveGame, mod_research_stash) == 39512);
static_assert(offsetof(SaveGame, research_project_stash) == 48350);
static_assert(offsetof(SaveGame, team_slots) == 48839);

// The campaign as it stands, under `name`.
void capture_save_game(SaveGame& save, const char* name);
// Empty when every field lies in its range, else what is wrong.
std::string check_save_game(const SaveGame& save);
// The campaign takes the save's blocks (the name is not kept).
void apply_save_game(const SaveGame& save);
