// Edition B's save games. The fee leaves the cash only once the file that
// holds the reduced cash is in place; a save that fails says why and leaves
// the old file and the cash as they were. A load takes an exact, sound file
// or nothing, and says why it refused one.
#include "edition_b/save_game.h"

// Edition B charges no fee up to 30,000 in cash, and its directory is the
// launcher's to make: a save into a missing one fails.
const char* const kSaveDir     = "c:/kalv/save";
const SLONG kFeeFreeCash       = 30000;
const bool kSaveMakesDirectory = false;

namespace {

// One image for writing and reading, outside the stack.
SaveGame& image() {
    static SaveGame* block = new SaveGame;
    return *block;
}

} // namespace

void capture_save_game(SaveGame& save, const char* name) {
    capture_campaign_blocks(save, name);
}

std::string check_save_game(const SaveGame& save) {
    return check_campaign(save.players, save.regions, save.weapon_research, save.mod_research,
                          save.research_project, save.team_slots, "");
}

void apply_save_game(const SaveGame& save) {
    apply_campaign_blocks(save);
}

bool save_game(const char* name, int slot) {
    return save_image(image(), name, slot);
}

bool load_game(int slot) {
    return load_image(image(), slot);
}
