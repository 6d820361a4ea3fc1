// The scenery objects' update: one row per object state with its behaviour
// and the picture it shows. A state without a row does nothing; an object
// that animates steps its animation each frame, and reaches the end of it
// when the step returns the last-frame bit.
#include "mission/objects.h"

#include "mission/anim_choice.h"
#include "mission/map.h"
#include "mission/state.h"
#include "mission/traffic.h"

namespace {

using O = ObjectRecord;

Thing* thing(O* o) {
    return reinterpret_cast<Thing*>(o);
}

bool animate(O* o) {
    return step_animation(thing(o)) & kAnimLastFrame;
}

UWORD d2(const O* o) {
    return UWORD(((o->facing + 32) >> 6) & 1);
}

void hide(O* o) {
    o->flags |= kThingHidden;
}
void show(O* o) {
    o->flags &= UBYTE(~kThingHidden);
}

constexpr SWORD kBurnTime     = 100;
constexpr SWORD kClosedHealth = 40;
constexpr SWORD kMendedHealth = 50;
constexpr SWORD kShownTime    = 30;
constexpr UWORD kAppearChance = 739;
constexpr UWORD kBreakingHits = kHitBeam | kHitBullet | kHitBlast;
constexpr UWORD kBurningHits  = kHitFire | kHitBeam | kHitBlast;
constexpr UBYTE kDoorOpenFlag = 0x02;
constexpr SWORD kDoorBox      = 256;
constexpr UBYTE kSignalBase   = 118;
constexpr UBYTE kPhaseMask    = 63;

// ---- Behaviours --------------------------------------------------------------

void nothing(O*) {}
void animates(O* o) {
    animate(o);
}

void intact_prop(O* o) { // 1, and the self-mending prop 26
    object_hits(o);
    if (o->health < 0) {
        o->health = kBurnTime;
        o->state  = UBYTE(o->state + 1);
    }
    animate(o);
}

void burning_prop(O* o) { // 2
    o->health = SWORD(o->health - 1);
    if (o->health < 0) o->state = 3;
    animate(o);
}

void signal_start(O* o) { // 4
    o->facing = 0;        // the phase counter
    o->health = 100;
    o->state  = 5;
}

// 5..8: each phase lets one side pass (a, b, c, d in turn) and stops the
// other three; `facing` counts the frames, 64 to a phase after the first.
void signal_phase(O* o) {
    const int free_side = o->state - 5;
    send_stop_signals(o, free_side != 0, free_side != 1, free_side != 2, free_side != 3);
    const UBYTE old = o->facing;
    o->facing       = UBYTE(old + 1);
    if ((old & kPhaseMask) == 0) o->state = o->state == 8 ? 5 : UBYTE(o->state + 1);
    settle_object(o);
}

bool someone_at_door(O* o) {
    return find_person_in_box(thing(o), 0xFFFF, o->x, o->y, o->z, kDoorBox, kDoorBox, kDoorBox) !=
           nullptr;
}

void door_closed(O* o) { // 12
    if (someone_at_door(o)) o->state = 13;
}
void door_opening(O* o) { // 13
    if (animate(o)) o->state = 14;
}
void door_open(O* o) { // 14
    o->flags &= UBYTE(~kDoorOpenFlag);
    if (!someone_at_door(o)) o->state = 15;
}
void door_closing(O* o) { // 15
    if (animate(o)) {
        o->state  = 12;
        o->health = kClosedHealth;
    }
}

void breakable(O* o) { // 18, 19
    if (o->hits & kBreakingHits) o->state = 20;
    animate(o);
}
void breaking(O* o) { // 20
    if (animate(o)) o->state = 21;
}

void fragile(O* o) { // 22
    if ((o->hits & kBurningHits) || o->health < 0) {
        o->health = kBurnTime;
        o->state  = 23;
    }
}
void fragile_burning(O* o) { // 23
    o->health = SWORD(o->health - 1);
    if (o->health < 0) o->state = 24;
    animate(o);
}

void mending(O* o) { // 27
    o->health = SWORD(o->health - 1);
    if (o->health < 0) {
        o->health = kMendedHealth;
        o->state  = 26;
    }
    animate(o);
}

// 32..37: a prop that now and then vanishes and comes back.
void waiting(O* o) { // 32
    if (random_number(kAppearChance) == 0) o->state = 33;
}
void vanishing(O* o) { // 33
    if (animate(o) && random_number(2) == 0) {
        o->state = 37;
        hide(o);
    }
}
void arriving(O* o) { // 34
    if (animate(o)) {
        o->state  = 35;
        o->health = kShownTime;
    }
}
void shown(O* o) { // 35
    const SWORD was = o->health;
    o->health       = SWORD(was - 1);
    if (was < 0) o->state = 36;
}
void leaving(O* o) { // 36
    if (animate(o)) {
        o->state = 37;
        hide(o);
    }
}
void away(O* o) { // 37
    if (random_number(kAppearChance) == 0) {
        o->state = 32;
        show(o);
    }
    if (random_number(kAppearChance) == 0) { // a second draw may win over the first
        o->state = 34;
        show(o);
    }
}

// 38..41: a gate opens for vehicles; its pictures come in pairs by the
// direction it stands in.
bool vehicle_at_gate(O* o) {
    return find_thing_in_cells(thing(o), THING_VEHICLE, SWORD(o->x - 512), SWORD(o->y - 512), 5,
                               5) != nullptr;
}
UWORD gate_anim(const O* o, UWORD along_y, UWORD along_x) {
    return o->facing == 0 || o->facing == 128 ? along_y : along_x;
}
void gate_closed(O* o) { // 38
    if (vehicle_at_gate(o)) {
        o->state = 39;
        choose_thing_anim(thing(o), gate_anim(o, 396, 393));
    } else {
        choose_thing_anim(thing(o), gate_anim(o, 395, 392));
    }
}
void gate_opening(O* o) { // 39
    choose_thing_anim(thing(o), gate_anim(o, 396, 393));
    if (animate(o)) {
        o->state = 40;
        hide(o);
    }
}
void gate_open(O* o) { // 40
    if (vehicle_at_gate(o)) return;
    o->state = 41;
    show(o);
    choose_thing_anim(thing(o), gate_anim(o, 397, 394));
}
void gate_closing(O* o) { // 41
    if (!animate(o)) return;
    o->state  = 38;
    o->health = kClosedHealth;
    choose_thing_anim(thing(o), gate_anim(o, 395, 392));
}

// ---- The table ----------------------------------------------------------------

enum class Pic : UBYTE {
    Keep,    // the current animation stays
    Fixed,   // base
    FixedD2, // base + d2
    PoseD2,  // pose + base + d2 (doors, and state 10 with base 0)
    Pose,    // pose
    ByPose,  // one of four by pose 0..3, row `base` of kByPose
};

struct Row {
    void (*behave)(O*);
    Pic pic;
    UWORD base;
};

// States 22..24 show one of four props by pose.
constexpr UWORD kByPose[3][4] = {{558, 227, 230, 233}, {559, 228, 231, 234}, {560, 229, 232, 235}};

// clang-format off
constexpr Row kRows[] = {
    {nothing,         Pic::Keep,    0},    //  0
    {intact_prop,     Pic::FixedD2, 618},  //  1 intact prop
    {burning_prop,    Pic::FixedD2, 620},  //  2 burning
    {nothing,         Pic::FixedD2, 622},  //  3 ruin
    {signal_start,    Pic::Keep,    0},    //  4 signal start
    {signal_phase,    Pic::Fixed,   1040}, //  5 side a passes
    {signal_phase,    Pic::Fixed,   1041}, //  6 side b passes
    {signal_phase,    Pic::Fixed,   1042}, //  7 side c passes
    {signal_phase,    Pic::Fixed,   1043}, //  8 side d passes
    {animates,        Pic::Fixed,   1044}, //  9
    {animates,        Pic::PoseD2,  0},    // 10
    {animates,        Pic::Keep,    0},    // 11
    {door_closed,     Pic::PoseD2,  0},    // 12 closed door
    {door_opening,    Pic::PoseD2,  2},    // 13 opening
    {door_open,       Pic::PoseD2,  4},    // 14 open
    {door_closing,    Pic::PoseD2,  6},    // 15 closing
    {animates,        Pic::Keep,    0},    // 16
    {nothing,         Pic::Keep,    0},    // 17
    {breakable,       Pic::FixedD2, 552},  // 18 breakable
    {breakable,       Pic::FixedD2, 550},  // 19 breakable
    {breaking,        Pic::FixedD2, 554},  // 20 breaking
    {nothing,         Pic::FixedD2, 556},  // 21 broken
    {fragile,         Pic::ByPose,  0},    // 22
    {fragile_burning, Pic::ByPose,  1},    // 23
    {nothing,         Pic::ByPose,  2},    // 24 remains
    {nothing,         Pic::Fixed,   561},  // 25 still
    {intact_prop,     Pic::Fixed,   562},  // 26 self-mending prop
    {mending,         Pic::Fixed,   563},  // 27 mending
    {nothing,         Pic::Keep,    0},    // 28
    {nothing,         Pic::Keep,    0},    // 29
    {nothing,         Pic::Keep,    0},    // 30
    {animates,        Pic::Pose,    0},    // 31
    {waiting,         Pic::FixedD2, 1959}, // 32 waiting
    {vanishing,       Pic::FixedD2, 1961}, // 33
    {arriving,        Pic::FixedD2, 1963}, // 34
    {shown,           Pic::FixedD2, 1965}, // 35
    {leaving,         Pic::FixedD2, 1967}, // 36
    {away,            Pic::FixedD2, 1959}, // 37 hidden
    {gate_closed,     Pic::Keep,    0},    // 38 closed gate
    {gate_opening,    Pic::Keep,    0},    // 39
    {gate_open,       Pic::Keep,    0},    // 40 open
    {gate_closing,    Pic::Keep,    0},    // 41 closing
};
// clang-format on
constexpr int kStateRows = int(sizeof kRows / sizeof kRows[0]);

// The stop boxes beside a signal, relative to it (each 256 high from
// z - 256): a on the lane that comes from +y, b from +x, c from -y, d from -x.
struct StopBox {
    SWORD dx, dy, w, d;
};
constexpr StopBox kStopBoxes[4] = {
    {256, 576, 128, 256}, {576, -256, 256, 128}, {-256, -576, 128, 256}, {-576, 256, 256, 128}};

// The block of level (z - depth) / 128 in the object's cell (none below the
// map's bottom level).
UBYTE block_below(const O* o, int depth) {
    const int level = (o->z - depth) / 128;
    return level < 0 ? 0 : block_at(o->x, o->y, SWORD(level * 128));
}

} // namespace

UWORD object_anim_for(const ObjectRecord* o) {
    if (o->state >= kStateRows) return 0;
    const Row& r = kRows[o->state];
    switch (r.pic) {
    case Pic::Keep: return 0;
    case Pic::Fixed: return r.base;
    case Pic::FixedD2: return UWORD(r.base + d2(o));
    case Pic::PoseD2: return UWORD(o->pose + r.base + d2(o));
    case Pic::Pose: return o->pose;
    case Pic::ByPose: return o->pose < 4 ? kByPose[r.base][o->pose] : 0;
    }
    return 0;
}

void object_hits(ObjectRecord* o) {
    struct Damage {
        UWORD bit;
        SWORD health;
    };
    static constexpr Damage kDamage[] = {
        {kHitFire, 5}, {kHitRunOver, 20}, {kHitBeam, 70}, {kHitBlast, 110}, {kHitBullet, 0}};
    for (const Damage& d : kDamage)
        if (o->hits & d.bit) {
            o->health = SWORD(o->health - d.health);
            o->hits &= UWORD(~d.bit);
        }
}

void send_stop_signals(ObjectRecord* o, bool a, bool b, bool c, bool d) {
    const bool sides[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        if (!sides[i]) continue;
        const StopBox& s = kStopBoxes[i];
        hit_things_in_box(thing(o), SWORD(o->x + s.dx), SWORD(o->y + s.dy), SWORD(o->z - 256), s.w,
                          s.d, 256, kHitStopSignal);
    }
}

void settle_object(ObjectRecord* o) {
    const bool over_base = block_below(o, 128) == kSignalBase || block_below(o, 256) == kSignalBase;
    const SWORD z        = SWORD(o->z + (over_base ? 16 : -8));
    const SWORD x = lane_align(o->x, 128), y = lane_align(o->y, 128);
    if (z < 0) {
        free_thing(thing(o));
        return;
    }
    move_thing(thing(o), x, y, z);
}

void update_objects() {
    const int end = objects_end ? int(objects_end - mission_state.objects) : 0;
    for (int i = 0; i < end; ++i) {
        ObjectRecord* o = &mission_state.objects[i];
        if (o->type == THING_FREE || o->state >= kStateRows) continue;
        kRows[o->state].behave(o);
        if (o->type != THING_FREE) choose_thing_anim(thing(o), object_anim_for(o));
    }
}
