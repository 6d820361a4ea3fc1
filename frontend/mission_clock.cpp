// The time of day's units (see mission_clock.h).
#include "frontend/mission_clock.h"

#include "frontend/campaign.h"

#include <cstdint>

UBYTE clock_in_mission_units = 0;

namespace {
SLONG clock_remainder = 0; // screen ticks the division left over
}

void clock_to_mission_units() {
    if (clock_in_mission_units) return;
    SLONG& time     = players[local_player].time_of_day;
    // The remainder must be taken before the division changes time: 4031 becomes 1007 with 3 left
    // over, and the way back gives 1007 * 4 + 3 = 4031.
    clock_remainder = time % kMissionUnits;
    time /= kMissionUnits;
    clock_in_mission_units = 1;
}

void clock_to_screen_units() {
    if (!clock_in_mission_units) return;
    SLONG& time            = players[local_player].time_of_day;
    // Widened to 64 bits because the product can pass the 32-bit range, to which the next line
    // clamps it.
    const int64_t t        = int64_t(time) * kMissionUnits + clock_remainder;
    time                   = t > INT32_MAX ? INT32_MAX : t < INT32_MIN ? INT32_MIN : SLONG(t);
    clock_remainder        = 0;
    clock_in_mission_units = 0;
}

void clear_mission_units() {
    clock_in_mission_units = 0;
    clock_remainder        = 0;
}
