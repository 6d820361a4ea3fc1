// Situation music: once per frame the music track follows the mission's
// state: the end music after a win or a loss until it has played out, tense
// music while enemy agents are near the selected agent, calm music otherwise.
#pragma once

#include "kalv/types.h"

enum : UBYTE {
    TRACK_CALM  = 0,
    TRACK_TENSE = 1,
    TRACK_LOST  = 3,
    TRACK_WON   = 4,
};
// Enemy agents nearer than this to the selected agent make the music tense.
constexpr UWORD kTenseDistance = 4096;

void update_situation_music();
// The track the situation asks for while no end music plays: tense when a
// free, living squad agent of another player stands nearer than 4096 to the
// local player's selected agent, while that agent is a living squad member.
UBYTE situation_track();
