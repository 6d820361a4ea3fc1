// Handlers of the moving states: standing, walking or driving to a point,
// going to a thing, the two detour states, wandering, and getting out of the
// way of traffic. Each runs once per frame with the move position loaded
// from the person; a step that the ground refuses leads into a detour.
#include "mission/person_driver.h"

#include "library/utils.h"
#include "mission/edition.h"
#include "mission/map.h"
#include "mission/person_step.h"
#include "mission/state.h"
#include "mission/traffic.h"
#include "mission/weapons.h"

namespace {

constexpr SWORD kFullDetourBudget  = 500;
constexpr SWORD kShortDetourBudget = 10;
constexpr UBYTE kWanderSpeed       = 16;
constexpr UBYTE kLeaveRoadSpeed    = 32;
// Map blocks where a wanderer waits for a ride (a stop in each direction).
constexpr UBYTE kStopBlockMinusX = 128;
constexpr UBYTE kStopBlockMinusY = 129;
constexpr SWORD kRideWait        = 100;

void animate(PersonRecord* p) {
    step_animation(reinterpret_cast<Thing*>(p));
}

// The vehicle a person drives: its vehicle link names a vehicle (later
// occupants name the occupant before them).
VehicleRecord* driven_vehicle(const PersonRecord* p) {
    VehicleRecord* v = vehicle_at(p->vehicle);
    return v != nullptr && v->type == THING_VEHICLE ? v : nullptr;
}

void drive(PersonRecord* p, VehicleRecord* v) {
    drive_vehicle(p, v);
    move_thing(reinterpret_cast<Thing*>(p), move_x, move_y, move_z);
}

void walk(PersonRecord* p) {
    walk_toward_target(p);
    if (try_step(p)) detour_search(p, kFullDetourBudget);
    take_person_hits(p);
    animate(p);
}

bool same_target_cell(const PersonRecord* a, const PersonRecord* b) {
    return (a->target_x >> 8) == (b->target_x >> 8) && (a->target_y >> 8) == (b->target_y >> 8);
}

void copy_levels(PersonRecord* p, const PersonRecord* from) {
    p->heart.level = from->heart.level;
    p->brain.level = from->brain.level;
    p->eyes.level  = from->eyes.level;
}

// A follower on a detour whose leader has died: edition A just stops, edition
// B goes its own way as an AWOL follower does.
constexpr bool kDeadLeaderTurnsAwol = kEditionB;

void detour(PersonRecord* p, SBYTE side) {
    if ((p->target_x >> 8) == (move_x >> 8) && (p->target_y >> 8) == (move_y >> 8)) {
        end_person_action(p);
        return;
    }
    if (p->leader != 0) {
        const PersonRecord* leader = person_at(p->leader);
        if (leader == nullptr || !same_target_cell(p, leader))
            end_person_action(p); // and goes on with the detour this frame
        if (leader != nullptr) {
            copy_levels(p, leader);
            p->weapon = current_weapon_firearm_class(leader) ? choose_weapon_for_range(p, 0) : 0;
        }
        if (leader == nullptr || (leader->flags16 & kPersonDead)) {
            if (kDeadLeaderTurnsAwol) {
                p->leader = 0;
                p->order  = PERSON_AWOL;
                p->flags16 &= UWORD(~kPersonBusy);
            } else {
                p->order = 0;
            }
            end_person_action(p);
            return;
        }
        p->speed = person_speed(p, p->base_speed);
    }
    bool open = false;
    if (!detour_step(p, side, &open)) {
        end_person_action(p);
        return;
    }
    // Boxed in on every side: stand and let the budget run out rather than
    // step into a wall; hits still land as on any other frame.
    if (open) {
        p->speed = person_speed(p, p->base_speed);
        step_along_angle(p->speed, p->facing);
        move_z = SWORD(move_z + height_delta);
        move_thing(reinterpret_cast<Thing*>(p), move_x, move_y, move_z);
    }
    animate(p);
    take_person_hits(p);
}

bool at_edge_for_facing(UBYTE facing) {
    switch (facing) {
    case 0: return (move_y & 255) >= 64;
    case 64: return (move_x & 255) >= 64;
    case 128: return (move_y & 255) <= 192;
    case 192: return (move_x & 255) <= 192;
    default: return true;
    }
}

} // namespace

void person_idle(PersonRecord* p) {
    p->speed = 0;
    p->flags16 &= UWORD(~kPersonBusy);
    animate(p);
    take_person_hits(p);
}

void person_going(PersonRecord* p) {
    if (VehicleRecord* v = driven_vehicle(p)) {
        drive(p, v);
        return;
    }
    walk(p);
}

void person_go_to_thing(PersonRecord* p) {
    const Thing* t = live_thing(p->state_arg);
    if (t == nullptr || (t->flags2 & kThingDead)) {
        give_up_person_action(p);
        return;
    }
    if (p->leader != 0 && p->order == PERSON_ENTER_VEHICLE) {
        const PersonRecord* leader = person_at(p->leader);
        if (leader == nullptr || leader->vehicle == 0) {
            give_up_person_action(p); // a follower boards only with its leader
            return;
        }
    }
    p->target_x = t->x;
    p->target_y = t->y;
    p->target_z = t->z;
    if (t->type == THING_VEHICLE && max_abs(SWORD(t->x - move_x), SWORD(t->y - move_y)) < 128) {
        end_person_action(p);
        return;
    }
    if (VehicleRecord* v = driven_vehicle(p)) {
        drive(p, v);
        return;
    }
    walk(p);
}

void person_detour_minus(PersonRecord* p) {
    detour(p, -64);
}
void person_detour_plus(PersonRecord* p) {
    detour(p, 64);
}

void person_wander(PersonRecord* p) {
    p->speed = kWanderSpeed;
    step_along_angle(kWanderSpeed, p->facing);
    if (try_step(p)) start_short_detour(p, kShortDetourBudget);
    const UBYTE block = block_under(p->x, p->y, p->z);
    bool stop         = false;
    if (block == kStopBlockMinusX && p->facing >= 128) {
        p->facing = 192;
        stop      = true;
    } else if (block == kStopBlockMinusY && p->facing >= 64 && p->facing <= 192) {
        p->facing = 128;
        stop      = true;
    }
    if (stop) {
        p->state = PERSON_WAIT_FOR_RIDE;
        p->timer = kRideWait;
    }
    p->facing = UBYTE(p->facing + random_number(3) - 1);
    p->flags16 |= kPersonWanderer;
    animate(p);
    take_person_hits(p);
}

void person_danger_car(PersonRecord* p) {
    const SWORD ax = SWORD(p->x + ((256 * SLONG(sintable[p->facing])) >> 8));
    const SWORD ay = SWORD(p->y + ((256 * SLONG(costable[p->facing])) >> 8));
    if (!vehicle_approaching(ax, ay, p->z)) {
        p->flags16 &= UWORD(~kPersonBusy);
        end_person_action(p);
    }
    take_person_hits(p);
}

void person_leave_road(PersonRecord* p) {
    p->speed = kLeaveRoadSpeed;
    if (!road_kind(tile_kind(block_under(move_x, move_y, move_z))) &&
        at_edge_for_facing(p->facing)) {
        const SBYTE turned = SBYTE(UBYTE(p->old_facing - p->facing));
        if (turned > 64 || turned < -64) {
            // Stepped off against its way: face the road and wait.
            p->state  = PERSON_DANGER_CAR;
            p->facing = UBYTE(p->facing + 128);
        } else {
            p->flags16 &= UWORD(~kPersonBusy);
            end_person_action(p);
        }
    }
    step_along_angle(p->speed, p->facing);
    if (try_step(p)) start_short_detour(p, kShortDetourBudget);
    animate(p);
    take_person_hits(p);
}
