// The display set and the front end's load tables. Each table ends with an
// all-zero entry.
#include "frontend/load_tables.h"

#include "frontend/widgets.h"
#include "library/font.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sound.h"
#include "mission/edition.h"
#include "mission/map.h"

UBYTE* front_sprite_data = nullptr;
UBYTE* front_sprites     = nullptr;
UBYTE* front_sprites_end = nullptr;
UBYTE* front_font_data   = nullptr;
UBYTE* front_font        = nullptr;
UBYTE* front_font_end    = nullptr;
UBYTE* logo_data         = nullptr;
UBYTE* menu_palette      = nullptr;
UBYTE* region_masks      = nullptr;
UBYTE* mini_logos        = nullptr;

namespace {

// What the program reads from each file, so that a cut or empty one is named
// as it is loaded rather than drawn from past its end. A palette is read whole;
// the mission sets pointer shapes 0..6 (up to the target in reach); the front
// end's screens draw up to the last glyph of the title font.
constexpr FileRule kPalette      = {kPaletteBytes};
constexpr FileRule kPointerTable = {7 * sizeof(Sprite)};
constexpr FileRule kFrontSprites = {(kFontTitle + kLastGlyph - kFirstGlyph + 1) * sizeof(Sprite)};

} // namespace

// The data files' end pointers for the pointer shapes and the fixed font let
// their users keep every read inside what was loaded.
LoadFiles hires_display_files[] = {
    {"*", &WScreen, nullptr, kWorkBlockSize, 0, 0},
    {"data/hpal01.dat", &palette, nullptr, 0, 0, 0, kPalette},
    {"data/hpointer.tab", &pointer_sprites, &pointer_sprites_end, 0, 0, 0, kPointerTable},
    {"data/hpointer.dat", &pointer_sprite_data, &pointer_sprite_data_end, 0, 0, 0},
    {"data/hreq.dat", &ReqFont, &ReqFont_end, 0, 0, 0},
    {},
};

LoadFiles lowres_display_files[] = {
    {"*", &WScreen, nullptr, kWorkBlockSize, 0, 0},
    {"data/lpal01.dat", &palette, nullptr, 0, 0, 0, kPalette},
    {"data/lpointer.tab", &pointer_sprites, &pointer_sprites_end, 0, 0, 0, kPointerTable},
    {"data/lpointer.dat", &pointer_sprite_data, &pointer_sprite_data_end, 0, 0, 0},
    {"data/lreq.dat", &ReqFont, &ReqFont_end, 0, 0, 0},
    {},
};

LoadFiles front_end_files[] = {
    {KALV_FRONT_SPRITES ".dat", &front_sprite_data, nullptr, 0, 0, 0},
    {KALV_FRONT_SPRITES ".tab", &front_sprites, &front_sprites_end, 0, 0, 0, kFrontSprites},
    {"data/mfnt-0.dat", &front_font_data, nullptr, 0, 0, 0},
    {"data/mfnt-0.tab", &front_font, &front_font_end, 0, 0, 0},
    {"data/mlogos.dat", &logo_data, nullptr, 0, 0, 0},
    {"data/col01.dat", &tile_kinds, nullptr, 0, 0, 0},
    {"*", &map_data, nullptr, kFrontEndMapBytes, 0, 0},
    {"data/mselect.pal", &menu_palette, nullptr, 0, 0, 0, kPalette},
    {},
};

LoadFiles front_end_sample_files[] = {
    {"data/sound-1.dat", &sample_data, nullptr, 0, kLoadDosMemory, 0},
    {"data/sound-1.tab", &sample_table, &sample_table_end, 0, 0, 0},
    {},
};

LoadFiles world_map_files[] = {
    {"data/mmapblk.dat", &region_masks, nullptr, 0, 0, 0},
    {"data/mminlogo.dat", &mini_logos, nullptr, 0, 0, 0},
    {},
};

ULONG loaded_length(const LoadFiles* table, UBYTE* const* variable) {
    for (const LoadFiles* e = table; e->Start != nullptr; ++e)
        if (e->Start == variable) return *variable != nullptr ? e->SLength : 0;
    return 0;
}
