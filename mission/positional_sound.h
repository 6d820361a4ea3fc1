// Sounds that come from a thing on the map.
#pragma once

#include "mission/thing.h"

void play_thing_sound(UBYTE sample, const Thing* thing);
