// Objectives and the end of a mission. Once per frame the check decides
// whether the mission goes on: the pause key, withdrawal with Esc, the loss
// of the squad, the eight objectives and, once the mission is won or lost,
// the moment it really ends (acknowledged with Space or Esc, or by itself
// after a loss once the end music has stopped).
#pragma once

#include "kalv/types.h"

// The moment (game_ticks) the mission was won or lost.
extern ULONG end_tick;
// 1 from the win or loss until the end music has stopped.
extern SLONG end_music_pending;

// Without music a lost mission ends by itself this many ticks after the loss.
constexpr ULONG kLossEndTicks = 576;

void check_mission_status();
// The three marking routines do nothing once the mission is won or lost, so
// whichever result comes first stands.
void fail_mission();
void complete_mission();
void win_network_mission();
