// The player's switches of the campaign clock that a mission reads: the game
// speed and the scanner's pulse sound. Both are set back at every mission
// start and keep their values on the screens.
#pragma once

#include "kalv/types.h"

// The least number of timer ticks a single-player frame takes, 0..12.
extern ULONG frame_pace;
constexpr ULONG kMissionFramePace = 7;
// The scanner's pulse sound: 1 on, 0 silent (F5).
extern UBYTE scanner_switch;
