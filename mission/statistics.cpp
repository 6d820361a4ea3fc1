// The mission's statistics and running state (see statistics.h).
#include "mission/statistics.h"

// Holds the mission's shared counters and state bits as globals; a byte-wide tally wraps from 255
// to 0.
UBYTE civilians_killed         = 0;
UBYTE police_killed            = 0;
UBYTE guards_killed            = 0;
UBYTE criminals_killed         = 0;
UBYTE agents_killed            = 0;
UBYTE agents_recruited         = 0;
UBYTE people_persuaded         = 0;
ULONG shots_fired              = 0;
ULONG shots_hit                = 0;
ULONG vehicles_destroyed_value = 0;
ULONG mission_duration         = 0;
// While this is 0, update_situation_music passes over both end tracks and picks calm or tense.
UBYTE mission_flags            = 0;
