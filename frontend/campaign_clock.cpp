// The campaign clock's switches (see campaign_clock.h).
#include "frontend/campaign_clock.h"

#include "frontend/screens.h"
#include "frontend/standin_screen.h"

ULONG frame_pace     = kMissionFramePace;
UBYTE scanner_switch = 1;

// HOOK: the clock, the date and their keys come with the campaign; missions
// keep their own pacing meanwhile.
KALV_PLACEHOLDER UBYTE tick_campaign_clock(ULONG) {
    return 0;
}
KALV_PLACEHOLDER void print_date() {}
