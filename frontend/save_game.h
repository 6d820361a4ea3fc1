// Save games: the whole campaign in one of ten slot files, a plain dump of
// its blocks in a fixed order with the slot's name in front. A save is
// written beside the slot and renamed over it once it is complete, so a
// failed save leaves the old file (and the cash) as they were; a load takes
// only a file of the exact size whose every field lies in its range.
#pragma once

#include "frontend/campaign.h"
#include "frontend/regions.h"
#include "frontend/research.h"
#include "kalv/types.h"

#include <cstddef>
#include <string>

constexpr int kSaveSlots       = 10;
constexpr int kSaveNameLength  = 20;
constexpr int kSaveNameBuffer  = 25;
constexpr const char* kSaveDir = "c:/kalv/save2";

#if !KALV_EDITION_B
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
#endif

// "c:/kalv/save2/NN.gam" for slot 0..9.
std::string save_file_name(int slot);
// The fee of a save: a tenth of the cash, none when there is no cash.
SLONG save_fee(SLONG cash);

// Writes the campaign into the slot; the fee leaves the local player's cash
// once the file holding the reduced cash is in place. False (and nothing
// changed) when the file cannot be written or the slot file is read-only.
bool save_game(const char* name, int slot);
// Loads the slot. False (and nothing changed) when the file is missing,
// not of a save's size, or damaged; a damaged one is reported as
// "NAME is damaged: reason".
bool load_game(int slot);
// The slot's name (up to 19 characters), or EMPTY in the current language.
void read_save_name(char* name, int slot);

// The load/save screen's state, kept between visits.
struct SaveField {
    UWORD cursor;
    UWORD editing;
    char* text;
};
extern char save_names[kSaveSlots][kSaveNameBuffer];
extern SaveField save_fields[kSaveSlots];
extern UBYTE selected_save_slot;
