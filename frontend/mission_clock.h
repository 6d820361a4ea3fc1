// The time of day between the screens and a mission: the campaign clock
// counts 4032 ticks a day on the screens and 1008 in a mission, so the local
// player's time of day is divided by 4 when a mission starts and multiplied
// back afterwards. One flag (not saved) says which units the time is in, so
// that every way back to the screens converts exactly once, whether or not it
// passes the debriefing, and the division's remainder is not lost.
#pragma once

#include "kalv/types.h"

constexpr SLONG kMissionUnits = 4; // screen ticks per mission tick

// 1 while the local player's time of day is in mission units.
extern UBYTE clock_in_mission_units;

// Screen units to mission units (team selection's ACCEPT); nothing when the
// time is in mission units already.
void clock_to_mission_units();
// Back to screen units, once; nothing when the time is in screen units.
void clock_to_screen_units();
// A new or loaded campaign's time is in screen units.
void clear_mission_units();
