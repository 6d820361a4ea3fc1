// Items in play and the shots they make.
#pragma once

#include "mission/effect.h"

// A new projectile effect, or null when every effect slot is in use.
EffectRecord* spawn_projectile(SWORD x, SWORD y, SWORD z, UBYTE angle, UBYTE pitch, UBYTE steps,
                               UWORD owner, UBYTE kind);
