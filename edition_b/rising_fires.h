// Edition B's explosions throw up rising fires: small flames that climb out
// of the blast for a few frames, each in an effect slot of its own.
#pragma once

#include "kalv/types.h"

struct EffectRecord;

// Only the first half of the effect slots takes rising fires, so that the
// shots and blasts that need a slot still find one among the rest.
constexpr int kRisingFireSlots = 128;

// A rising fire (state 41) at the point for the owner, in the first free slot
// of the first 128; nothing when they are all in use.
EffectRecord* spawn_puff(SWORD x, SWORD y, SWORD z, UWORD owner);
// One rising fire out of the explosion, scattered up to 128 about it and a
// half level above.
void throw_rising_fire(EffectRecord* explosion);
