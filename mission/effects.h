// Effects: shots, beams, flames, explosions, fires, debris and the aircraft
// and bombs of an air strike. An effect's state is at once its kind and its
// phase; most kinds step on to the next state as they go.
#pragma once

#include "kalv/types.h"

// Frames until an explosion may be heard again.
extern UWORD explosion_sound_delay;

// The per-frame pass over all effect slots; runs after the items.
void update_effects();
// Calls an air strike on the point; the result is the countdown to show.
UWORD air_strike(SWORD x, SWORD y);
