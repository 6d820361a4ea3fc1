// The sprite files the forge writes, as bytes, for the forge step and tests.
#pragma once

#include "tools/forge/pictures.h"

// Mission sprites (planar): people, vehicles, items, effects.
SpriteFile forge_mission_sprites();
constexpr int kForgedMissionSprites = 256;
// Front-end sprites (row-coded, 320 x 200 sizes): pictures 0..83 (63 is the
// pointer, hot spot at its top-left pixel) and eight fonts of 137 glyphs for
// the characters 32..168 from sprite 84.
SpriteFile forge_front_sprites();
Picture forge_front_picture(int n); // picture n (0..83) as drawn
constexpr int kFrontFontFirst = 84, kFrontFontGlyphs = 137, kFrontFonts = 8;
constexpr int kFrontPointer = 63;
// The front end's font (characters 32..168, one row-coded sprite each).
SpriteFile forge_front_font();
