// The walking step and its height rule, and the per-frame terrain check.
// A step is tested against the ground: a rise of more than 32 units (half a
// stair) is refused, and so is a drop of more than 32 unless the person is
// reeling from a hit. Pedestrians see the roads as walls while they stand
// beside them; agents and anybody already on a road walk them freely.
#include "mission/person_step.h"

#include "library/utils.h"
#include "mission/map.h"
#include "mission/person_driver.h"
#include "mission/state.h"
#include "mission/traffic.h"

UWORD detour_done  = 0;
SWORD height_delta = 0;

namespace {

constexpr SWORD kStepLimit  = 32;
constexpr SWORD kProbeLimit = 64;
constexpr SWORD kCellSize   = 256;

// The heights of the surfaces people walk on: every block's top.
SWORD general_ground(SWORD x, SWORD y, SWORD z) {
    return find_surface_height(x, y, z);
}
// The heights that keep pedestrians on the pavement: a road block counts one
// level higher than the kerb beside it.
SWORD walkers_ground(SWORD x, SWORD y, SWORD z) {
    return find_ground_height(x, y, z);
}

bool walks_freely(const PersonRecord* p) {
    return (p->class_ & kClassAgent) || (p->person_flags & kPersonFreeMovement);
}

UBYTE kind_under(const PersonRecord* p) {
    return tile_kind(block_under(p->x, p->y, p->z));
}

// The general rule for the kinds on which the person stands where the
// walkers' rule would hold it (roads, and for steps also nothing at all).
bool general_rule_for_step(const PersonRecord* p) {
    if (walks_freely(p)) return true;
    const UBYTE k = kind_under(p);
    return k == 0 || road_kind(k) || k == 15;
}

bool general_rule_for_probe(const PersonRecord* p) {
    if (walks_freely(p)) return true;
    const UBYTE k = kind_under(p);
    return road_kind(k) || k == 15;
}

SWORD along_x(SWORD from, UWORD d, UBYTE dir) {
    return SWORD(from + ((SLONG(d) * sintable[dir]) >> 8));
}
SWORD along_y(SWORD from, UWORD d, UBYTE dir) {
    return SWORD(from + ((SLONG(d) * costable[dir]) >> 8));
}

} // namespace

UBYTE block_under(SWORD x, SWORD y, SWORD z) {
    const SLONG level = (SLONG(z) - 1) / 128; // toward zero, so z = 0 reads level 0
    return block_at(x, y, SWORD(level * 128));
}

UBYTE step_allowed(SWORD x, SWORD y, SWORD z, const PersonRecord* person) {
    const SWORD g =
        general_rule_for_step(person) ? general_ground(x, y, z) : walkers_ground(x, y, z);
    height_delta = SWORD(g - z);
    if (height_delta > kStepLimit) return 0;
    if (height_delta < -kStepLimit && !(person->flags16 & kPersonUnsteady)) return 0;
    return 1;
}

UBYTE probe_allowed(SWORD x, SWORD y, SWORD z, const PersonRecord* person) {
    const SWORD g =
        general_rule_for_probe(person) ? general_ground(x, y, z) : walkers_ground(x, y, z);
    height_delta = SWORD(g - z);
    return height_delta <= kProbeLimit && height_delta >= -kProbeLimit;
}

void walk_toward_target(PersonRecord* p) {
    p->speed      = person_speed(p, p->base_speed);
    const SWORD r = step_toward(p->speed, SWORD(p->target_x - move_x), SWORD(p->target_y - move_y));
    if (r >= 0)
        p->facing = UBYTE(r);
    else
        end_person_action(p);
}

UBYTE try_step(PersonRecord* p) {
    if (!step_allowed(move_x, move_y, move_z, p)) return 1;
    move_z = SWORD(move_z + height_delta);
    move_thing(reinterpret_cast<Thing*>(p), move_x, move_y, move_z);
    return 0;
}

UBYTE blocked_at_speed(PersonRecord* p, UBYTE dir) {
    p->speed = person_speed(p, p->base_speed);
    return !step_allowed(along_x(p->x, p->speed, dir), along_y(p->y, p->speed, dir), move_z, p);
}

UBYTE blocked_at_probe(PersonRecord* p, UBYTE dir) {
    p->speed = 128;
    return !probe_allowed(along_x(p->x, 128, dir), along_y(p->y, 128, dir), move_z, p);
}

// ---- Terrain ------------------------------------------------------------------------

namespace {

bool cell_free_of_road(SWORD x, SWORD y, SWORD z) {
    return !road_kind(tile_kind(block_under(x, y, z)));
}

} // namespace

UBYTE road_exit_direction(const PersonRecord* p) {
    const SWORD x = p->x, y = p->y, z = p->z;
    const bool west_free = cell_free_of_road(SWORD(x - kCellSize), y, z);
    const bool east_free = cell_free_of_road(SWORD(x + kCellSize), y, z);
    // Sideways first, toward the nearer kerb; then along y.
    if ((x & 255) < 128) {
        if (west_free) return 192;
        if (east_free) return 64;
    } else {
        if (east_free) return 64;
        if (west_free) return 192;
    }
    const bool minus_free = cell_free_of_road(x, SWORD(y - kCellSize), z);
    if ((y & 255) < 128) return minus_free ? 128 : 0;
    if (cell_free_of_road(x, SWORD(y + kCellSize), z)) return 0;
    return minus_free ? 128 : 0;
}

namespace {

// The states in which the ground is looked at: standing, walking, riding and
// the states of the fallen; not while reacting to a hit or a threat.
constexpr bool ground_checked(UBYTE s) {
    return s <= PERSON_RIDING || (s >= PERSON_KNOCKED_BACK && s <= PERSON_DEAD_FADING) ||
           s == PERSON_WANDER || s == PERSON_RUNNING_AWAY || s == PERSON_ATTACK ||
           s == PERSON_REMAINS;
}

} // namespace

void check_person_ground(PersonRecord* p) {
    if (!ground_checked(p->state)) return;
    const UBYTE kind = tile_kind(block_under(p->x, p->y, p->z));
    if (kind == 10) {
        if (p->flags16 & kPersonHidden) return;
        p->state  = PERSON_DROWNING;
        p->health = -1;
        p->flags16 |= kPersonDead | kPersonBusy;
        return;
    }
    if (!road_kind(kind) || p->vehicle != 0 || (p->flags16 & (kPersonDead | kPersonBusy)) ||
        p->state == PERSON_LEAVE_ROAD || !vehicle_approaching(p->x, p->y, p->z))
        return;
    const UBYTE dir = road_exit_direction(p);
    p->old_facing   = p->facing;
    p->facing       = dir;
    p->state        = PERSON_LEAVE_ROAD;
}

// ---- Detours ------------------------------------------------------------------------
//
// A walker that meets an obstacle follows its edge: it turns to one side and,
// each frame, tries first to turn back toward the obstacle, then straight on,
// then away, then back, until it is nearer the target than where the detour
// began and is no longer heading into the obstacle. The full search decides
// which side to take by walking two imaginary copies of the person around
// the obstacle, one each way, and keeping the one that gets nearer sooner.

namespace {

constexpr SWORD kProbeStep   = 128;
constexpr int kSearchPasses  = 32;
constexpr UBYTE kDetourTurns = 4;

// The quarter direction one quarter to the minus side of the nearest one.
UBYTE quarter_start(UBYTE facing) {
    return UBYTE(((facing + 32) & 0xC0) - 64);
}

UWORD distance_to_target(const PersonRecord* p) {
    return get_distance(SWORD(p->target_x - p->x), SWORD(p->target_y - p->y));
}

SWORD max_offset_to_target(const PersonRecord* p) {
    return max_abs(SWORD(p->target_x - p->x), SWORD(p->target_y - p->y));
}

bool in_target_cell(const PersonRecord* p, SWORD x, SWORD y) {
    return (p->target_x >> 8) == (x >> 8) && (p->target_y >> 8) == (y >> 8);
}

void take_side(PersonRecord* p, bool minus, UBYTE b) {
    p->state  = minus ? PERSON_DETOUR_MINUS : PERSON_DETOUR_PLUS;
    p->facing = UBYTE(minus ? b + 64 : b - 64);
}

// No quarter is blocked at walking speed: a sidestep half a quarter off.
void sidestep(PersonRecord* p, UBYTE start) {
    UBYTE c = UBYTE(start + 32);
    for (int i = 0; i < 4 && !blocked_at_speed(p, c); ++i)
        c = UBYTE(c + 64);
    c         = UBYTE(c + 32 * (2 * random_number(2) - 1));
    move_x    = p->x;
    move_y    = p->y;
    move_z    = p->z;
    p->facing = c;
    step_along_angle(p->speed, c);
    try_step(p);
}

struct DetourCopy {
    PersonRecord body;
    SBYTE side;
    SWORD best;
    int best_pass = 0;
};

} // namespace

void probe_turn(PersonRecord* copy, SBYTE side) {
    const UBYTE first = UBYTE(copy->facing + side);
    UBYTE f           = first;
    for (int i = 0; i < 4; ++i, f = UBYTE(f - side))
        if (probe_allowed(along_x(copy->x, copy->speed, f), along_y(copy->y, copy->speed, f),
                          copy->z, copy)) {
            copy->facing = f;
            return;
        }
    copy->facing = first;
}

void start_short_detour(PersonRecord* p, SWORD budget) {
    UBYTE n = quarter_start(p->facing);
    for (int i = 0; i < 4 && !blocked_at_speed(p, n); ++i)
        n = UBYTE(n + 64);
    p->detour_turns    = kDetourTurns;
    p->detour_distance = distance_to_target(p);
    p->detour_heading  = n;
    p->timer           = budget;
    // Which way round: direction 0 compares as a signed byte, the others as
    // plain values 0..255.
    const bool minus = n == 0 ? SBYTE(UBYTE(n - p->facing)) < 0 : int(n) - int(p->facing) < 0;
    p->state         = minus ? PERSON_DETOUR_MINUS : PERSON_DETOUR_PLUS;
    p->facing        = UBYTE(minus ? n + 64 : n - 64);
}

void detour_search(PersonRecord* p, SWORD budget) {
    const UWORD d0 = distance_to_target(p);
    // One full search a frame in the whole mission; a walker blocked after
    // that simply tries again next frame.
    if (detour_done) return;
    detour_done       = 1;
    const UBYTE start = quarter_start(p->facing);
    UBYTE a           = start;
    for (int i = 0; i < 4 && !blocked_at_probe(p, a); ++i)
        a = UBYTE(a + 64);
    UBYTE b      = start;
    bool blocked = false;
    for (int i = 0; i < 4 && !blocked; ++i) {
        blocked = blocked_at_speed(p, b);
        if (!blocked) b = UBYTE(b + 64);
    }
    if (!blocked) {
        sidestep(p, start);
        return;
    }
    p->detour_heading    = b;
    p->timer             = budget;
    p->detour_turns      = kDetourTurns;
    p->detour_distance   = d0;
    DetourCopy copies[2] = {{*p, -64, 0}, {*p, 64, 0}};
    for (DetourCopy& c : copies) {
        c.body.speed          = kProbeStep;
        c.body.facing         = UBYTE(a - c.side);
        c.body.detour_heading = c.body.facing;
        c.best                = max_offset_to_target(&c.body);
    }
    for (int k = 0; k < kSearchPasses; ++k)
        for (DetourCopy& c : copies) {
            PersonRecord& body = c.body;
            probe_turn(&body, c.side);
            if (in_target_cell(p, body.x, body.y)) {
                take_side(p, c.side < 0, b);
                return;
            }
            body.x        = along_x(body.x, kProbeStep, body.facing);
            body.y        = along_y(body.y, kProbeStep, body.facing);
            body.z        = SWORD(body.z + height_delta);
            const SWORD d = max_offset_to_target(&body);
            if (d < c.best) {
                c.best      = d;
                c.best_pass = k;
            }
        }
    const DetourCopy& m = copies[0];
    const DetourCopy& q = copies[1];
    bool minus;
    if (q.best_pass == 0)
        minus = true;
    else if (m.best_pass == 0)
        minus = false;
    else if (q.best_pass > m.best_pass)
        minus = !(q.best < m.best && (q.best_pass - m.best_pass) * 128 < m.best - q.best);
    else
        minus = q.best > m.best && (m.best_pass - q.best_pass) * 128 < q.best - m.best;
    take_side(p, minus, b);
}

UBYTE detour_step(PersonRecord* p, SBYTE side, bool* free_found) {
    const UBYTE first = UBYTE(p->facing + side);
    UBYTE f           = first;
    bool open         = false;
    for (int i = 0; i < 4 && !open; ++i) {
        open = step_allowed(along_x(p->x, p->speed, f), along_y(p->y, p->speed, f), move_z, p);
        if (!open) f = UBYTE(f - side);
    }
    if (!open) f = first;
    if (free_found != nullptr) *free_found = open;
    if (distance_to_target(p) < p->detour_distance && f != UBYTE(p->detour_heading - side) &&
        f != UBYTE(p->detour_heading - 128))
        return 0;
    const SWORD was = p->timer;
    p->timer        = SWORD(was - 1);
    if (was == 1 || p->detour_turns == 0) return 0;
    p->detour_turns = f == p->facing ? kDetourTurns : UBYTE(p->detour_turns - 1);
    p->facing       = f;
    return 1;
}
