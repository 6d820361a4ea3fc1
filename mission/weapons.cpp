// Placeholders for the weapon choice and the weapon in hand until they are
// written: no weapon is ever chosen, nothing is dropped. Weak, so that the
// real routines replace them wherever they are defined.
#include "mission/weapons.h"

#define KALV_PLACEHOLDER __attribute__((weak))

KALV_PLACEHOLDER UWORD choose_weapon_for_range(PersonRecord*, UWORD) {
    return 0;
}
KALV_PLACEHOLDER UWORD choose_preferred_weapon(PersonRecord*, UWORD, UBYTE) {
    return 0;
}
KALV_PLACEHOLDER UBYTE current_weapon_mode(const PersonRecord*) {
    return 0;
}
KALV_PLACEHOLDER UBYTE current_weapon_empty(const PersonRecord*) {
    return 0;
}
KALV_PLACEHOLDER void drop_weapon_in_hand(PersonRecord*) {}
