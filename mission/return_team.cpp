// After a mission the squad goes back into cryo: survivors keep their mods and
// bring home what they carry, the dead leave the roster, and on a won mission
// the people that the agents persuaded are released for a reward or, if they
// are agents themselves, recruited.
#include "mission/mission_files.h"

#include "frontend/handover.h"
#include "mission/edition.h"
#include "mission/items_carried.h"
#include "mission/statistics.h"

#include <cstring>

namespace {

constexpr SLONG kNetworkKillBonus = 10000;
// Edition B's dead followers keep their leader and count for nothing; edition
// A pays for and recruits the dead as well.
constexpr bool kDeadFollowersCount = !kEditionB;

bool networked() {
    return !kEditionB && network_game;
}

void empty_slot(AgentSlot& slot) {
    slot.after_mods    = 0;
    slot.mods          = 0;
    slot.team_position = 0;
    slot.health        = -1;
    slot.name          = kEmptyName;
    std::memset(slot.weapons, 0, sizeof slot.weapons);
}

void recruit(PlayerRecord& rec, const PersonRecord& person) {
    for (AgentSlot& slot : rec.agents) {
        if (slot.name != kEmptyName) continue;
        ++agents_recruited;
        slot.mods   = person.mods;
        slot.health = kFullHealth;
        slot.name   = new_agent_name();
        std::memset(slot.weapons, 0, sizeof slot.weapons);
        return;
    }
    // With no empty slot the recruit is lost.
}

// The people that an agent persuaded, by class in this order: civilian,
// guard, police, criminal pay a reward; an agent that lives is recruited.
void release_followers(PlayerRecord& rec, UWORD agent) {
    for (PersonRecord& person : mission_state.people) {
        if (person.leader != agent) continue;
        if (!kDeadFollowersCount && (person.flags16 & kPersonDead)) continue;
        const UBYTE c = person.class_;
        if (!(c & (kClassCivilian | kClassAgent | kClassPolice | kClassGuard | kClassCriminal)))
            continue;
        person.leader = 0;
        ++people_persuaded;
        if (c & kClassCivilian)
            rec.cash += 50;
        else if (c & kClassGuard)
            rec.cash += 150;
        else if (c & kClassPolice)
            rec.cash += 150;
        else if (c & kClassCriminal)
            rec.cash += 300;
        else if (person.health >= 0)
            recruit(rec, person);
    }
}

// At most eight items of the chain, in chain order; the chain ends at a link
// that names no item in use, so a freed slot's stale kind never comes home.
void weapons_from_chain(AgentSlot& slot, const PersonRecord& person) {
    std::memset(slot.weapons, 0, sizeof slot.weapons);
    int n = 0;
    walk_carried_chain(person.first_item, [&](ItemRecord* item) {
        slot.weapons[n] = {item->health, item->state};
        return ++n < kWeaponSlots;
    });
}

} // namespace

void return_team_to_cryo(int p) {
    if (p < 0 || p >= kPlayerRecords) return;
    PlayerRecord& rec = players[p];
    if (networked()) {
        if (!(mission_flags & (kMissionWon | kMissionLost))) mission_flags |= kMissionWon;
        rec.cash += kNetworkKillBonus * agents_killed;
    }
    const bool won = mission_flags & kMissionWon;
    for (AgentSlot& slot : rec.agents) {
        const int t = slot.team_position;
        if (t < 1 || t > 4) continue;
        const PersonRecord* person = person_by_number(rec.first_person + t - 1);
        if (person == nullptr) continue;
        if (won) release_followers(rec, handle_of(person));
        if (person->health < 0) {
            empty_slot(slot);
            continue;
        }
        slot.health = kFullHealth;
        slot.mods   = person->mods;
        if (!(mission_flags & kMissionWithdrawn)) weapons_from_chain(slot, *person);
    }
    if (networked()) {
        // The campaign goes on with the network player's result.
        if (p != 0) std::memcpy(&players[0], &rec, sizeof(PlayerRecord));
        local_player = 0;
    }
    if (shots_hit > shots_fired) shots_hit = shots_fired;
}
