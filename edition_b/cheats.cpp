// Edition B's cheat rows: its own third phrase, the rich switch that the next
// new campaign reads (phrases 4 to 6), and phrase 6's roster of shields and
// lasers.
#include "frontend/cheats.h"

#include "edition_b/new_game.h"
#include "mission/item.h"

namespace {

constexpr int kFirstRichPhrase = 3;

void clear_rich() {
    rich_cheat = 0;
}

void rich_phrases(int phrase) {
    if (phrase >= kFirstRichPhrase) rich_cheat = 1;
}

} // namespace

const CheatEdition cheat_edition = {
    "PEST CONTROL",
    {WEAPON_MINI_GUN, WEAPON_MINI_GUN, WEAPON_PERSUADERTRON, WEAPON_TIME_BOMB, WEAPON_ENERGY_SHIELD,
     WEAPON_ENERGY_SHIELD, WEAPON_LASER, WEAPON_LASER},
    clear_rich,
    rich_phrases,
};
