// The vehicle update. Each vehicle type owns four states (an unused one, two
// live states, burning, burnt out); one row per type gives its states and
// pictures. A link that names no record in use (a parent, an occupant) counts
// as none, so a damaged image never makes a vehicle follow or read garbage.
#include "mission/vehicles.h"

#include "mission/anim_choice.h"
#include "mission/map.h"
#include "mission/person_driver.h"
#include "mission/state.h"

#include <initializer_list>

namespace {

enum class Dirs : UBYTE { Eight, Four, Two };

struct VehicleType {
    UBYTE first_live; // live states first_live and first_live + 1, then burning, burnt out
    UWORD live, burning, burnt;
    Dirs live_dirs, wreck_dirs; // wreck: burning and burnt out
    bool burnt_animated;
};

// By vehicle type 1..8. Type 3's pictures depend on its pose as well (below).
// clang-format off
constexpr VehicleType kTypes[] = {
    { 1, 400, 408, 412, Dirs::Eight, Dirs::Four, true},
    { 5, 416, 420, 424, Dirs::Four,  Dirs::Four, true},
    { 9, 428, 430, 432, Dirs::Two,   Dirs::Two,  true},
    {13, 446, 454, 458, Dirs::Eight, Dirs::Four, false},
    {17, 518, 526, 530, Dirs::Eight, Dirs::Four, true},
    {28, 534, 542, 546, Dirs::Eight, Dirs::Four, false},
    {36, 470, 478, 482, Dirs::Eight, Dirs::Four, true},
    {40, 494, 502, 506, Dirs::Eight, Dirs::Four, true},
};
// clang-format on
constexpr UBYTE kPosedFirstLive = 9;
// Type 3's three poses: each a block of six pictures (live, burning, burnt
// out, two directions each); the pose shifts the type's row by 6.
constexpr UWORD kPoseCount = 3, kPoseStride = 6;

enum class Phase : UBYTE { Live, Burning, Burnt };

struct StateRow {
    const VehicleType* type;
    Phase phase;
};

// The type and phase of a state; a state of no type (0, 21..27, 32..35 and
// above 43) has no row.
bool row_of(UBYTE state, StateRow& row) {
    for (const VehicleType& t : kTypes) {
        if (state < t.first_live || state > t.first_live + 3) continue;
        const int i = state - t.first_live;
        row         = {&t, i < 2 ? Phase::Live : i == 2 ? Phase::Burning : Phase::Burnt};
        return true;
    }
    return false;
}

UWORD direction_index(UBYTE facing, Dirs dirs) {
    switch (dirs) {
    case Dirs::Eight: return UWORD(((facing + 16) >> 5) & 7);
    case Dirs::Four: return UWORD(((facing + 32) >> 6) & 3);
    case Dirs::Two: return UWORD(((facing + 32) >> 6) & 1);
    }
    return 0;
}

constexpr UWORD kDestroyedFlags = 0x08; // flags bit 3, with flags2 bit 0
constexpr SWORD kBurningTime    = 100;
constexpr UBYTE kExplosion      = 13; // the effect state of a medium explosion
constexpr UBYTE kRunOverSpeed   = 32;
constexpr SWORD kRunOverBox     = 240;
constexpr SWORD kRunOverHeight  = 256;
constexpr SWORD kFireDamage     = 10;
constexpr SWORD kBlastDamage    = 300;

PersonRecord* occupant(UWORD handle) {
    PersonRecord* p = person_at(handle);
    return p != nullptr && p->type == THING_PERSON ? p : nullptr;
}

VehicleRecord* parent_of(const VehicleRecord* v) {
    VehicleRecord* p = vehicle_at(v->parent);
    return p != nullptr && p->type == THING_VEHICLE ? p : nullptr;
}

bool destroyed(const VehicleRecord* v) {
    return v->flags2 & kThingDead;
}

void mark_destroyed(VehicleRecord* v) {
    v->flags |= kDestroyedFlags;
    v->flags2 |= kThingDead;
}

// Calls f on every occupant; each next link is read before f runs, as f may
// take the occupant out of the chain.
template <typename F> void each_occupant(VehicleRecord* v, F&& f) {
    UWORD handle = v->first_occupant;
    for (int n = 0; n < kListWalkLimit; ++n) {
        PersonRecord* p = occupant(handle);
        if (p == nullptr) return;
        handle = p->next_occupant;
        f(p);
    }
}

void agitate(PersonRecord* p, UBYTE state, UWORD threat) {
    person_leave_vehicle(p);
    p->state  = state;
    p->order  = state;
    p->threat = threat;
    for (LevelChannel* c : {&p->heart, &p->brain, &p->eyes}) {
        c->override = 255;
        c->level    = 255;
    }
}

} // namespace

UWORD vehicle_anim_for(const VehicleRecord* v) {
    StateRow row;
    if (!row_of(v->state, row)) return 0;
    const VehicleType& t = *row.type;
    UWORD shift          = 0;
    if (t.first_live == kPosedFirstLive) {
        if (v->pose >= kPoseCount) return 0; // an unknown pose keeps its picture
        shift = UWORD(v->pose * kPoseStride);
    }
    switch (row.phase) {
    case Phase::Live: return UWORD(t.live + shift + direction_index(v->facing, t.live_dirs));
    case Phase::Burning: return UWORD(t.burning + shift + direction_index(v->facing, t.wreck_dirs));
    case Phase::Burnt: return UWORD(t.burnt + shift + direction_index(v->facing, t.wreck_dirs));
    }
    return 0;
}

void vehicle_hits(VehicleRecord* v) {
    if (destroyed(v) || v->hits == 0) return;
    // A driver's own shots do it no harm; an empty vehicle has no such
    // exemption (an ownerless blast must not spare parked cars).
    const bool own = occupant(v->first_occupant) != nullptr && v->first_occupant == v->attacker;
    if (!own) {
        if (v->hits & kHitFire) {
            v->health = SWORD(v->health - kFireDamage);
            passengers_react(v);
        } else if (v->hits & (kHitBeam | kHitBlast)) {
            v->health = SWORD(v->health - kBlastDamage);
            passengers_react(v);
        } else if (v->hits & kHitBullet) {
            passengers_react(v); // the shot's damage was taken by the hit test
        }
    }
    v->hits &= kHitStopSignal;
}

void passengers_react(VehicleRecord* v) {
    if (v->state == 5 || v->state == 6) return;
    const UWORD threat = v->attacker;
    each_occupant(v, [&](PersonRecord* p) {
        if (p->leader != 0) return;
        if (p->class_ & kClassCivilian)
            agitate(p, PERSON_RUNNING_AWAY, threat);
        else if (p->class_ & (kClassPolice | kClassGuard))
            agitate(p, PERSON_ATTACK, threat);
    });
}

void eject_burning_occupants(VehicleRecord* v) {
    const UWORD attacker = v->attacker;
    each_occupant(v, [&](PersonRecord* p) {
        person_leave_vehicle(p);
        p->attacker = attacker;
        p->state    = PERSON_CATCH_FIRE;
        p->flags16 |= kPersonBusy;
    });
}

void drive_live_vehicle(VehicleRecord* v, UBYTE burning) {
    if (v->health < 0) {
        v->health = kBurningTime;
        v->state  = burning;
        mark_destroyed(v);
        if (EffectRecord* e = alloc_effect(SWORD(v->x + 1), SWORD(v->y + 1), v->z))
            e->state = kExplosion;
        return;
    }
    // Nobody aboard, nobody runs anyone over.
    const PersonRecord* d = occupant(v->first_occupant);
    if (d != nullptr && ((d->class_ & kClassAgent) || burning == 7 || burning == 11) &&
        d->speed >= kRunOverSpeed)
        hit_things_in_box(reinterpret_cast<Thing*>(v), move_x, move_y, move_z, kRunOverBox,
                          kRunOverBox, kRunOverHeight, kHitRunOver);
    v->facing = UBYTE((v->facing + 32) & 0xC0); // the body shows one of four directions
    step_animation(reinterpret_cast<Thing*>(v));
    vehicle_hits(v);
}

void burn_vehicle(VehicleRecord* v) {
    v->health = SWORD(v->health - 1);
    if (v->health < 0) v->state = UBYTE(v->state + 1);
    mark_destroyed(v);
    step_animation(reinterpret_cast<Thing*>(v));
    eject_burning_occupants(v);
}

void update_vehicles() {
    const int end = vehicles_end ? int(vehicles_end - mission_state.vehicles) : 0;
    for (int i = 0; i < end; ++i) {
        VehicleRecord* v = &mission_state.vehicles[i];
        if (v->type == THING_FREE) continue;
        if (const VehicleRecord* parent = parent_of(v)) {
            // Updated before its parent, it follows the parent's last position.
            move_x = SWORD(parent->x + v->offset_x);
            move_y = SWORD(parent->y + v->offset_y);
            move_z = SWORD(parent->z + v->offset_z);
            move_thing(reinterpret_cast<Thing*>(v), move_x, move_y, move_z);
        } else {
            move_x = v->x;
            move_y = v->y;
            move_z = v->z;
        }
        StateRow row;
        if (!row_of(v->state, row)) continue; // no behaviour
        switch (row.phase) {
        case Phase::Live: drive_live_vehicle(v, UBYTE(row.type->first_live + 2)); break;
        case Phase::Burning: burn_vehicle(v); break;
        case Phase::Burnt:
            if (row.type->burnt_animated) step_animation(reinterpret_cast<Thing*>(v));
            break;
        }
        choose_thing_anim(reinterpret_cast<Thing*>(v), vehicle_anim_for(v));
    }
}
