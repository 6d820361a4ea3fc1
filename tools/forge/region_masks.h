// The world map's forged region masks, for the forge and its tests.
#pragma once

#include "tools/forge/forge.h"

// "data/mmapblk.dat" as written: 50 masks of 64 x 44 bytes.
Bytes forge_region_masks();
