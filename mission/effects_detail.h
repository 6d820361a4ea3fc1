// What the effect states share between the effect update and the air strike.
#pragma once

#include "mission/effect.h"

// Effect states that other states start.
enum : UBYTE {
    EFFECT_FIRE_START       = 7,
    EFFECT_LARGE_EXPLOSION  = 10,
    EFFECT_MEDIUM_EXPLOSION = 13,
    EFFECT_SMALL_EXPLOSION  = 16,
    EFFECT_BULLET           = 29,
    EFFECT_TRAIL_PUFF       = 47,
    EFFECT_AIRCRAFT         = 60,
    EFFECT_BOMB             = 69,
    EFFECT_STATES           = 72,
};

// A new effect in `state` at distance d from (x, y) toward `angle`, with the
// given owner; null when every slot is in use.
EffectRecord* spawn_effect_at(SWORD x, SWORD y, SWORD z, UBYTE angle, SWORD d, UBYTE state,
                              UWORD owner);
// The next effect state; a state that ends frees the effect.
void free_effect(EffectRecord* e);
// Moves an effect to the scratch move position.
void place_effect(EffectRecord* e);

// The aircraft and bombs of an air strike (states 60..65 and 69..71).
void aircraft_start(EffectRecord* e);
void aircraft_wait(EffectRecord* e);
void aircraft_approach(EffectRecord* e);
void aircraft_attack(EffectRecord* e);
void aircraft_leave(EffectRecord* e);
void aircraft_gone(EffectRecord* e);
void bomb_start(EffectRecord* e);
void bomb_falling(EffectRecord* e);
void bomb_impact(EffectRecord* e);
