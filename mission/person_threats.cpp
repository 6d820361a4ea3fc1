// People notice armed people nearby without any order: a list of the armed
// and of agents is built during each frame's people loop, and the next frame
// a scan that turns over the people eight at a time reads it. The scan order
// (reaction_index in rotation, then list order) is part of the lockstep
// contract.
#include "mission/person_threats.h"

#include "library/utils.h"
#include "mission/edition.h"
#include "mission/map.h"
#include "mission/person_driver.h"
#include "mission/person_step.h"
#include "mission/positional_sound.h"
#include "mission/state.h"
#include "mission/view.h"
#include "mission/weapons.h"

#include <cstring>

ThreatEntry threat_list[kThreatListMax + 2];
ULONG threat_count       = 0;
UBYTE police_shout_delay = 0;

namespace {

constexpr int kExaminedPerFrame  = 8;
constexpr SLONG kAgentNotice     = 3584;
constexpr SLONG kChallengeRange  = 2560;
constexpr SLONG kGuardEyes       = 2048;
constexpr UBYTE kShoutSample     = 28;
constexpr UBYTE kShoutDelay      = 200;
constexpr UWORD kExamineBlockers = kPersonHidden | kPersonBusy | kPersonDead;
// Edition B has no disguise: nobody is hidden from the threat list or from
// a target search by one.
constexpr UWORD kDisguiseHides  = kEditionB ? 0 : kPersonDisguised;
constexpr UWORD kTargetBlockers = kExamineBlockers | kDisguiseHides;
// Edition A spreads the target searches over four frames by person number;
// edition B searches on every call.
constexpr bool kSearchEveryFrame = kEditionB;
constexpr UBYTE kNoReactionClass = kClassCriminal | kClassNoReaction;
constexpr SWORD kLineStep        = 128;

SLONG distance_between(const Thing* a, const Thing* b) {
    return get_distance(SWORD(b->x - a->x), SWORD(b->y - a->y));
}

UBYTE direction_to(const Thing* from, const Thing* to) {
    return get_direction(SWORD(to->x - from->x), SWORD(to->y - from->y));
}

const Thing* head(const void* p) {
    return static_cast<const Thing*>(p);
}

// The states in which an examined person may react at all.
bool reacts_in_state(const PersonRecord* p) {
    switch (p->state) {
    case PERSON_IDLE:
    case PERSON_GOING:
    case PERSON_GOING_BY_ORDER:
    case PERSON_FOLLOW:
    case PERSON_GO_TO_THING:
    case PERSON_WAIT_FOR_THING:
    case PERSON_RESERVED_16:
    case PERSON_WANDER:
    case PERSON_WAIT_FOR_AGENT:
    case PERSON_WAIT_FOR_RIDE: return true;
    case PERSON_DETOUR_MINUS:
    case PERSON_DETOUR_PLUS: return (p->class_ & kClassAgent) != 0;
    default: return false;
    }
}

bool examined(const PersonRecord* p) {
    return p->type == THING_PERSON && !(p->class_ & kNoReactionClass) && p->vehicle == 0 &&
           !(p->flags16 & kExamineBlockers) && p->leader == 0;
}

bool loaded_in_hand(const PersonRecord* p) {
    const ItemRecord* w = item_in_hand(p);
    return w != nullptr && w->health >= 0;
}

// Calls visit(entry, person) for every listed person that is still a person.
template <typename Visit> void for_each_threat(Visit&& visit) {
    for (ULONG i = 0; i < threat_count && i < ULONG(kThreatListMax); ++i) {
        PersonRecord* t = live_person(threat_list[i].person);
        if (t != nullptr && !visit(threat_list[i], t)) return;
    }
}

// A player's own agent answers armed people and rival agents by observing,
// which fires when a target comes into the line.
void agent_reacts(PersonRecord* p) {
    if (brain_effect(p, 100) <= 0) return;
    const int own = player_of(handle_of(p));
    for_each_threat([&](const ThreatEntry& e, PersonRecord* t) {
        const SLONG d = distance_between(head(p), head(t));
        if (t->leader != 0 || d >= kAgentNotice || t == p ||
            !(e.flags & (kThreatArmed | kThreatHumanAgent)) || player_of(e.person) == own)
            return true;
        if (!loaded_in_hand(p)) p->weapon = choose_weapon_for_range(p, UWORD(d));
        const ItemRecord* w = item_in_hand(p);
        if (w == nullptr) return true;
        const SLONG r = eyes_effect(p, UWORD(weapon_range[weapon_kind(w)]));
        if (r >= 0 && r <= d) return true;
        if (trace_line_of_fire(p, t, r) == t) {
            p->fire_countdown = 0;
            p->timer          = 3;
            p->facing         = direction_to(head(p), head(t));
            p->state          = PERSON_OBSERVING;
        } else if (p->first_item == 0) {
            p->state  = PERSON_RUNNING_AWAY;
            p->threat = e.person;
        }
        return true;
    });
}

// Police and guards challenge: the last matching entry decides.
void officer_reacts(PersonRecord* p, UBYTE need, SLONG eyes_range, bool shouts) {
    update_person_levels(p);
    for_each_threat([&](const ThreatEntry& e, PersonRecord* t) {
        const SLONG d = distance_between(head(p), head(t));
        if (d >= kChallengeRange || t == p || (e.flags & need) != need) return true;
        const SLONG eyes = eyes_effect(p, UWORD(eyes_range));
        if (eyes >= 0 && eyes < d) return true;
        p->fire_countdown = 0;
        p->weapon         = choose_weapon_for_range(p, 0);
        p->threat         = e.person;
        if (p->weapon == 0) {
            p->state = PERSON_RUNNING_AWAY;
            return true;
        }
        p->state_arg = UWORD(30 - heart_effect(p, 30));
        p->timer     = SWORD(heart_effect(p, 50));
        p->state     = PERSON_ALERTED;
        if (shouts && police_shout_delay == 0) {
            play_thing_sound(kShoutSample, head(p));
            police_shout_delay = kShoutDelay;
        }
        return true;
    });
}

// A civilian flees from the first gun it sees.
void civilian_reacts(PersonRecord* p) {
    update_person_levels(p);
    for_each_threat([&](const ThreatEntry& e, PersonRecord* t) {
        const SLONG d = distance_between(head(p), head(t));
        if (d >= eyes_effect(p, UWORD(kChallengeRange)) || t == p || !(e.flags & kThreatArmed))
            return true;
        p->state  = PERSON_RUNNING_AWAY;
        p->threat = e.person;
        return false;
    });
}

void react(PersonRecord* p) {
    if (p->class_ & kClassAgent) {
        // A computer player's agent is driven by its computer player.
        if (!(p->person_flags & kPersonComputer)) agent_reacts(p);
    } else if (p->class_ & kClassPolice) {
        officer_reacts(p, kThreatArmed | kThreatHumanAgent, kChallengeRange, true);
    } else if (p->class_ & kClassCivilian) {
        civilian_reacts(p);
    } else if (p->class_ & kClassGuard) {
        officer_reacts(p, kThreatHumanAgent, kGuardEyes, false);
    }
}

} // namespace

void reset_threat_list() {
    std::memset(threat_list, 0, sizeof threat_list);
    threat_count       = 0;
    police_shout_delay = 0;
}

void add_to_threat_list(PersonRecord* p) {
    if ((p->flags16 & (kPersonDead | kDisguiseHides)) || threat_count >= ULONG(kThreatListMax) ||
        !(p->class_ & (kClassAgent | kClassPolice | kClassGuard)) || p->leader != 0)
        return;
    UBYTE flags = 0;
    if (current_weapon_firearm_class(p)) flags |= kThreatArmed;
    if (p->person_flags & kPersonComputer)
        flags |= kThreatComputerAgent;
    else if (p->class_ & kClassAgent)
        flags |= kThreatHumanAgent;
    if (flags == 0) return;
    threat_list[threat_count] = {handle_of(p), flags, 0};
    ++threat_count;
}

void react_to_threats() {
    if (police_shout_delay > 0) --police_shout_delay;
    if (threat_count > ULONG(kThreatListMax)) threat_count = kThreatListMax;
    threat_list[threat_count].person = 0;
    int examined_count               = 0;
    for (int visits = 0;
         examined_count < kExaminedPerFrame && visits < kPeopleCount && threat_count != 0;
         ++visits) {
        // An index from a damaged image still names one of the 256 people.
        const int n                  = mission_state.reaction_index % kPeopleCount;
        mission_state.reaction_index = UWORD((n + 1) % kPeopleCount);
        PersonRecord* p              = &mission_state.people[n];
        if (!examined(p)) continue;
        ++examined_count;
        if (reacts_in_state(p)) react(p);
    }
    threat_count = 0;
}

namespace {

// The walk shared by both line tests: 128-unit steps from the shooter toward
// the target; the first solid map box ends it with nothing, the first thing
// in the way ends it with that thing.
Thing* walk_line(PersonRecord* s, const Thing* target, SLONG reach) {
    const SLONG n = reach / kLineStep;
    if (n < 1) return nullptr;
    const SWORD dx = SWORD(target->x - s->x);
    const SWORD dy = SWORD(target->y - s->y);
    const UBYTE a  = UBYTE(ArcTan(dx, dy));
    const UBYTE p  = UBYTE(ArcTan(SWORD(target->z - s->z), SWORD(get_distance(dx, dy))));
    SWORD x = s->x, y = s->y, z = s->z;
    for (SLONG i = 0; i < n; ++i) {
        if (map_box_solid(x, y, SWORD(z + 128))) return nullptr;
        if (Thing* t = first_blocking_thing(s, x, y, z, kLineStep, kLineStep, 256)) return t;
        x = SWORD(x + ((sintable[a] * kLineStep) >> 8));
        y = SWORD(y + ((costable[a] * kLineStep) >> 8));
        z = SWORD(z + ((sintable[p] * kLineStep) >> 8));
    }
    return nullptr;
}

bool out_of_reach(const Thing* s, const Thing* t, SLONG reach) {
    return distance_between(s, t) >= reach;
}

} // namespace

PersonRecord* trace_line_of_fire(PersonRecord* s, PersonRecord* t, SLONG reach) {
    if (t == nullptr) return nullptr;
    if ((s->class_ & kClassAgent) && player_of(handle_of(s)) == player_of(handle_of(t)))
        return nullptr;
    if (t->state == PERSON_ON_FIRE || out_of_reach(head(s), head(t), reach)) return nullptr;
    Thing* met = walk_line(s, head(t), reach);
    return met != nullptr && met->type == THING_PERSON ? reinterpret_cast<PersonRecord*>(met)
                                                       : nullptr;
}

Thing* trace_line_to_thing(PersonRecord* s, Thing* t, SLONG reach) {
    if (t == nullptr || out_of_reach(head(s), t, reach)) return nullptr;
    return walk_line(s, t, reach) == t ? t : nullptr;
}

PersonRecord* line_of_fire_to_person(PersonRecord* s, PersonRecord* t, SLONG reach) {
    if (t == nullptr || t->state == PERSON_ON_FIRE) return nullptr;
    if (t->vehicle == 0) return trace_line_of_fire(s, t, reach);
    VehicleRecord* v = vehicle_of(t);
    if (v == nullptr) return nullptr;
    Thing* vt = reinterpret_cast<Thing*>(v);
    return trace_line_to_thing(s, vt, reach) == vt ? t : nullptr;
}

PersonRecord* find_target(PersonRecord* p, SLONG reach, SLONG gate) {
    if (gate <= 0) return nullptr;
    const int number = person_number(handle_of(p));
    if (number < 0) return nullptr;
    if (!kSearchEveryFrame && (number & 3) != (mission_state.mission_ticks & 3)) return nullptr;
    const int own      = number / 8;
    PersonRecord* end  = people_end;
    PersonRecord* last = mission_state.people + kPeopleCount;
    if (end == nullptr || end > last) end = last;
    for (PersonRecord* c = mission_state.people; c < end; ++c) {
        if ((c - mission_state.people) / 8 == own) continue;
        if (c->type != THING_PERSON || (item_in_hand(c) == nullptr && !(c->class_ & kClassAgent)) ||
            (c->flags16 & kTargetBlockers) || c->leader != 0)
            continue;
        if (trace_line_of_fire(p, c, reach) == c) return c;
    }
    return nullptr;
}

void fire_at_point(PersonRecord* p, SWORD x, SWORD y, SWORD z) {
    const ItemRecord* w = item_in_hand(p);
    if (w == nullptr || w->health < 0) return;
    const SWORD dx = SWORD(x - p->x), dy = SWORD(y - p->y);
    p->facing = UBYTE(ArcTan(dx, dy));
    p->pitch  = UBYTE(ArcTan(SWORD(z - (p->z + 128)), SWORD(get_distance(dx, dy))));
    p->state  = PERSON_USING_WEAPON;
    p->flags16 |= kPersonBusy;
    p->fire_countdown = fire_delay[weapon_kind(w)];
    set_person_anim(p);
}
