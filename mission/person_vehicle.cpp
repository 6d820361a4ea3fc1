// Handlers of boarding, riding and leaving vehicles, and of waiting for a
// ride. A vehicle's occupants form a chain: the vehicle's first_occupant
// names the first, whose vehicle link names the vehicle; each occupant's
// next_occupant names the next, whose vehicle link names the one before it.
// The first occupant of a vehicle that is not coupled behind another drives
// it. Every walk along these links is bounded and stops at a link that names
// no record in use.
#include "mission/person_driver.h"

#include "library/utils.h"
#include "mission/edition.h"
#include "mission/map.h"
#include "mission/state.h"

#include <cstdlib>

namespace {

constexpr SWORD kBoardingReach = 128;
// Whose first occupant rides rather than drives: edition A's coupled
// carriages; edition B's vehicles in the live states of a type-3 vehicle (a
// train car, coupled or not), which is what its people wait for at a stop.
constexpr bool kRideByState = kEditionB;
constexpr UBYTE kCarMoving  = 9;
constexpr UBYTE kCarStopped = 10;

bool carries_riders(const VehicleRecord* v) {
    if (kRideByState) return v->state == kCarMoving || v->state == kCarStopped;
    return v->parent != 0;
}
// The map block under a stretch of track that a rider may not leave on.
constexpr UBYTE kTrackBlock = 2;

PersonRecord* last_occupant(const VehicleRecord* v) {
    PersonRecord* last = nullptr;
    UWORD handle       = v->first_occupant;
    for (int n = 0; n < kListWalkLimit; ++n) {
        PersonRecord* q = live_person(handle);
        if (q == nullptr) break;
        last   = q;
        handle = q->next_occupant;
    }
    return last;
}

bool leader_on_foot(const PersonRecord* p) {
    const PersonRecord* leader = person_at(p->leader);
    return leader == nullptr || leader->vehicle == 0;
}

void board(PersonRecord* p, VehicleRecord* v) {
    p->hits     = 0;
    bool drives = false;
    if (PersonRecord* last = last_occupant(v)) {
        p->vehicle          = handle_of(last);
        last->next_occupant = handle_of(p);
        p->next_occupant    = 0;
        p->state            = PERSON_RIDING;
        p->flags16 |= kPersonBusy;
    } else {
        p->vehicle        = handle_of(v);
        v->first_occupant = handle_of(p);
        p->next_occupant  = 0;
        if (carries_riders(v)) {
            p->state = PERSON_RIDING;
            p->flags16 |= kPersonBusy;
        } else {
            p->base_speed = v->top_speed;
            drives        = true;
        }
    }
    p->flags16 |= kPersonHidden;
    p->speed   = 0;
    p->board_x = v->x;
    p->board_y = v->y;
    move_thing(reinterpret_cast<Thing*>(p), v->x, v->y, p->z);
    if (drives) end_person_action(p);
}

} // namespace

VehicleRecord* vehicle_of(const PersonRecord* p) {
    UWORD handle = p->vehicle;
    for (int n = 0; n < kListWalkLimit && handle != 0; ++n) {
        if (VehicleRecord* v = live_vehicle(handle)) return v;
        const PersonRecord* before = live_person(handle);
        if (before == nullptr) return nullptr;
        handle = before->vehicle;
    }
    return nullptr;
}

VehicleRecord* coupling_head(VehicleRecord* v) {
    for (int n = 0; n < kListWalkLimit; ++n) {
        VehicleRecord* parent = live_vehicle(v->parent);
        if (parent == nullptr) return v;
        v = parent;
    }
    return v;
}

UBYTE person_is_aboard(const PersonRecord* p, const VehicleRecord* v) {
    if (p->vehicle == 0 || v == nullptr) return 0;
    UWORD handle = v->first_occupant;
    for (int n = 0; n < kListWalkLimit; ++n) {
        const PersonRecord* q = live_person(handle);
        if (q == nullptr) return 0;
        if (q == p) return 1;
        handle = q->next_occupant;
    }
    return 0;
}

void person_enter_vehicle(PersonRecord* p) {
    p->speed         = 0;
    VehicleRecord* v = live_vehicle(p->state_arg);
    if (v == nullptr || (p->leader != 0 && leader_on_foot(p)) || p->vehicle != 0) {
        give_up_person_action(p);
        return;
    }
    if (max_abs(SWORD(p->x - v->x), SWORD(p->y - v->y)) >= kBoardingReach ||
        std::abs(p->z - v->z) > kBoardingReach) {
        p->state = PERSON_GO_TO_THING; // go to it first
        p->order = PERSON_ENTER_VEHICLE;
        return;
    }
    if (v->flags2 & kThingDead) {
        give_up_person_action(p);
        return;
    }
    board(p, v);
}

void person_leave_vehicle(PersonRecord* p) {
    p->speed = 0;
    if (p->vehicle == 0) {
        give_up_person_action(p);
        return;
    }
    p->hits             = 0;
    const UWORD next    = p->next_occupant;
    PersonRecord* after = live_person(next);
    if (VehicleRecord* v = live_vehicle(p->vehicle)) {
        // The next occupant becomes the first (and drives an uncoupled vehicle).
        if (after != nullptr) after->vehicle = handle_of(v);
        v->first_occupant = after != nullptr ? next : 0;
    } else if (PersonRecord* before = live_person(p->vehicle)) {
        before->next_occupant = after != nullptr ? next : 0;
        if (after != nullptr) after->vehicle = handle_of(before);
    }
    p->base_speed    = p->saved_base_speed;
    p->vehicle       = 0;
    p->next_occupant = 0;
    p->flags16 &= UWORD(~kPersonHidden);
    move_thing(reinterpret_cast<Thing*>(p), SWORD(p->x + 1), SWORD(p->y + 1), p->z);
    end_person_action(p);
}

void person_riding(PersonRecord* p) {
    p->speed = 0;
    p->hits  = 0;
    if (p->leader != 0 && leader_on_foot(p) && block_at(p->x, p->y, p->z) != kTrackBlock) {
        // Its leader got out: it follows.
        p->state = PERSON_LEAVE_VEHICLE;
        p->order = PERSON_AWOL;
        p->flags16 &= UWORD(~kPersonBusy);
        return;
    }
    if (VehicleRecord* v = live_vehicle(p->vehicle)) {
        if (carries_riders(v)) {
            // The first rider goes with its carriage as every other rider
            // does, so that it gets out where the carriage stands and not
            // at the stop where it got on.
            move_thing(reinterpret_cast<Thing*>(p), v->x, v->y, v->z);
            if (v->x != p->board_x || v->y != p->board_y) {
                VehicleRecord* head        = coupling_head(v);
                const PersonRecord* driver = live_person(head->first_occupant);
                if (driver != nullptr && driver->speed == 0) {
                    // The train has stopped after moving: get out beside it.
                    p->facing = (head->facing == 0 || head->facing == 128) ? 64 : 0;
                    p->order  = PERSON_LEAVE_VEHICLE;
                    end_person_action(p);
                }
            }
            return;
        } else {
            // First aboard an uncoupled vehicle: it takes the wheel.
            p->base_speed = v->top_speed;
            p->flags16 &= UWORD(~kPersonBusy);
            give_up_person_action(p);
            return;
        }
    }
    if (const VehicleRecord* v = vehicle_of(p))
        move_thing(reinterpret_cast<Thing*>(p), v->x, v->y, v->z);
}

void person_wait_for_ride(PersonRecord* p) {
    p->speed       = 0;
    const SWORD ax = SWORD(p->x + ((256 * SLONG(sintable[p->facing])) >> 8));
    const SWORD ay = SWORD(p->y + ((256 * SLONG(costable[p->facing])) >> 8));
    UWORD chosen   = 0;
    UWORD handle   = cell_head_at(ax, ay);
    for (int n = 0; n < kListWalkLimit && handle != 0; ++n) {
        const Thing* t = thing_at(handle);
        if (t == nullptr) break;
        if (VehicleRecord* c = live_vehicle(handle); c != nullptr && carries_riders(c)) {
            const PersonRecord* driver = live_person(coupling_head(c)->first_occupant);
            if (driver == nullptr || driver->state == PERSON_AT_STOP)
                chosen = handle; // a later carriage may replace an earlier one
        }
        handle = t->next;
    }
    bool ended = false;
    if (chosen != 0) {
        p->order     = PERSON_ENTER_VEHICLE;
        p->state_arg = chosen;
        end_person_action(p);
        ended = true;
    }
    const SWORD was = p->timer;
    p->timer        = SWORD(was - 1);
    if (was == 0) {
        p->facing = UBYTE(p->facing + 128);
        // Ending twice in one frame would drop the boarding just chosen.
        if (!ended) end_person_action(p);
    }
    take_person_hits(p);
}
