// Edition A's cheat rows: any phrase keeps the campaign stash from being
// exchanged, and phrase 6 arms the roster with gauss guns.
#include "frontend/cheats.h"

#include "edition_a/campaign.h"
#include "mission/item.h"

namespace {

void nothing_to_clear() {}

void any_phrase(int) {
    stash_state = 0;
}

} // namespace

const CheatEdition cheat_edition = {
    "BUG HUNTER",
    {WEAPON_MINI_GUN, WEAPON_MINI_GUN, WEAPON_PERSUADERTRON, WEAPON_TIME_BOMB, WEAPON_GAUSS_GUN,
     WEAPON_GAUSS_GUN, WEAPON_GAUSS_GUN, WEAPON_GAUSS_GUN},
    nothing_to_clear,
    any_phrase,
};
