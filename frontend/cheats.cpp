// The cheat check shared by both editions: the names compared with the six
// phrases in order, each phrase's effect independent of the others.
#include "frontend/cheats.h"

#include "mission/item.h"
#include "mission/person.h"

#include <cctype>
#include <cstring>

// The third phrase is the edition's own; both are constants, so the table is
// filled before any code runs.
const char* const cheat_phrases[kCheatPhrases] = {
    "OPEN ALL DOORS", "CLOCKWORK HURRY", cheat_edition.third_phrase,
    "GOLDEN RAIN",    "FULL LABORATORY", "CRYO OVERDRIVE",
};

namespace {

constexpr SLONG kCheatCash = 100000000;

// A name field holds at most 18 characters; one that fills the field has no
// terminator and is compared as it stands.
bool name_is(const char (&field)[18], const char* phrase) {
    const size_t length = strnlen(field, sizeof field);
    if (phrase == nullptr || length != std::strlen(phrase)) return false;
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

// Every roster slot, empty ones too, gets a fit agent; team positions stay.
void full_roster(PlayerRecord& rec) {
    const UWORD* kinds = cheat_edition.roster_kinds;
    for (AgentSlot& slot : rec.agents) {
        slot.name   = new_agent_name();
        slot.health = kFullHealth;
        slot.mods   = kFullMods;
        for (int w = 0; w < kWeaponSlots; ++w)
            slot.weapons[w] = {kinds[w] < kWeaponKinds ? max_ammo[kinds[w]] : SWORD(0), kinds[w]};
    }
}

void apply_cheat(int phrase, PlayerRecord& rec) {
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
    cheat_edition.matched(phrase);
}

} // namespace

void check_cheat_codes() {
    all_missions_cheat = 0;
    fast_clock_cheat   = 0;
    debug_keys_cheat   = 0;
    cheat_edition.cleared();
    if (local_player < 0 || local_player >= kCorporations) return;
    PlayerRecord& rec = players[local_player];
    for (int phrase = 0; phrase < kCheatPhrases; ++phrase)
        if (name_is(rec.company_name, cheat_phrases[phrase]) ||
            name_is(rec.player_name, cheat_phrases[phrase]))
            apply_cheat(phrase, rec);
}
