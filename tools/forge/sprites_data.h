// The sprite files the forge writes, as bytes, for the forge step and tests.
#pragma once

#include "tools/forge/pictures.h"

// Mission sprites (planar): people, vehicles, items, effects.
SpriteFile forge_mission_sprites();
constexpr int kForgedMissionSprites = 256;
// Front-end sprites (row-coded, 320 x 200 sizes): pictures 0..83 (63 is the
// pointer, hot spot at its top-left pixel), eight fonts of 137 glyphs for
// the characters 32..168 from sprite 84, then the agent's figure.
// Edition B's install holds its own shop icons of the pistol and the access
// card.
SpriteFile forge_front_sprites(Install edition = Install::A);
Picture forge_front_picture(int n, Install edition = Install::A); // picture n (0..83) as drawn
constexpr int kFrontFontFirst = 84, kFrontFontGlyphs = 137, kFrontFonts = 8;
// The glyph of character c (32..168) in font 0..7, as drawn.
Picture forge_front_glyph(int font, int c);
constexpr int kFrontPointer = 63;
// Behind the fonts, the agent's figure on team selection (figure_art.h): 48
// pictures by body type, part and level.
constexpr int kFrontFigureFirst    = kFrontFontFirst + kFrontFonts * kFrontFontGlyphs;
constexpr int kFrontFigurePictures = 2 * 6 * 4;
// The intro's caption font "data/mfnt-0" (characters 32..168, one row-coded
// sprite each in 320 x 200 pixels): one ink colour and nothing else opaque,
// cells of kCaptionCell columns with the gap, at most 9 rows.
SpriteFile forge_caption_font();
constexpr int kCaptionCell = 6;
constexpr int kCaptionInk  = 255; // white in every palette of the intro
