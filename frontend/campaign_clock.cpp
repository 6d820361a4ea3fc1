// The campaign clock's switches (see campaign_clock.h).
#include "frontend/campaign_clock.h"

ULONG frame_pace     = kMissionFramePace;
UBYTE scanner_switch = 1;
