// Placeholder for the projectiles until the item update is written: nothing
// is fired. Weak, so that the real routine replaces it wherever it is
// defined.
#include "mission/item_update.h"

#include "kalv/placeholder.h"

KALV_PLACEHOLDER EffectRecord* spawn_projectile(SWORD, SWORD, SWORD, UBYTE, UBYTE, UBYTE, UWORD,
                                                UBYTE) {
    return nullptr;
}
