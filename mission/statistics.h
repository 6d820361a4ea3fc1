// The mission's statistics: cleared when a mission starts, counted by the
// simulation, read by the debriefing; and the mission's running state.
#pragma once

#include "kalv/types.h"

// Kills by the local squad, by the victim's class.
extern UBYTE civilians_killed;
extern UBYTE police_killed;
extern UBYTE guards_killed;
extern UBYTE criminals_killed;
extern UBYTE agents_killed;
// Counted after the mission, when the squad goes back into the roster.
extern UBYTE agents_recruited;
extern UBYTE people_persuaded;
// The local squad's shots and hits.
extern ULONG shots_fired;
extern ULONG shots_hit;
extern ULONG vehicles_destroyed_value;
extern ULONG mission_duration; // campaign-clock ticks in mission units

// bit 0 running, bit 1 won, bit 2 lost, bit 3 left with Esc, bit 4 game over.
extern UBYTE mission_flags;
constexpr UBYTE kMissionRunning   = 0x01;
constexpr UBYTE kMissionWon       = 0x02;
constexpr UBYTE kMissionLost      = 0x04;
constexpr UBYTE kMissionWithdrawn = 0x08;
constexpr UBYTE kMissionGameOver  = 0x10;
