// The files of a mission and the mission-to-file rules: which game file,
// which map and which palette a mission number names.
#include "mission/mission_files.h"

#include "frontend/handover.h"
#include "library/blocks.h"
#include "library/sound.h"
#include "library/sprite.h"
#include "mission/anim.h"
#include "mission/edition.h"
#include "mission/map.h"

UBYTE* mission_font            = nullptr;
UBYTE* mission_sprite_data     = nullptr;
UBYTE* mission_sprite_data_end = nullptr;
UBYTE* mission_sprites         = nullptr;
UBYTE* mission_sprites_end     = nullptr;

// What each file must be is in its row: the map and the block file are
// checked whole, the tile kinds must cover every block number, the starts file
// must reach the last animation number the program names (the squad markers)
// and the sprite table the last picture the view draws (the agents' pictures
// in each company colour: eight from sprite 1121 on for each colour). The
// frame and element files are checked against each other and the sprite table
// once all are loaded.
constexpr ULONG kAnimStartsLeast     = (kAnimSquadMarkers + 4) * sizeof(UWORD);
constexpr ULONG kMissionSpritesLeast = (1121 + 8 * kCompanyColours) * sizeof(Sprite);

// The end variables beyond the load table's own let the readers of the block,
// sprite and map files keep every read inside what was loaded.

LoadFiles mission_files[] = {
    {"data/hfnt01.dat", &mission_font, nullptr, 0, 0, 0},
    {"data/map01.dat", &map_data, nullptr, 0, 0, 0, {0, check_map_file}},
    {"data/col01.dat", &tile_kinds, nullptr, 0, 0, 0, {kTileKindCount}},
    {"data/hblk01.dat", &block_records, &block_records_end, 0, 0, 0, {0, check_block_file}},
    {KALV_MISSION_SPRITES ".dat", &mission_sprite_data, &mission_sprite_data_end, 0, 0, 0},
    {KALV_MISSION_SPRITES ".tab",
     &mission_sprites,
     &mission_sprites_end,
     0,
     0,
     0,
     {kMissionSpritesLeast}},
    {"data/hfra-0.ani", &anim_frames, &anim_frames_end, 0, 0, 0},
    {"data/hele-0.ani", &anim_elements, &anim_elements_end, 0, 0, 0},
    {"data/hsta-0.ani", &anim_starts, nullptr, 0, 0, 0, {kAnimStartsLeast}},
    {},
};

LoadFiles mission_sample_files[] = {
    {KALV_MISSION_SOUND ".dat", &sample_data, nullptr, 0, kLoadDosMemory, 0},
    {KALV_MISSION_SOUND ".tab", &sample_table, &sample_table_end, 0, 0, 0},
    {},
};

// The low-resolution mission loads nothing besides its game file.
LoadFiles lowres_mission_files[] = {
    {},
};

namespace {

// Entry n is (n mod 5) + 1, for missions 0..49.
constexpr UBYTE kMissionPalettes[50] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2,
                                        3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4,
                                        5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5};

} // namespace

bool mission_number_valid(UWORD mission) {
    return (mission >= 1 && mission <= 50) || (mission >= 90 && mission <= 99);
}

UBYTE mission_palette(UWORD mission) {
    // The table covers missions 0..49; mission 50 (and any other) follows the
    // same rule instead of reading past it.
    return mission < 50 ? kMissionPalettes[mission] : UBYTE(mission % 5 + 1);
}
