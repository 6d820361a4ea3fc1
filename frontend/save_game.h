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

#include <cstdio>
#include <cstring>
#include <string>

constexpr int kSaveSlots      = 10;
constexpr int kSaveNameLength = 20;
constexpr int kSaveNameBuffer = 25;
// Each edition's own, with its save format (edition_a/save_game.cpp,
// edition_b/save_game.cpp): the directory it keeps its saves in and reads no
// other, the cash up to which a save costs no fee, and whether a save makes
// the directory when it is missing (or fails).
extern const char* const kSaveDir;
extern const SLONG kFeeFreeCash;
extern const bool kSaveMakesDirectory;

// "DIR/NN.gam" for slot 0..9.
std::string save_file_name(int slot);
// The fee of a save: a tenth of the cash, none up to the fee-free cash.
SLONG save_fee(SLONG cash);

// Empty when every field of the saved campaign blocks lies in its range
// (colours, logos, ended names, roster, team slots, regions, research), else
// what is wrong; `set` names the research set in the text.
std::string check_campaign(const PlayerRecord* records, const RegionRecord* region_records,
                           const WeaponResearch* weapons, const ModResearch* mods,
                           const ResearchProject& project, const UBYTE* team, const char* set);
// The same for one set of research records alone (edition A's stash).
std::string check_research(const WeaponResearch* weapons, const ModResearch* mods,
                           const ResearchProject& project, const char* set);
// Writes a whole save image into the slot: beside it, committed, then renamed
// over it, so a failure leaves the old file. Empty on success, else why.
std::string write_save_file(int slot, const void* image, ULONG size);
// Reads the slot's file, read-only, into the image when it holds exactly
// `size` bytes; another length is reported as "NAME is damaged: ...", a
// missing file as "Not loaded: NAME does not exist", and anything else that
// stands in its place as what it is ("... is a directory, not a saved
// game"); all through say_save_failure.
enum class SaveRead { whole, missing, damaged };
SaveRead read_save_file(int slot, void* image, ULONG size);

// What the last save or load that failed said on standard output, for the
// load/save screen to show; empty after one that succeeded.
extern std::string save_failure;
// Says a failure on standard output and keeps it in save_failure; false.
bool say_save_failure(const std::string& what);

// The campaign blocks every edition's save holds, into an edition's image
// (with the slot's name) and out of it; each edition's capture_save_game and
// apply_save_game add what only its format holds.
template <typename Save> void capture_campaign_blocks(Save& save, const char* name) {
    std::memset(save.name, 0, sizeof save.name);
    std::strncpy(save.name, name, sizeof save.name);
    std::memcpy(save.players, players, sizeof save.players);
    std::memcpy(save.regions, regions, sizeof save.regions);
    std::memcpy(save.weapon_research, weapon_research, sizeof save.weapon_research);
    std::memcpy(save.mod_research, mod_research, sizeof save.mod_research);
    save.research_project = research_project;
    std::memcpy(save.team_slots, team_slots, sizeof save.team_slots);
}
template <typename Save> void apply_campaign_blocks(const Save& save) {
    std::memcpy(players, save.players, sizeof save.players);
    std::memcpy(regions, save.regions, sizeof save.regions);
    std::memcpy(weapon_research, save.weapon_research, sizeof save.weapon_research);
    std::memcpy(mod_research, save.mod_research, sizeof save.mod_research);
    research_project = save.research_project;
    std::memcpy(team_slots, save.team_slots, sizeof save.team_slots);
}

// The save and load of an edition's whole image (its capture_save_game,
// check_save_game and apply_save_game): the fee leaves the local player's
// cash only once the file holding the reduced cash is in place; a failure
// says why and changes nothing, and so does a damaged file.
template <typename Save> bool save_image(Save& save, const char* name, int slot) {
    save_failure.clear();
    if (slot < 0 || slot >= kSaveSlots || local_player < 0 || local_player >= kPlayerRecords)
        return false;
    capture_save_game(save, name);
    const SLONG fee = save_fee(players[local_player].cash);
    save.players[local_player].cash -= fee;
    const std::string why = write_save_file(slot, &save, sizeof save);
    if (!why.empty()) return say_save_failure("Not saved: " + why);
    players[local_player].cash -= fee;
    return true;
}
template <typename Save> bool load_image(Save& save, int slot) {
    save_failure.clear();
    if (slot < 0 || slot >= kSaveSlots) return false;
    if (read_save_file(slot, &save, sizeof save) != SaveRead::whole) return false;
    const std::string why = check_save_game(save);
    if (!why.empty()) return say_save_failure(save_file_name(slot) + " is damaged: " + why);
    apply_save_game(save);
    return true;
}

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
