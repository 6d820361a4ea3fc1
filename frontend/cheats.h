// The cheat phrases: a company or player name that equals one of six fixed
// phrases, in any letter case, switches on a hidden mode when company setup
// or the load/save screen is left. The editions share five phrases and the
// check; each has its own third phrase, its own roster for phrase 6 and its
// own extra switches (edition_a/cheats.cpp, edition_b/cheats.cpp).
#pragma once

#include "frontend/campaign.h"
#include "kalv/types.h"

constexpr int kCheatPhrases = 6;

struct CheatEdition {
    const char* third_phrase;
    // The eight weapons of every roster slot with phrase 6, each full.
    UWORD roster_kinds[kWeaponSlots];
    void (*cleared)();           // at the start of every check
    void (*matched)(int phrase); // after phrase (0..5)'s shared effect
};
extern const CheatEdition cheat_edition;

// The six phrases, in the order of their effects.
extern const char* const cheat_phrases[kCheatPhrases];

// Clears the switches, then applies every phrase that the local player's
// company name or player name equals.
void check_cheat_codes();
