// The display file sets and palettes that the forge writes, as bytes, so that
// tests can use the same pictures the game shows.
#pragma once

#include "tools/forge/forge.h"
#include "tools/forge/pictures.h"

// Standard colours of the mission palettes (indexes 0..15).
enum MissionColour : int {
    kBlack,
    kDarkBlue,
    kDarkGreen,
    kDarkCyan,
    kDarkRed,
    kPurple,
    kBrown,
    kLightGrey,
    kDarkGrey,
    kBlue,
    kGreen,
    kCyan,
    kRed,
    kMagenta,
    kYellow,
    kWhite
};

Bytes forge_mission_palette(int number); // "data/hpal%02d.dat", 1..5
Bytes forge_menu_palette();              // "data/mselect.pal"
// The pointer shapes: a table of 8 entries (32 x 33 as stored) and their data,
// each a 20-byte head and 32 rows of planar groups with the hot spot at (16, 16).
Bytes forge_pointer_table();
Bytes forge_pointer_data();
Picture forge_pointer_picture(int n); // shape n as drawn (32 x 32)
// The fixed 8 x 12 font: variants of 10,240 bytes (white, yellow, red and green
// text on black).
Bytes forge_fixed_font();
constexpr int kFixedFontVariants = 4;
