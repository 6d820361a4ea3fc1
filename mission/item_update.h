// Items in play: the per-frame pass that keeps carried items with their
// carriers, fires the weapon in a user's hand, runs charges and fuses, and
// plays the ground animation of items not in use; and the shots it makes.
#pragma once

#include "mission/effect.h"
#include "mission/item.h"

// The per-frame pass over all item slots; runs after the people.
void update_items();
// A new projectile effect, or null when every effect slot is in use.
EffectRecord* spawn_projectile(SWORD x, SWORD y, SWORD z, UBYTE angle, UBYTE pitch, UBYTE steps,
                               UWORD owner, UBYTE kind);
// Consumes an item's pending hits: run over, fire, beam, bullet or blast
// use it up (a time bomb goes off).
void apply_item_hits(ItemRecord* item);

// The animation that an item plays while not in use.
UWORD item_ground_anim(UBYTE kind);

// Effect kinds that weapons start (the effect's first state).
constexpr UBYTE kEffectBullet     = 29;
constexpr UBYTE kEffectFlame      = 32;
constexpr UBYTE kEffectBeam       = 38;
constexpr UBYTE kEffectGauss      = 44;
constexpr UBYTE kEffectPersuasion = 50;
constexpr UBYTE kEffectRing       = 52;
