// Traffic: lane driving, the six-cell look ahead, type-2 driving by cells and
// the pedestrians' look along a road. Every cell scan stays inside the 128 x 96
// map: cells outside it hold no things, so a car near the map's edge never
// reads another row's list or memory before the cell lists.
#include "mission/traffic.h"

#include "library/utils.h"
#include "mission/map.h"
#include "mission/person_driver.h"
#include "mission/state.h"

#include <cstdlib>
#include <initializer_list>

SWORD probe_x, probe_y, probe_z;
SWORD route_target_x, route_target_y, route_target_z;

namespace {

constexpr int kLookAheadCells    = 6;
constexpr int kBrakingCells      = 3;
constexpr UBYTE kTurnBrake       = 8;
constexpr UBYTE kFollowBrake     = 8;
constexpr UBYTE kPersonBrake     = 16;
constexpr UBYTE kStraightSpeedUp = 4;
constexpr SWORD kAlignStep       = 32;

// The lane kind whose traffic drives toward each quarter direction
// (0 +y, 64 +x, 128 -y, 192 -x).
constexpr UBYTE kLaneKindOf[4] = {KIND_LANE_PLUS_Y, KIND_LANE_PLUS_X, KIND_LANE_MINUS_Y,
                                  KIND_LANE_MINUS_X};

// The pedestrians' look along a lane: the cells in which a vehicle coming
// toward the point may stand, and the facing it drives with.
struct ApproachScan {
    UBYTE kind;
    UBYTE facing;
    SBYTE dx, dy; // one cell along the scan, upstream of the traffic
};
// Each scan starts one cell downstream of the point and looks six cells.
constexpr int kApproachFirst = -1, kApproachCells = 6;
constexpr ApproachScan kApproachScans[] = {
    {KIND_LANE_MINUS_X, 192, 1, 0}, // columns cx - 1 .. cx + 4
    {KIND_LANE_PLUS_X, 64, -1, 0},  // columns cx + 1 .. cx - 4
    {KIND_LANE_PLUS_Y, 0, 0, -1},   // rows cy + 1 .. cy - 4
    {KIND_LANE_MINUS_Y, 128, 0, 1}, // rows cy - 1 .. cy + 4
};

// The lane side: the in-cell offset across the direction of travel, on x
// for travel along y and on y for travel along x.
struct LaneSide {
    bool on_x;
    SWORD offset;
};
constexpr LaneSide kLaneSides[4] = {{true, 192}, {false, 64}, {true, 64}, {false, 192}};

bool quarter(UBYTE d) {
    return (d & 63) == 0;
}

// Level (z - 1) / 128, as a height inside that level for block_at.
SWORD level_below(SWORD z) {
    return SWORD(((z - 1) / 128) * 128);
}

UBYTE kind_at(SWORD x, SWORD y, SWORD level_z) {
    return tile_kind(block_at(x, y, level_z));
}

bool in_map(int column, int row) {
    return column >= 0 && column < kMapColumns && row >= 0 && row < kMapRows;
}

// Calls f on every thing of a map cell's list until it returns false; a cell
// outside the map has none.
template <typename F> void each_in_cell(int column, int row, F&& f) {
    if (!in_map(column, row)) return;
    UWORD handle = cell_head(column, row);
    for (int n = 0; n < kListWalkLimit && handle != 0; ++n) {
        Thing* t = thing_at(handle);
        if (t == nullptr || !f(t)) return;
        handle = t->next;
    }
}

PersonRecord* occupant(UWORD handle) {
    PersonRecord* p = person_at(handle);
    return p != nullptr && p->type == THING_PERSON ? p : nullptr;
}

bool moving_vehicle(const Thing* t, UBYTE facing, SWORD z) {
    if (t->type != THING_VEHICLE || t->facing != facing || (t->z & 0xFF00) != (z & 0xFF00))
        return false;
    const PersonRecord* driver = occupant(t->first_occupant);
    return driver != nullptr && driver->speed != 0;
}

bool scan_finds_vehicle(const ApproachScan& s, SWORD x, SWORD y, SWORD z) {
    const int cx = x >> 8, cy = y >> 8;
    bool found = false;
    for (int i = kApproachFirst; i < kApproachFirst + kApproachCells && !found; ++i)
        each_in_cell(cx + i * s.dx, cy + i * s.dy, [&](Thing* t) {
            found = moving_vehicle(t, s.facing, z);
            return !found;
        });
    return found;
}

// The neighbour of (x, y) one cell toward a quarter direction.
void neighbour(UBYTE d, SWORD& x, SWORD& y) {
    switch (d) {
    case 0: y = SWORD(y + 256); break;
    case 64: x = SWORD(x + 256); break;
    case 128: y = SWORD(y - 256); break;
    default: x = SWORD(x - 256); break;
    }
}

bool in_cell(SWORD x, SWORD y, SWORD cell_x, SWORD cell_y) {
    return (x >> 8) == (cell_x >> 8) && (y >> 8) == (cell_y >> 8);
}

bool is_agent(const PersonRecord* p) {
    return p->class_ & kClassAgent;
}

void drive_by_cells(PersonRecord* d, VehicleRecord* v) {
    const int mx = move_x >> 8, my = move_y >> 8;
    const int tx = d->target_x >> 8, ty = d->target_y >> 8;
    const int dx = std::abs(tx - mx), dy = std::abs(ty - my);
    if (dx > dy) {
        v->heading = tx > mx ? 64 : 192;
        move_y     = lane_align(move_y, 128);
    } else {
        v->heading = ty > my ? 0 : 128;
        move_x     = lane_align(move_x, 128);
    }
    const int m = dx > dy ? dx : dy;
    if (m == 0)
        d->speed = 0;
    else if (m <= 2)
        d->speed = UBYTE(d->speed < 24 ? 12 : d->speed - 12);
    else if (m == 3)
        d->speed = UBYTE(d->base_speed / 2);
    else
        d->speed = UBYTE(d->speed + 4 > d->base_speed ? d->base_speed : d->speed + 4);
    if (in_cell(move_x, move_y, d->target_x, d->target_y)) end_person_action(d);
    step_along_angle(d->speed, v->heading);
    move_thing(reinterpret_cast<Thing*>(v), move_x, move_y, v->z);
}

void drive_by_lanes(PersonRecord* d, VehicleRecord* v) {
    probe_x        = move_x;
    probe_y        = move_y;
    probe_z        = move_z;
    route_target_x = d->target_x;
    route_target_y = d->target_y;
    route_target_z = d->target_z;
    look_ahead(v, d, kLookAheadCells);
    if (quarter(v->facing)) {
        const LaneSide& side = kLaneSides[v->facing >> 6];
        if (side.on_x)
            move_x = lane_align(move_x, side.offset);
        else
            move_y = lane_align(move_y, side.offset);
    }
    if (!in_cell(move_x, move_y, d->board_x, d->board_y)) {
        // A new cell: the direction to leave it in is chosen once, here.
        probe_x    = move_x;
        probe_y    = move_y;
        probe_z    = move_z;
        v->facing  = next_lane_direction(v->facing);
        d->board_x = move_x;
        d->board_y = move_y;
    }
    if (!is_agent(d) && (v->hits & kHitStopSignal)) {
        d->speed = 0;
        v->hits &= UWORD(~kHitStopSignal);
    }
    if (in_cell(move_x, move_y, d->target_x, d->target_y) &&
        block_at(move_x, move_y, level_below(move_z)) != 0)
        end_person_action(d);
    if (d->speed > 0) {
        step_along_angle(d->speed, v->facing);
        move_thing(reinterpret_cast<Thing*>(v), move_x, move_y, v->z);
    }
}

} // namespace

UBYTE vehicle_approaching(SWORD x, SWORD y, SWORD z) {
    const UBYTE kind = kind_at(x, y, level_below(z));
    for (const ApproachScan& s : kApproachScans)
        if ((kind == s.kind || kind == KIND_CROSSING) && scan_finds_vehicle(s, x, y, z)) return 1;
    return 0;
}

UBYTE road_at(SWORD x, SWORD y, SWORD z) {
    const UBYTE kind = kind_at(x, y, z);
    return (kind >= KIND_LANE_MINUS_X && kind <= KIND_LANE_MINUS_Y) || kind == KIND_CROSSING;
}

UBYTE lane_ok(SWORD x, SWORD y, SWORD z, UBYTE d) {
    if (!quarter(d)) return 0;
    neighbour(d, x, y);
    return kind_at(x, y, level_below(z)) == kLaneKindOf[d >> 6];
}

UBYTE next_lane_direction(UBYTE c) {
    if (!quarter(c)) return c;
    const bool along_y = c == 0 || c == 128;
    // Toward the target's column (moving along y) or row (along x).
    const int from = along_y ? probe_x >> 8 : probe_y >> 8;
    const int to   = along_y ? route_target_x >> 8 : route_target_y >> 8;
    if (from != to) {
        const UBYTE e = along_y ? (to > from ? 64 : 192) : (to > from ? 0 : 128);
        if (lane_ok(probe_x, probe_y, probe_z, e)) return e;
    }
    for (UBYTE d : {c, UBYTE(c - 64), UBYTE(c + 64)})
        if (lane_ok(probe_x, probe_y, probe_z, d)) return d;
    return c;
}

Thing* thing_at_probe() {
    Thing* found = nullptr;
    each_in_cell(probe_x >> 8, probe_y >> 8, [&](Thing* t) {
        if ((t->type == THING_VEHICLE || t->type == THING_PERSON) &&
            (t->z & 0xFF00) == (probe_z & 0xFF00) && !(t->flags2 & kThingDead) &&
            !(t->flags & kThingHidden))
            found = t;
        return found == nullptr;
    });
    return found;
}

SWORD lane_align(SWORD v, SWORD offset) {
    SWORD part = SWORD(v & 255);
    if (part < offset)
        part = SWORD(part + kAlignStep > offset ? offset : part + kAlignStep);
    else if (part > offset)
        part = SWORD(part - kAlignStep < offset ? offset : part - kAlignStep);
    return SWORD((v & ~255) | part);
}

void slow_for_thing(PersonRecord* d, const Thing* thing, UBYTE a) {
    const PersonRecord* other = occupant(thing->first_occupant);
    d->speed                  = other == nullptr || other->speed < a ? 0 : UBYTE(other->speed - a);
}

void slow_down(PersonRecord* d, UBYTE a) {
    d->speed = d->speed < a ? 0 : UBYTE(d->speed - a);
}

void look_ahead(VehicleRecord* v, PersonRecord* d, int n) {
    UBYTE c         = v->facing;
    int first_turn  = -1;
    bool looking    = true;
    bool in_the_way = false;
    for (int k = 0; k < n; ++k) {
        c = next_lane_direction(c);
        if (c != v->facing && first_turn < 0) first_turn = k;
        probe_x = SWORD(probe_x + ((256 * SLONG(sintable[c])) >> 8));
        probe_y = SWORD(probe_y + ((256 * SLONG(costable[c])) >> 8));
        if (!looking || k >= kBrakingCells) continue;
        const Thing* t = thing_at_probe();
        if (t == nullptr) continue;
        looking = false;
        if (t->type == THING_VEHICLE) {
            if (k == 0)
                d->speed = 0;
            else
                slow_for_thing(d, t, kFollowBrake);
            in_the_way = true;
        } else if (!is_agent(d)) {
            // Agents do not brake for people.
            if (k == 0)
                d->speed = 0;
            else
                slow_down(d, kPersonBrake);
            in_the_way = true;
        }
    }
    if (in_the_way) return;
    if (first_turn >= 0) {
        slow_down(d, kTurnBrake);
        if (d->speed < d->base_speed / 2) d->speed = UBYTE(d->base_speed / 2);
        return;
    }
    d->speed = UBYTE(d->speed + kStraightSpeedUp > d->base_speed ? d->base_speed
                                                                 : d->speed + kStraightSpeedUp);
}

void drive_vehicle(PersonRecord* d, VehicleRecord* v) {
    if (v->state == 5 || v->state == 6)
        drive_by_cells(d, v);
    else
        drive_by_lanes(d, v);
}
