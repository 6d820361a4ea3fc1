// People: the handlers of fighting: observing and firing, following a
// persuader, fleeing, the police and guard challenge and attack, using a
// weapon and being persuaded. The `threat`, `leader` and `weapon` handles
// are resolved as the kind they must be; a target that is gone acts as a
// dead one.
#include "library/utils.h"
#include "mission/edition.h"
#include "mission/map.h"
#include "mission/person_combat.h"
#include "mission/person_driver.h"
#include "mission/person_step.h"
#include "mission/person_threats.h"
#include "mission/state.h"
#include "mission/view.h"
#include "mission/weapons.h"

#include <cstdlib>

namespace {

constexpr UBYTE kFleeSpeed     = 40;
constexpr SWORD kFleeDetour    = 50;
constexpr SWORD kCloseInDetour = 10;
constexpr SWORD kLongDetour    = 500;
constexpr SWORD kShortDetour   = 20;
constexpr SLONG kBackOffRange  = 128;
constexpr SLONG kCloseInRange  = 768;
constexpr SWORD kLevelApart    = 256;
constexpr SLONG kKeepMinimum   = 16;
constexpr int kSteerLimit      = 16;

// Edition B's observers search for a target with whatever they hold, and its
// AWOL followers pick up whatever lies at their feet; edition A's with
// firearms only.
constexpr bool kAnyItemServes = kEditionB;
// Edition B has no disguise: its attackers spare a person on foot holding an
// energy shield, and fire at a vehicle whoever sits in it.
constexpr bool kSpareShieldHolders = kEditionB;

bool serves(const ItemRecord* item) {
    return kAnyItemServes || weapon_firearm_class[weapon_kind(item)] != 0;
}

// Whether an attacker holds its fire at the person it aims at.
bool spared(const PersonRecord* t) {
    if (!kSpareShieldHolders) return (t->flags16 & kPersonDisguised) != 0;
    const ItemRecord* w = item_in_hand(t);
    return w != nullptr && w->state == WEAPON_ENERGY_SHIELD;
}

bool animate(PersonRecord* p) {
    return step_animation(reinterpret_cast<Thing*>(p)) != 0;
}

const Thing* head(const void* t) {
    return static_cast<const Thing*>(t);
}

UBYTE direction_to(const Thing* from, const Thing* to) {
    return get_direction(SWORD(to->x - from->x), SWORD(to->y - from->y));
}

SLONG distance_to(const Thing* from, const Thing* to) {
    return get_distance(SWORD(to->x - from->x), SWORD(to->y - from->y));
}

bool is_dead(const Thing* t) {
    return t->flags2 & kThingDead;
}

bool holds_firearm(const PersonRecord* p) {
    return current_weapon_firearm_class(p) != 0;
}

// One step of the person's speed along a direction; true when blocked.
bool step_toward(PersonRecord* p, UBYTE direction) {
    step_along_angle(p->speed, direction);
    return try_step(p) != 0;
}

void wait_after_attack(PersonRecord* p) {
    p->state     = PERSON_WAIT;
    p->state_arg = UWORD(50 - heart_effect(p, 50));
}

} // namespace

void person_alerted(PersonRecord* p) {
    p->speed              = 0;
    const PersonRecord* t = live_person(p->threat);
    if (p->state_arg == 0 || t == nullptr || item_in_hand(t) != nullptr) {
        p->state = PERSON_ATTACK;
        return;
    }
    p->facing    = direction_to(head(p), head(t));
    p->state_arg = UWORD(p->state_arg - 1);
    take_person_hits(p);
}

void person_observing(PersonRecord* p) {
    p->speed            = 0;
    const SLONG gate    = brain_effect(p, 100);
    p->fire_countdown   = 0;
    const ItemRecord* w = item_in_hand(p);
    if (w != nullptr && serves(w)) {
        if (w->health < 0) {
            const UWORD c = choose_weapon_for_range(p, 0);
            if (c == p->weapon) {
                end_person_action(p); // nothing better to hold
                return;
            }
            p->weapon = c;
        }
        const SLONG r = eyes_effect(p, UWORD(weapon_range[weapon_kind(w)] / 256)) * 256;
        if (PersonRecord* t = find_target(p, r, gate))
            fire_at_point(p, t->x, t->y, SWORD(t->z + 128));
    }
    animate(p);
    if (p->timer == 0) end_person_action(p);
    p->timer = SWORD(p->timer - 1);
    take_person_hits(p);
}

namespace {

// A free item lying exactly at the person's feet, the first in its cell.
ItemRecord* item_at_feet(const PersonRecord* p) {
    UWORD handle = cell_head_at(p->x, p->y);
    for (int n = 0; n < kListWalkLimit && handle != 0; ++n) {
        const Thing* t = thing_at(handle);
        if (t == nullptr) return nullptr;
        if (t->type == THING_ITEM) {
            ItemRecord* i = item_at(handle);
            if (i->health > 0 && i->prev_item == 0 && i->z == p->z) return i;
        }
        handle = t->next;
    }
    return nullptr;
}

SBYTE signed_turn(int a) {
    return SBYTE(UBYTE(a));
}

} // namespace

// A persuaded follower keeps about its leader at a distance its leader's
// eyes give, arms itself from what lies about, and copies the leader's
// levels and weapon readiness.
void person_awol(PersonRecord* p) {
    PersonRecord* leader = live_person(p->leader);
    if (leader == nullptr || (leader->flags16 & kPersonDead)) {
        p->leader = 0;
        p->order  = PERSON_AWOL;
        p->flags16 &= UWORD(~kPersonBusy);
        end_person_action(p);
        return;
    }
    if (leader->vehicle != 0) {
        if (VehicleRecord* v = vehicle_of(leader)) {
            p->state     = PERSON_GO_TO_THING;
            p->order     = PERSON_ENTER_VEHICLE;
            p->state_arg = handle_of(v);
            return;
        }
    }
    if (p->first_item == 0) {
        ItemRecord* lying = item_at_feet(p);
        if (lying != nullptr && serves(lying)) {
            p->state     = PERSON_GO_TO_THING;
            p->order     = PERSON_PICK_UP;
            p->state_arg = handle_of(lying);
        }
    } else if (const ItemRecord* first = live_item(p->first_item); first && first->health < 0) {
        p->weapon = p->first_item;
        drop_weapon_in_hand(p);
    }
    if (leader->leader != 0) {
        p->leader = leader->leader; // follows the top of the chain from the next frame
        return;
    }
    SLONG keep = eyes_effect(leader, 192) + 64;
    if (keep < kKeepMinimum) keep = kKeepMinimum;
    p->heart.level = leader->heart.level;
    p->brain.level = leader->brain.level;
    p->eyes.level  = leader->eyes.level;
    p->weapon      = holds_firearm(leader) ? choose_weapon_for_range(p, 0) : UWORD(0);
    p->speed       = person_speed(p, p->base_speed);
    p->target_x    = leader->target_x;
    p->target_y    = leader->target_y;

    const SWORD ax        = SWORD(p->x + ((p->speed * sintable[p->facing]) >> 8));
    const SWORD ay        = SWORD(p->y + ((p->speed * costable[p->facing]) >> 8));
    const UBYTE to_target = get_direction(SWORD(p->target_x - p->x), SWORD(p->target_y - p->y));
    int a;
    if (const PersonRecord* mate = find_companion(p, ax, ay, p->z, SWORD(keep), SWORD(keep), 128))
        a = signed_turn(direction_to(head(p), head(mate)) - p->facing);
    else
        a = signed_turn(p->facing - to_target);
    if (a > kSteerLimit) a = kSteerLimit;
    if (a < -kSteerLimit) a = -kSteerLimit;
    p->facing = UBYTE(p->facing - a);

    if (step_toward(p, p->facing)) {
        const int off = signed_turn(to_target - p->facing);
        detour_search(p, std::abs(off) < kSteerLimit ? kLongDetour : kShortDetour);
    }
    take_person_hits(p);
    animate(p);
}

void person_running_away(PersonRecord* p) {
    const Thing* t = live_thing(p->threat);
    if (t == nullptr) {
        end_person_action(p);
        return;
    }
    p->facing = UBYTE(direction_to(head(p), t) + 128);
    p->speed  = kFleeSpeed;
    if (step_toward(p, p->facing)) start_short_detour(p, kFleeDetour);
    if (distance_to(head(p), t) > eyes_effect(p, 2560)) end_person_action(p);
    animate(p);
    take_person_hits(p);
}

namespace {

// Fires at a target the line reaches; false when the frame goes on.
bool fire_if_line(PersonRecord* p, const Thing* aim, bool line, bool hold_fire) {
    if (!line) return false;
    if (!hold_fire) {
        fire_at_point(p, aim->x, aim->y, SWORD(aim->z + 128));
        p->order     = PERSON_WAIT;
        p->state_arg = UWORD(50 - heart_effect(p, 50));
    }
    return true;
}

} // namespace

void person_attack(PersonRecord* p) {
    PersonRecord* t = live_person(p->threat);
    if (t != nullptr) p->facing = direction_to(head(p), head(t));
    p->fire_countdown = 0;
    if (p->first_item == 0 || t == nullptr || is_dead(head(t)) ||
        std::abs(t->z - p->z) >= kLevelApart)
        p->timer = -1;
    p->weapon           = choose_weapon_for_range(p, 0);
    const ItemRecord* w = item_in_hand(p);
    if (w == nullptr || w->health < 0) {
        p->weapon         = 0;
        p->fire_countdown = 0;
        p->state          = PERSON_RUNNING_AWAY;
    }
    bool stepped = false;
    if (t != nullptr) {
        const SLONG r    = w ? eyes_effect(p, UWORD(weapon_range[weapon_kind(w)])) : SLONG(0);
        VehicleRecord* v = t->vehicle != 0 ? vehicle_of(t) : nullptr;
        const Thing* aim = v ? head(v) : head(t);
        const SLONG d    = distance_to(head(p), aim);
        if (d < kBackOffRange) {
            step_toward(p, UBYTE(p->facing + 128));
            stepped = true;
        } else {
            bool line, hold;
            if (v != nullptr) {
                line                  = trace_line_to_thing(p, reinterpret_cast<Thing*>(v), r);
                const PersonRecord* o = live_person(v->first_occupant);
                hold = !kSpareShieldHolders && o != nullptr && (o->flags16 & kPersonDisguised);
            } else {
                // Anybody in the way counts as a line: the shot is taken anyway.
                line = trace_line_of_fire(p, t, r) != nullptr;
                hold = spared(t);
            }
            if (fire_if_line(p, aim, line, hold)) return;
            if (d >= kCloseInRange) {
                if (step_toward(p, p->facing)) start_short_detour(p, kCloseInDetour);
                stepped = true;
            }
        }
    }
    if (stepped) animate(p);
    if (p->timer < 0)
        wait_after_attack(p);
    else if (p->timer > 0)
        p->timer = SWORD(p->timer - 1);
    take_person_hits(p);
}

void person_using_weapon(PersonRecord* p) {
    p->speed = 0;
    p->flags16 &= UWORD(~kPersonBusy);
    const UBYTE s = check_person_hits(p);
    if (s != p->state) {
        p->state = s;
        return;
    }
    if (!animate(p) && current_weapon_mode(p) == 0) {
        p->flags16 |= kPersonBusy; // a single shot plays its animation out
        return;
    }
    set_person_anim(p);
    end_person_action(p);
    skip_anim_refresh = 1;
}

void person_persuaded(PersonRecord* p) {
    p->speed = 0;
    if (animate(p)) end_person_action(p);
}
