// The game's random numbers. The seed lives in the mission-state block, so
// every machine of a network game that starts from the same file and runs the
// same commands draws the same numbers; the front end draws from it too.
#include "mission/state.h"

UWORD random_number(UWORD n) {
    UWORD& seed = mission_state.random_seed;
    seed        = UWORD(seed * 9377u + 9439u);
    // A range of 0 would divide by zero; it gives 0 (the seed still moves on).
    return n == 0 ? 0 : UWORD(seed % n);
}
