// Placeholders for traffic until it is written: a driven vehicle stands
// still (the move position is left where the driver is) and no road sees a
// vehicle coming. Weak, so that the real routines replace them wherever they
// are defined.
#include "mission/traffic.h"

#define KALV_PLACEHOLDER __attribute__((weak))

KALV_PLACEHOLDER void drive_vehicle(PersonRecord*, VehicleRecord*) {}
KALV_PLACEHOLDER UBYTE vehicle_approaching(SWORD, SWORD, SWORD) {
    return 0;
}
