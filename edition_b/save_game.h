// Edition B's save file: the slot name and the campaign blocks in a fixed
// order, 28,247 bytes, no header. Saves go through the slot files of
// frontend/save_game.h: written beside the slot and renamed over it, read
// only whole and only when every field lies in its range.
#pragma once

#include "frontend/campaign.h"
#include "frontend/regions.h"
#include "frontend/research.h"
#include "frontend/save_game.h"
#include "kalv/types.h"

#include <cstddef>
#include <string>

#pragma pack(push, 1)
struct SaveGame {
    char name[kSaveNameLength]; // NUL-padded
    PlayerRecord players[kPlayerRecords];
    RegionRecord regions[kRegionCount];
    WeaponResearch weapon_research[kWeaponResearchCount];
    ModResearch mod_research[kModResearchCount];
    ResearchProject research_project;
    UBYTE team_slots[4];
};
#pragma pack(pop)
static_assert(sizeof(SaveGame) == 28247);
static_assert(offsetof(SaveGame, players) == 20);
static_assert(offsetof(SaveGame, regions) == 8396);
static_assert(offsetof(SaveGame, weapon_research) == 8896);
static_assert(offsetof(SaveGame, mod_research) == 18916);
static_assert(offsetof(SaveGame, research_project) == 27754);
static_assert(offsetof(SaveGame, team_slots) == 28243);

// The campaign as it stands, under `name`.
void capture_save_game(SaveGame& save, const char* name);
// Empty when every field lies in its range, else what is wrong.
std::string check_save_game(const SaveGame& save);
// The campaign takes the save's blocks (the name is not kept).
void apply_save_game(const SaveGame& save);
