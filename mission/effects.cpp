// Placeholder for the air strike until the effects are written: no aircraft
// comes, but the countdown it would give is returned. Weak, so that the real
// routine replaces it wherever it is defined.
#include "mission/effects.h"

#include "kalv/placeholder.h"

KALV_PLACEHOLDER UWORD air_strike(SWORD, SWORD) {
    return 168;
}
