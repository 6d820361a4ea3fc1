// Geometry on the 256-step circle shared by the simulation: distances,
// directions and the stepping of the scratch move position. Integer
// arithmetic only, with the exact shifts that every machine must repeat.
#include "mission/state.h"

#include "library/utils.h"

#include <cstdlib>

SWORD move_x = 0, move_y = 0, move_z = 0;

UWORD get_distance(SWORD dx, SWORD dy) {
    const ULONG sx = ULONG(SLONG(dx) * SLONG(dx));
    const ULONG sy = ULONG(SLONG(dy) * SLONG(dy));
    return UWORD(SquareRoot(sx + sy));
}

SWORD max_abs(SWORD a, SWORD b) {
    const SLONG ua = std::abs(SLONG(a));
    const SLONG ub = std::abs(SLONG(b));
    return SWORD(ua > ub ? ua : ub);
}

UBYTE get_direction(SWORD dx, SWORD dy) {
    return UBYTE(ArcTan(dx, dy));
}

namespace {

// (d x table[angle]) >> 8 with an arithmetic shift (rounds toward minus infinity).
SWORD scaled(UWORD d, SWORD table_value) {
    return SWORD((SLONG(d) * table_value) >> 8);
}

} // namespace

void step_along_angle(UWORD d, UBYTE angle) {
    move_x = SWORD(move_x + scaled(d, sintable[angle]));
    move_y = SWORD(move_y + scaled(d, costable[angle]));
}

void step_along_angles(UWORD d, UBYTE angle, UBYTE pitch) {
    step_along_angle(d, angle);
    move_z = SWORD(move_z + scaled(d, sintable[pitch]));
}

SWORD step_toward(UWORD d, SWORD dx, SWORD dy) {
    const ULONG reach  = ULONG(d) * d;
    const ULONG target = ULONG(SLONG(dx) * dx) + ULONG(SLONG(dy) * dy);
    if (reach > target) {
        move_x = SWORD(move_x + dx);
        move_y = SWORD(move_y + dy);
        return -1;
    }
    const UBYTE a = get_direction(dx, dy);
    step_along_angle(d, a);
    return a;
}
