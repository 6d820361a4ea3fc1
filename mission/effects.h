// Effects: shots, explosions, debris and air strikes.
#pragma once

#include "kalv/types.h"

// Calls an air strike on the point; the result is the countdown to show.
UWORD air_strike(SWORD x, SWORD y);
