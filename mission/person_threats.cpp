// Placeholders for the threat list, the reaction scan and firing until they
// are written: nobody reacts and nobody fires. Weak, so that the real
// routines replace them wherever they are defined.
#include "mission/person_threats.h"

#define KALV_PLACEHOLDER __attribute__((weak))

KALV_PLACEHOLDER void react_to_threats() {}
KALV_PLACEHOLDER void add_to_threat_list(PersonRecord*) {}
KALV_PLACEHOLDER void fire_at_point(PersonRecord*, SWORD, SWORD, SWORD) {}
