// The cheat phrases: a company or player name that equals one of six fixed
// phrases, in any letter case, switches on a hidden mode. Edition B has its
// own phrases and check.
#include "frontend/campaign.h"

#if !KALV_EDITION_B

#include "mission/item.h"
#include "mission/person.h"

#include <cctype>
#include <cstring>

const char* const cheat_phrases[6] = {
    "OPEN ALL DOORS", "CLOCKWORK HURRY", "BUG HUNTER",
    "GOLDEN RAIN",    "FULL LABORATORY", "CRYO OVERDRIVE",
};

namespace {

constexpr SLONG kCheatCash = 100000000;

// A name field holds at most 18 characters; one that fills the field has no
// terminator and is compared as it stands.
bool name_is(const char (&field)[18], const char* phrase) {
    const size_t length = strnlen(field, sizeof field);
    if (length != std::strlen(phrase)) return false;
    for (size_t i = 0; i < length; ++i)
        if (std::toupper(static_cast<unsigned char>(field[i])) != phrase[i]) return false;
    return true;
}

void everything_researched() {
    for (ModResearch& m : mod_research) {
        m.state = kResearchAvailable;
        std::memset(m.graph, 0, sizeof m.graph);
    }
    for (int i = 0; i < kWeaponResearchCount; ++i) {
        WeaponResearch& w = weapon_research[i];
        if (w.kind == kNoWeaponRecord) continue;
        w.state = kResearchAvailable;
        std::memset(w.graph, 0, sizeof w.graph);
        w.category = weapon_categories[i];
        if (w.price < 0) w.price = -w.price;
    }
}

void full_roster(PlayerRecord& rec) {
    static constexpr UWORD kKinds[kWeaponSlots] = {
        WEAPON_MINI_GUN,  WEAPON_MINI_GUN,  WEAPON_PERSUADERTRON, WEAPON_TIME_BOMB,
        WEAPON_GAUSS_GUN, WEAPON_GAUSS_GUN, WEAPON_GAUSS_GUN,     WEAPON_GAUSS_GUN};
    for (AgentSlot& slot : rec.agents) {
        slot.name   = new_agent_name();
        slot.health = kFullHealth;
        slot.mods   = kFullMods;
        for (int w = 0; w < kWeaponSlots; ++w)
            slot.weapons[w] = {max_ammo[kKinds[w]], kKinds[w]};
    }
}

void apply_cheat(int phrase, PlayerRecord& rec) {
    stash_state = 0;
    switch (phrase) {
    case 0: all_missions_cheat = 1; break;
    case 1: fast_clock_cheat = 1; break;
    case 2: debug_keys_cheat = 1; break;
    case 3: rec.cash = kCheatCash; break;
    default:
        all_missions_cheat = 1;
        rec.cash           = kCheatCash;
        everything_researched();
        if (phrase == 5) full_roster(rec);
        break;
    }
}

} // namespace

void check_cheat_codes() {
    all_missions_cheat = 0;
    fast_clock_cheat   = 0;
    debug_keys_cheat   = 0;
    PlayerRecord& rec  = players[local_player];
    for (int phrase = 0; phrase < 6; ++phrase)
        if (name_is(rec.company_name, cheat_phrases[phrase]) ||
            name_is(rec.player_name, cheat_phrases[phrase]))
            apply_cheat(phrase, rec);
}

#endif
