// Edition A's save games: the campaign with its stash. The fee leaves the
// cash only once the file that holds the reduced cash is in place; a save
// that fails says why and leaves the old file and the cash as they were. A
// load takes an exact, sound file or nothing, and says why it refused one.
#include "edition_a/save_game.h"

#include <cstring>

// Edition A's saves have a directory of their own, which a save makes.
const char* const kSaveDir     = "c:/kalv/save2";
const SLONG kFeeFreeCash       = 0;
const bool kSaveMakesDirectory = true;

namespace {

// One image for writing and one for reading, outside the stack.
SaveGame& image() {
    static SaveGame* block = new SaveGame;
    return *block;
}

} // namespace

void capture_save_game(SaveGame& save, const char* name) {
    capture_campaign_blocks(save, name);
    save.stash_state = stash_state;
    std::memcpy(save.weapon_research_stash, weapon_research_stash,
                sizeof save.weapon_research_stash);
    std::memcpy(save.mod_research_stash, mod_research_stash, sizeof save.mod_research_stash);
    save.research_project_stash = research_project_stash;
}

std::string check_save_game(const SaveGame& save) {
    if (save.stash_state < 0 || save.stash_state > 2) return "stash state";
    std::string why = check_campaign(save.players, save.regions, save.weapon_research,
                                     save.mod_research, save.research_project, save.team_slots, "");
    if (why.empty())
        why = check_research(save.weapon_research_stash, save.mod_research_stash,
                             save.research_project_stash, "stashed ");
    return why;
}

void apply_save_game(const SaveGame& save) {
    apply_campaign_blocks(save);
    stash_state = save.stash_state;
    std::memcpy(weapon_research_stash, save.weapon_research_stash,
                sizeof save.weapon_research_stash);
    std::memcpy(mod_research_stash, save.mod_research_stash, sizeof save.mod_research_stash);
    research_project_stash = save.research_project_stash;
}

bool save_game(const char* name, int slot) {
    return save_image(image(), name, slot);
}

bool load_game(int slot) {
    return load_image(image(), slot);
}
