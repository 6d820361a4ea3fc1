// Map picking: which block, and which of its six parts, the player sees at a
// pixel of the map view, by the tile cache's geometry and front-to-back probe
// order, testing the pixel's bit in each part's mask. Works in screen mode 2
// only.
#pragma once

#include "kalv/types.h"

// The block found: level x 12,288 + Y x 128 + X. Written only on a hit.
extern ULONG PickedBlock;
// The part (0..5) of that block that holds the pixel. Written only on a hit.
extern UWORD PickedPart;

// x, y: the world point at the top of level 0 that projects onto the pixel;
// bit (0..31) and row (0..15): the pixel's place within its screen cell.
void PickMapBlock(SWORD x, SWORD y, UWORD bit, UWORD row);
