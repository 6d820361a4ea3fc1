// The air strike: five aircraft in a V fly in from the centre side of the
// map, dive over the point, strafe and drop bombs, and leave. Its damage has
// no owner, so it is nobody's kill.
#include "library/sound.h"
#include "library/utils.h"
#include "mission/effects.h"
#include "mission/effects_detail.h"
#include "mission/item_update.h"
#include "mission/map.h"
#include "mission/positional_sound.h"
#include "mission/state.h"

#include <initializer_list>

namespace {

constexpr UWORD kAirStrikeCountdown = 168;
constexpr SWORD kMapMiddleX         = 16384;
constexpr SWORD kMapMiddleY         = 12288;
constexpr SWORD kApproach           = 40; // times the unit vector: 10,240 units
constexpr SWORD kFlightHeight       = 1792;
constexpr SWORD kShotHeight         = 1536;
constexpr SWORD kWingSpacing        = 700;
constexpr SWORD kGunSpacing         = 200;
constexpr SWORD kFlightStep         = 128;
constexpr UBYTE kLeadAircraft       = 0x40; // flags2
constexpr UBYTE kEngineSample       = 18;
constexpr UBYTE kGunSample          = 13;
constexpr UBYTE kShotSteps          = 24;

EffectRecord* aircraft(SWORD x, SWORD y, UBYTE a) {
    EffectRecord* e = spawn_projectile(x, y, kFlightHeight, a, 0, 0, 0, EFFECT_AIRCRAFT);
    return e;
}

SWORD along(SWORD d, const SWORD* table, UBYTE b) {
    return SWORD((d * table[b]) >> 8);
}

void fly(EffectRecord* e) {
    step_along_angle(kFlightStep, e->facing);
    place_effect(e);
}

} // namespace

UWORD air_strike(SWORD x, SWORD y) {
    const UWORD r = random_number(256);
    // The aircraft come from the centre side of the map.
    UBYTE a;
    if (x < kMapMiddleX)
        a = UBYTE((y < kMapMiddleY ? 128 : 192) + r % 65);
    else
        a = UBYTE((y < kMapMiddleY ? 64 : 0) + r % 65);
    const SWORD sx = SWORD(x - kApproach * sintable[a]);
    const SWORD sy = SWORD(y - kApproach * costable[a]);
    if (EffectRecord* lead = aircraft(sx, sy, a)) lead->flags2 |= kLeadAircraft;
    for (SWORD d = kWingSpacing; d <= 2 * kWingSpacing; d = SWORD(d + kWingSpacing))
        for (const UBYTE b : {UBYTE(a - 96), UBYTE(a + 96)})
            aircraft(SWORD(sx + along(d, sintable, b)), SWORD(sy + along(d, costable, b)), a);
    return kAirStrikeCountdown;
}

void aircraft_start(EffectRecord* e) {
    e->health = 128;
    e->flags |= kThingHidden;
    const SWORD vx = SWORD(7 * sintable[e->facing]);
    const SWORD vy = SWORD(7 * costable[e->facing]);
    e->facing      = UBYTE(ArcTan(vx, vy));
    e->pitch       = UBYTE(ArcTan(SWORD(-e->z), SWORD(get_distance(vx, vy))));
    e->state       = 61;
}

void aircraft_wait(EffectRecord* e) {
    if (--e->health < 0) {
        e->health = 64;
        e->state  = 62;
    }
}

void aircraft_approach(EffectRecord* e) {
    if (--e->health < 0) {
        e->health = 32;
        e->state  = 63;
        return;
    }
    fly(e);
    if (e->health == 24) RequestSound(kEngineSample, 127);
}

// The attack run: a bomb every eight frames and three guns every frame.
void aircraft_attack(EffectRecord* e) {
    if (--e->health < 0) {
        e->health = 64;
        e->state  = 64;
        return;
    }
    fly(e);
    if (e->health % 8 == 0) spawn_projectile(e->x, e->y, e->z, 0, 0, 0, e->owner, EFFECT_BOMB);
    for (const SWORD side : {SWORD(0), SWORD(-kGunSpacing), kGunSpacing}) {
        const UBYTE b = UBYTE(e->facing + 64);
        spawn_projectile(SWORD(e->x + along(side, sintable, b)),
                         SWORD(e->y + along(side, costable, b)), kShotHeight, e->facing, e->pitch,
                         kShotSteps, e->owner, EFFECT_BULLET);
    }
    play_thing_sound(kGunSample, reinterpret_cast<const Thing*>(e));
}

void aircraft_leave(EffectRecord* e) {
    if (--e->health < 0) {
        e->state = 65;
        return;
    }
    fly(e);
}

void aircraft_gone(EffectRecord* e) {
    free_effect(e);
    CancelSound();
}

void bomb_start(EffectRecord* e) {
    e->health = 64;
    e->flags |= kThingHidden;
    e->state = 70;
}

// A bomb falls a level a frame until something solid lies below; one that
// would fall under the ground (a slope, a hole) goes off there instead of
// falling through the bottom of the map.
void bomb_falling(EffectRecord* e) {
    const SWORD below = SWORD(e->z - 128);
    if (below < 0 || map_box_solid(e->x, e->y, below)) {
        e->health = 15;
        e->state  = 71;
        return;
    }
    move_z = below;
    place_effect(e);
}

void bomb_impact(EffectRecord* e) {
    const SWORD x = e->x, y = e->y, z = e->z;
    const UWORD o = e->owner;
    for (int a = 0; a < 256; a += 64)
        if (random_number(4) == 0)
            spawn_effect_at(x, y, z, UBYTE(a), 128, EFFECT_SMALL_EXPLOSION, o);
    for (int a = 0; a < 256; a += 32)
        if (random_number(8) == 0)
            spawn_effect_at(x, y, z, UBYTE(a), SWORD(156 + 128 - random_number(64)),
                            EFFECT_SMALL_EXPLOSION, o);
    for (int a = 0; a < 256; a += 16)
        if (random_number(16) == 0)
            spawn_effect_at(x, y, z, UBYTE(a), SWORD(312 + 128 - random_number(64)),
                            EFFECT_MEDIUM_EXPLOSION, o);
    for (int round = 0; round < 4; ++round)
        for (int a = 0; a < 256; a += 32)
            if (random_number(32) == 0)
                spawn_effect_at(x, y, z, UBYTE(a), SWORD(468 + 128 - random_number(64)),
                                EFFECT_LARGE_EXPLOSION, o);
    if (--e->health < 0) free_effect(e);
}
