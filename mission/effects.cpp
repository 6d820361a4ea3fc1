// The effect update: every effect slot in order, once per frame, after the
// items. Each state is one row of the table at the end; a handler works on
// the scratch move position loaded from the effect and moves the effect
// there itself. Damage is done only through the hit tests, as pending hit
// bits that the things hit consume on their next frame.
#include "mission/effects.h"

#include "frontend/handover.h"
#include "library/sound.h"
#include "library/utils.h"
#include "mission/anim_choice.h"
#include "mission/edition.h"
#include "mission/effects_detail.h"
#include "mission/item_update.h"
#include "mission/map.h"
#include "mission/person_step.h"
#include "mission/state.h"
#include "mission/statistics.h"

UWORD explosion_sound_delay = 0;

namespace {

constexpr UBYTE kExplosionSample   = 9;
constexpr UBYTE kExplosionPriority = 127;
// Edition B has no quiet time after an explosion: every blast is heard.
constexpr UWORD kExplosionQuiet = kEditionB ? 0 : 8;
// Edition B's blasts reach half as high.
constexpr SWORD kBlastHeight = kEditionB ? 512 : 1024;
// Edition B's explosions burn out without the lingering blast, and their
// first frame already does the work of the frame after.
constexpr bool kBlastLingers = !kEditionB;
constexpr bool kBlastGoesOn  = kEditionB;
// Edition A's falling wrecks leave fires of health 12 that keep it; edition
// B draws every fire's health anew.
constexpr bool kFireKeeps12 = !kEditionB;
// Edition B has no still pictures, debris, missiles, air strikes or falling
// wrecks: a slot in a state above 52 stands still.
constexpr UBYTE kEffectStatesRun = kEditionB ? 53 : EFFECT_STATES;

constexpr UWORD kAnimFire      = 243;
constexpr UWORD kAnimPuff      = 244;
constexpr UWORD kAnimStill     = 378;
constexpr UWORD kAnimImpact    = 382;
constexpr UWORD kAnimFlame     = 383;
constexpr UWORD kAnimBeam      = 389;
constexpr UWORD kAnimExplosion = 390;
constexpr UWORD kAnimRising    = 391;

Thing* head(EffectRecord* e) {
    return reinterpret_cast<Thing*>(e);
}

void anim(EffectRecord* e, UWORD number) {
    choose_thing_anim(head(e), number);
}

bool animate(EffectRecord* e) {
    return step_animation(head(e)) != 0;
}

void hide(EffectRecord* e) {
    e->flags |= kThingHidden;
}
void show(EffectRecord* e) {
    e->flags &= UBYTE(~kThingHidden);
}

// One of the local player's four agents fired it.
bool by_local_team(const EffectRecord* e) {
    if (local_player < 0 || local_player >= kPlayerRecords) return false;
    const int n     = person_number(e->owner);
    const int first = players[local_player].first_person;
    return n >= first && n < first + 4;
}

void explosion_sound() {
    if (kExplosionQuiet != 0 && explosion_sound_delay != 0) return;
    RequestSound(kExplosionSample, kExplosionPriority);
    explosion_sound_delay = kExplosionQuiet;
}

void blast(EffectRecord* e, SWORD x, SWORD y) {
    hit_things_in_box(head(e), x, y, SWORD(e->z - 256), 256, 256, kBlastHeight, kHitBlast);
}

// n x n blast boxes from the corner (x0, y0), 256 apart.
void blast_grid(EffectRecord* e, int n, SWORD x0, SWORD y0) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            blast(e, SWORD(x0 + 256 * i), SWORD(y0 + 256 * j));
}

// What an explosion's later frames make of their pairs of draws: nothing in
// edition A, rising fires in edition B.
void throw_embers(EffectRecord* e, int pairs) {
    for (int i = 0; i < pairs; ++i)
        edition_hooks.explosion_ember(e);
}

// ---- States -------------------------------------------------------------------

void nothing(EffectRecord*) {}

void decoration(EffectRecord* e) {
    animate(e);
}

void fire_start(EffectRecord* e) {
    if (block_under(e->x, e->y, e->z) == 0) {
        free_effect(e); // a fire in the air goes out at once
        return;
    }
    anim(e, kAnimFire);
    for (UWORD n = random_number(7); n > 0; --n)
        animate(e);
    if (!kFireKeeps12 || e->health != 12) e->health = SWORD(40 + random_number(10));
    e->state = 8;
}

void fire_burning(EffectRecord* e) {
    if (--e->health < 0) e->state = 9;
    animate(e);
    hit_things_in_box(head(e), e->x, e->y, e->z, 256, 256, 512, kHitFire);
}

void ended(EffectRecord* e) {
    free_effect(e);
}

void lingering(EffectRecord* e, UBYTE next) {
    if (kBlastLingers) blast(e, e->x, e->y);
    if (animate(e)) e->state = next;
}

void large_after(EffectRecord* e) {
    throw_embers(e, 2);
    lingering(e, 12);
}

void large_explosion(EffectRecord* e) {
    explosion_sound();
    blast_grid(e, 4, SWORD(e->x - 384), SWORD(e->y - 384));
    e->state = 11;
    anim(e, kAnimExplosion);
    if (kBlastGoesOn) large_after(e);
}

void medium_after(EffectRecord* e) {
    anim(e, kAnimExplosion);
    throw_embers(e, 10);
    lingering(e, 15);
}

void medium_explosion(EffectRecord* e) {
    explosion_sound();
    blast_grid(e, 2, SWORD(e->x - 128), SWORD(e->y - 128));
    e->state = 14;
    if (kBlastGoesOn) medium_after(e);
}

void small_after(EffectRecord* e) {
    lingering(e, 18);
}

void small_explosion(EffectRecord* e) {
    explosion_sound();
    blast(e, e->x, e->y);
    anim(e, kAnimExplosion);
    e->state = 17;
    if (kBlastGoesOn) small_after(e);
}

void bullet_fired(EffectRecord* e) {
    e->state = 30;
    hide(e);
    if (by_local_team(e)) ++shots_fired;
    anim(e, kAnimImpact);
}

// The whole flight of a bullet in one frame.
void bullet_flight(EffectRecord* e) {
    for (SWORD n = 0; n < e->health; ++n) {
        const SWORD bx = move_x, by = move_y, bz = move_z;
        step_along_angles(128, e->facing, e->pitch);
        if (map_box_solid(move_x, move_y, move_z)) {
            move_x = bx, move_y = by, move_z = bz;
            break;
        }
        if (shot_hit_test(head(e), move_x, move_y, SWORD(move_z - 128), 128, 128, 256,
                          kHitBullet)) {
            if (by_local_team(e)) ++shots_hit;
            break;
        }
    }
    move_y = SWORD(move_y + 32 - random_number(64));
    move_x = SWORD(move_x + 32 - random_number(64));
    place_effect(e);
    e->state = 31;
    show(e);
}

void impact(EffectRecord* e) {
    if (animate(e)) free_effect(e);
}

void flame_start(EffectRecord* e) {
    e->state = 33;
    anim(e, kAnimFlame);
}

void flame(EffectRecord* e) {
    for (int n = 0; n < 4; ++n) {
        step_along_angle(UWORD(random_number(11) + 38), e->facing);
        add_wind();
        hit_things_in_box(head(e), move_x, move_y, move_z, 64, 64, 64, kHitFire);
        if (map_box_solid(move_x, move_y, move_z) || e->health <= 0) {
            e->state = 34;
            break;
        }
        --e->health;
        if (random_number(3) == 0) animate(e);
    }
    place_effect(e);
}

void beam_fired(EffectRecord* e) {
    e->state = 39;
    hide(e);
    if (by_local_team(e)) ++shots_fired;
}

// A beam passes through everything it hits, up to a wall.
void beam_flight(EffectRecord* e) {
    const bool local = by_local_team(e);
    for (SWORD n = 0; n < e->health; ++n) {
        const SWORD bx = move_x, by = move_y, bz = move_z;
        step_along_angles(128, e->facing, e->pitch);
        if (map_box_solid(move_x, move_y, move_z)) {
            move_x = bx, move_y = by, move_z = bz;
            break;
        }
        if (hit_things_in_box(head(e), move_x, move_y, move_z, 128, 128, 128, kHitBeam) && local)
            ++shots_hit;
    }
    place_effect(e);
    anim(e, kAnimBeam);
    e->state = 40;
    show(e);
}

void rising_start(EffectRecord* e) {
    e->health = 0;
    e->state  = 42;
    anim(e, kAnimRising);
}

void rising_fire(EffectRecord* e) {
    add_wind();
    hit_things_in_box(head(e), e->x, e->y, e->z, 64, 64, 64, kHitFire);
    move_z = SWORD(move_z + 48);
    if (++e->health == 2) {
        e->health = 0;
        if (animate(e)) {
            free_effect(e);
            return;
        }
    }
    place_effect(e);
}

void gauss_fired(EffectRecord* e) {
    e->state = 45;
    hide(e);
}

// Gauss shots and missiles: a few long steps a frame, a trail puff behind
// each, until anything at all is met.
void heavy_flight(EffectRecord* e, int steps, UBYTE next) {
    for (int n = 0; n < steps && e->health >= 0; ++n) {
        step_along_angles(UWORD(120 + random_number(23)), e->facing, e->pitch);
        if (map_box_solid(move_x, move_y, move_z) ||
            shot_hit_test(head(e), move_x, move_y, move_z, 128, 128, 128, 0)) {
            e->health = -1;
            break;
        }
        spawn_effect_at(move_x, move_y, move_z, e->facing, 0, EFFECT_TRAIL_PUFF, e->owner);
        --e->health;
    }
    if (e->health < 0) e->state = next;
    place_effect(e);
}

void gauss_flight(EffectRecord* e) {
    heavy_flight(e, 6, 46);
}

void gauss_impact(EffectRecord* e) {
    place_effect(e);
    e->state = EFFECT_LARGE_EXPLOSION;
    show(e);
    for (int n = 0; n < 16; ++n) {
        const UBYTE ax = UBYTE(random_number(255));
        const SLONG dx = random_number(440);
        const UBYTE ay = UBYTE(random_number(255));
        const SLONG dy = random_number(440);
        const SWORD x  = SWORD(e->x + ((sintable[ax] * dx) >> 8));
        const SWORD y  = SWORD(e->y + ((costable[ay] * dy) >> 8));
        spawn_effect_at(x, y, e->z, 0, 0, EFFECT_FIRE_START, e->owner);
    }
}

void puff_start(EffectRecord* e) {
    anim(e, kAnimPuff);
    e->state = 48;
}

void puff(EffectRecord* e) {
    step_along_angle(UWORD(100 + random_number(30)), UBYTE(e->facing + 128));
    place_effect(e);
    if (animate(e)) {
        e->state = 49;
        hide(e);
    }
}

// The persuasion field grows with the eyes mod of its owner.
void persuasion(EffectRecord* e) {
    hide(e);
    const PersonRecord* owner = live_person(e->owner);
    const int l               = owner ? eyes_level(owner->mods) : 0;
    for (int dx = -128 * l; dx <= 128 * l; dx += 256)
        for (int dy = -128 * l; dy <= 128 * l; dy += 256)
            hit_things_in_box(head(e), SWORD(e->x + dx), SWORD(e->y + dy), e->z, 256, 256, 256,
                              kHitPersuasion);
    e->state = 51;
}

// The time bomb's ring: rings of explosions further and further out.
void ring_explosion(EffectRecord* e) {
    const SWORD x = e->x, y = e->y, z = e->z;
    const UWORD o = e->owner;
    for (int a = 0; a < 256; a += 64)
        spawn_effect_at(x, y, z, UBYTE(a), 1, EFFECT_MEDIUM_EXPLOSION, o);
    for (int a = 0; a < 256; a += 32)
        spawn_effect_at(x, y, z, UBYTE(a), SWORD(156 + 128 - random_number(64)),
                        EFFECT_SMALL_EXPLOSION, o);
    for (int a = 0; a < 256; a += 16)
        spawn_effect_at(x, y, z, UBYTE(a), SWORD(312 + 128 - random_number(64)),
                        EFFECT_SMALL_EXPLOSION, o);
    for (int round = 0; round < 4; ++round)
        for (int a = 0; a < 256; a += 32)
            if (random_number(7) == 0)
                spawn_effect_at(x, y, z, UBYTE(a), SWORD(468 + 128 - random_number(64)),
                                EFFECT_SMALL_EXPLOSION, o);
    free_effect(e);
}

void still_picture(EffectRecord* e) {
    anim(e, kAnimStill);
}

void debris_start(EffectRecord* e) {
    e->state = 55;
    anim(e, kAnimPuff);
    e->health = 20;
    e->pitch  = 48;
}

void debris(EffectRecord* e) {
    add_wind();
    e->facing = UBYTE(e->facing + random_number(3) - 1);
    step_along_angle(e->pitch, e->facing);
    if (e->pitch > 8) e->pitch = UBYTE(e->pitch - 4);
    if (!map_box_solid(move_x, move_y, move_z)) place_effect(e);
    if (animate(e) && --e->health == 0) {
        e->state = 56;
        hide(e);
    }
}

void missile_fired(EffectRecord* e) {
    e->state = 58;
    hide(e);
}

void missile_flight(EffectRecord* e) {
    heavy_flight(e, 2, 46);
}

void wreck_start(EffectRecord* e) {
    e->health = 30;
    hide(e);
    e->state = 67;
}

// A falling wreck sets a line of fires across its path as it goes down.
void falling_wreck(EffectRecord* e) {
    if (!map_box_solid(move_x, move_y, SWORD(move_z - 128))) move_z = SWORD(move_z - 128);
    step_along_angle(200, e->facing);
    --e->health;
    if (map_box_solid(move_x, move_y, move_z) || e->health < 0) e->state = 68;
    place_effect(e);
    const UBYTE across = UBYTE(e->facing - 64);
    for (int d = -360; d <= 360; d += 180) {
        const SWORD jy = SWORD(random_number(90) - 45);
        const SWORD jx = SWORD(random_number(90) - 45);
        const SWORD x  = SWORD(e->x + ((d * sintable[across]) >> 8) + jx);
        const SWORD y  = SWORD(e->y + ((d * costable[across]) >> 8) + jy);
        if (EffectRecord* f =
                spawn_effect_at(x, y, e->z, e->facing, 0, EFFECT_FIRE_START, e->owner))
            f->health = 12;
    }
}

struct EffectRow {
    void (*run)(EffectRecord*);
};

// One row per state; the rows that end free the effect.
constexpr EffectRow kEffectStates[EFFECT_STATES] = {
    {nothing},           // 0
    {decoration},        // 1 looping decoration
    {decoration},        // 2
    {decoration},        // 3
    {decoration},        // 4
    {decoration},        // 5
    {decoration},        // 6
    {fire_start},        // 7 fire, start
    {fire_burning},      // 8 fire, burning
    {ended},             // 9
    {large_explosion},   // 10
    {large_after},       // 11
    {ended},             // 12
    {medium_explosion},  // 13
    {medium_after},      // 14
    {ended},             // 15
    {small_explosion},   // 16
    {small_after},       // 17
    {ended},             // 18
    {nothing},           // 19
    {nothing},           // 20
    {nothing},           // 21
    {nothing},           // 22
    {nothing},           // 23
    {nothing},           // 24
    {nothing},           // 25
    {nothing},           // 26
    {nothing},           // 27
    {nothing},           // 28
    {bullet_fired},      // 29
    {bullet_flight},     // 30
    {impact},            // 31
    {flame_start},       // 32
    {flame},             // 33
    {impact},            // 34 flame, dying
    {nothing},           // 35
    {nothing},           // 36
    {nothing},           // 37
    {beam_fired},        // 38
    {beam_flight},       // 39
    {impact},            // 40
    {rising_start},      // 41
    {rising_fire},       // 42
    {ended},             // 43
    {gauss_fired},       // 44
    {gauss_flight},      // 45
    {gauss_impact},      // 46
    {puff_start},        // 47
    {puff},              // 48
    {ended},             // 49
    {persuasion},        // 50
    {ended},             // 51
    {ring_explosion},    // 52
    {still_picture},     // 53
    {debris_start},      // 54
    {debris},            // 55
    {ended},             // 56
    {missile_fired},     // 57
    {missile_flight},    // 58
    {ended},             // 59
    {aircraft_start},    // 60
    {aircraft_wait},     // 61
    {aircraft_approach}, // 62
    {aircraft_attack},   // 63
    {aircraft_leave},    // 64
    {aircraft_gone},     // 65
    {wreck_start},       // 66
    {falling_wreck},     // 67
    {ended},             // 68
    {bomb_start},        // 69
    {bomb_falling},      // 70
    {bomb_impact},       // 71
};

} // namespace

EffectRecord* spawn_effect_at(SWORD x, SWORD y, SWORD z, UBYTE angle, SWORD d, UBYTE state,
                              UWORD owner) {
    const SWORD ex = SWORD(x + ((d * sintable[angle]) >> 8));
    const SWORD ey = SWORD(y + ((d * costable[angle]) >> 8));
    return spawn_projectile(ex, ey, z, angle, 0, 0, owner, state);
}

void free_effect(EffectRecord* e) {
    free_thing(head(e));
}

void place_effect(EffectRecord* e) {
    move_thing(head(e), move_x, move_y, move_z);
}

void update_effects() {
    if (explosion_sound_delay > 0) --explosion_sound_delay;
    for (EffectRecord& e : mission_state.effects) {
        if (e.type != THING_EFFECT || e.state >= kEffectStatesRun) continue;
        move_x = e.x;
        move_y = e.y;
        move_z = e.z;
        kEffectStates[e.state].run(&e);
    }
}
