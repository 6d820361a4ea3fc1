// The campaign clock and its switches. The clock advances once a frame on the
// screens (4032 ticks a day) and in missions (1008): it reads the function
// keys, paces single-player frames, runs the research hour and, in single
// player, the day's region steps. The game speed and the scanner's pulse
// sound are set back at every mission start and keep their values on the
// screens.
#pragma once

#include "frontend/handover.h" // frame_pace and scanner_switch
#include "kalv/types.h"

constexpr ULONG kMaxFramePace   = 12;
constexpr ULONG kMinWaitingPace = 3; // a slower pace than 3 never waits
// The hour of day the clock saw last.
extern UBYTE campaign_hour;

// Clock ticks a day on the screens and in missions.
constexpr ULONG kScreenDayTicks  = 4032;
constexpr ULONG kMissionDayTicks = 1008;
constexpr ULONG kScreenHourTicks = kScreenDayTicks / 24;
constexpr UWORD kDaysInYear      = 365;

// The function keys of the clock, by scan code: F1 effects, F2 music, F3
// faster, F4 slower, F5 the scanner's pulse.
constexpr UBYTE kKeyF1 = 0x3B, kKeyF5 = 0x3F;

// Presses of the clock's function keys made while no clock ran (a screen
// without one, an animation) are not the clock's: a screen that opens drops
// them.
void forget_function_key_presses();

// The text of the date as print_date shows it, for the local player's clock
// in screen units.
void format_date(char* buffer, int size);
