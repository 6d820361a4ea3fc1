// Preparing the player slots before a mission and placing each player's
// squad from its roster: the agents take the persons of their team
// positions, with their mods, health and weapons; the player's other persons
// leave play.
#include "mission/mission_files.h"

#include "frontend/handover.h"
#include "library/music.h"
#include "library/sound.h"
#include "mission/command.h"
#include "mission/edition.h"
#include "mission/items_carried.h"
#include "mission/person_threats.h"
#include "mission/statistics.h"

#include <cstring>

namespace {

constexpr UWORD kSquadMember    = UWORD(kPersonSquad) << 8;
constexpr UWORD kComputerSquad  = 0x1002;
constexpr UBYTE kNeutralLevel   = 128;
constexpr LevelChannel kNeutral = {kNeutralLevel, kNeutralLevel, kNeutralLevel, 0};
// Edition B's deployed agents keep the leader and the three level channels
// that the mission file (or the running mission, on a redeploy) gave them.
constexpr bool kDeployResetsFollowing = !kEditionB;
// Edition B has no network game, so no start markers and no hidden markers.
bool networked() {
    return !kEditionB && network_game;
}

void make_agent(PersonRecord* p, const AgentSlot& slot, UWORD class_bits, int t,
                const PersonRecord* marker) {
    delete_carried_items(p);
    p->mods  = slot.mods;
    p->state = PERSON_IDLE;
    p->hits  = 0;
    if (kDeployResetsFollowing) {
        p->leader = 0;
        p->heart  = kNeutral;
        p->brain  = kNeutral;
        p->eyes   = kNeutral;
    }
    p->health = slot.health;
    p->flags &= UBYTE(~(kThingHidden | kThingBusy));
    p->flags2 &= UBYTE(~kThingDead);
    p->extra = UWORD(class_bits | kSquadMember);
    if (networked() && marker != nullptr) {
        // The four team positions form a 2 x 2 square inside the marker's cell.
        const SWORD x = SWORD((marker->x & 0xFF00) + ((t - 1) >> 1) * 128 + 64);
        const SWORD y = SWORD((marker->y & 0xFF00) + ((t - 1) & 1) * 128 + 64);
        move_thing(reinterpret_cast<Thing*>(p), x, y, marker->z);
    }
    p->base_speed       = UBYTE(40 + 8 * legs_level(slot.mods));
    p->saved_base_speed = p->base_speed;
    for (const WeaponSlot& w : slot.weapons)
        if (w.kind != 0) give_weapon(p, w.kind, w.ammo);
}

// A person of the player's eight that no agent took: in a network game a
// hidden marker in the dead state (not dead itself); in single player gone.
void take_out_of_play(PersonRecord* p) {
    if (networked()) {
        p->state = PERSON_DEAD;
        p->extra = 0;
        p->flags |= kThingHidden;
        return;
    }
    delete_carried_items(p);
    free_thing(reinterpret_cast<Thing*>(p));
    std::memset(p, 0, sizeof *p);
}

} // namespace

PersonRecord* person_by_number(int number) {
    return number >= 0 && number < kPeopleCount ? &mission_state.people[number] : nullptr;
}

void reset_mission_counters() {
    vehicles_destroyed_value = 0;
    civilians_killed = police_killed = guards_killed = criminals_killed = agents_killed = 0;
    agents_recruited                                                                    = 0;
    people_persuaded                                                                    = 0;
    shots_hit                                                                           = 0;
    shots_fired                                                                         = 0;
    mission_duration                                                                    = 0;
    mission_flags  = kMissionRunning;
    effects_on     = 1;
    music_on       = 1;
    scanner_switch = 1;
    frame_pace     = kMissionFramePace;
    reset_threat_list();
}

ItemRecord* give_weapon(PersonRecord* person, UWORD kind, SWORD ammunition) {
    ItemRecord* item = alloc_item(person->x, person->y, person->z);
    if (item == nullptr) return nullptr;
    item->anim   = kNoAnim;
    item->facing = 0;
    item->pose   = 0;
    item->state  = UBYTE(kind);
    item->health = ammunition;
    add_carried_item(item, person);
    return item;
}

void deploy_team(int p, UWORD class_bits) {
    if (p < 0 || p >= kPlayerRecords) return;
    const PlayerRecord& rec    = players[p];
    const int first            = rec.first_person;
    const PersonRecord* marker = person_by_number(first + 4);
    bool agent[8]              = {};
    // A human squad takes the first four of the player's eight persons, a
    // computer player's squad any of them; never another player's.
    const int last_position = class_bits == kComputerSquad ? 8 : 4;
    for (const AgentSlot& slot : rec.agents) {
        const int t = slot.team_position;
        if (t < 1 || t > last_position || first + t - 1 >= 8 * p + 8) continue;
        PersonRecord* person = person_by_number(first + t - 1);
        if (person == nullptr) continue;
        make_agent(person, slot, class_bits, t, marker);
        agent[t - 1] = true;
    }
    if (class_bits == kComputerSquad) return;
    for (int i = 0; i < 8; ++i)
        if (!agent[i])
            if (PersonRecord* person = person_by_number(first + i)) take_out_of_play(person);
}
