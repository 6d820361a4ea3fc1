// Placeholders for the end of a mission until the objectives are written:
// the mission goes on. Weak, so that the real routines replace them wherever
// they are defined.
#include "mission/objectives.h"

#define KALV_PLACEHOLDER __attribute__((weak))

KALV_PLACEHOLDER void fail_mission() {}
KALV_PLACEHOLDER void complete_mission() {}
