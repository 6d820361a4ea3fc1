// Sounds that come from a thing on the map: heard when the thing is on or
// near the screen, or anywhere when it belongs to the local player.
#pragma once

#include "mission/thing.h"

// The sample is requested at priority 127 when heard.
void play_thing_sound(UBYTE sample, const Thing* thing);
// The thing's screen position relative to the view, as the sound window
// reads it.
struct SoundPoint {
    SWORD x, y;
};
SoundPoint sound_screen_point(const Thing* thing);
