// Placeholder for positional sound until it is written: silence. Weak, so
// that the real routine replaces it wherever it is defined.
#include "mission/positional_sound.h"

#define KALV_PLACEHOLDER __attribute__((weak))

KALV_PLACEHOLDER void play_thing_sound(UBYTE, const Thing*) {}
