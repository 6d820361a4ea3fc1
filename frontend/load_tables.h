// The load tables of the game program's display set and of the front end:
// what each phase loads, and into which variable.
#pragma once

#include "kalv/load_files.h"
#include "kalv/types.h"

// The display set: loaded at start-up for the screen mode, freed at exit.
extern LoadFiles hires_display_files[];
extern LoadFiles lowres_display_files[];
// The entries of both display sets.
enum DisplayFileEntry { kDisplayWork, kDisplayPalette, kDisplayPointers, kDisplayPointerData };

// The front end: its sprites, fonts, logos, a map-sized scratch block and the
// menu palette; its sample bank only while digital sound is available.
extern LoadFiles front_end_files[];
// The sprite and font entries of front_end_files.
enum FrontEndFileEntry {
    kFrontSpritesData,
    kFrontSpritesTable,
    kFrontFontData,
    kFrontFontTable,
};
extern LoadFiles front_end_sample_files[];
// The world-map screen: region masks and the small logos.
extern LoadFiles world_map_files[];

// Variables of the front-end tables.
extern UBYTE* front_sprite_data;
extern UBYTE* front_sprites;
extern UBYTE* front_sprites_end;
extern UBYTE* front_font_data;
extern UBYTE* front_font;
extern UBYTE* front_font_end;
extern UBYTE* logo_data;
extern UBYTE* menu_palette;
extern UBYTE* region_masks;
extern UBYTE* mini_logos;

constexpr ULONG kFrontEndMapBytes = 85152;

// The loaded length of the block a table entry put into `variable` (0 when
// the table has no such entry or it is not loaded).
ULONG loaded_length(const LoadFiles* table, UBYTE* const* variable);
