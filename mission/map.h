// The mission's map: the map file with one column of twelve block numbers per
// cell, the tile kind of every block number, the heights and the solidity
// that the simulation reads from them, the box tests over the cell lists, and
// the map point under the mouse pointer.
#pragma once

#include "mission/state.h"

// Map file layout (after unpacking).
constexpr ULONG kMapHeaderBytes  = 12;
constexpr ULONG kMapCells        = kMapColumns * kMapRows; // 12,288
constexpr ULONG kMapTableBytes   = kMapCells * 4;
constexpr ULONG kMapColumnsStart = kMapHeaderBytes + kMapTableBytes; // 49,164
constexpr ULONG kMapColumnBytes  = kMapLevels;
constexpr SWORD kMapTop          = kMapLevels * 128; // 1536
constexpr ULONG kTileKindCount   = 256;

// Variables of the load tables (the front end loads its own map_data and
// tile_kinds; never both at once).
extern UBYTE* map_data;
extern UBYTE* tile_kinds;
// The column table inside map_data after setup_map_columns: 12,288 linear
// addresses of MapColumns, index y x 128 + x.
extern ULONG* map_columns;

// Checks an unpacked map file before the simulation follows it: long enough
// for the table, and every column offset inside the file. Null when sound,
// else what is wrong.
const char* check_map_file(const UBYTE* data, ULONG length);
// Turns the column offsets of a (checked) map buffer into linear addresses in
// place, and points map_columns at the table.
void setup_map_columns(UBYTE* map_buffer);
// The column of map cell index (row x 128 + column); null without a map.
const UBYTE* map_column(ULONG cell);

// Tile kinds.
extern const UBYTE kind_solid[256];
UBYTE tile_kind(UBYTE block);
// The block number at a world point (0 outside the map or without a map).
UBYTE block_at(SWORD x, SWORD y, SWORD z);

SWORD map_box_solid(SWORD x, SWORD y, SWORD z);
SWORD surface_height(SWORD x, SWORD y, SWORD z);
SWORD ground_height(SWORD x, SWORD y, SWORD z);
SWORD find_surface_height(SWORD x, SWORD y, SWORD z);
SWORD find_ground_height(SWORD x, SWORD y, SWORD z);

// The map point under the mouse pointer, set once per frame.
extern SWORD pick_x, pick_y, pick_z;
void pick_map_point();
// The second half of pick_map_point: the world point on the face of the
// picked block (block index level x 12,288 + row x 128 + column, part 0..5)
// at the pointer's place fx, fy within its screen cell.
void pick_point_on_block(ULONG picked_block, UWORD picked_part, SWORD fx, SWORD fy);

// Box tests over the cell lists (boxes centred on x, y with width w along x,
// depth d along y, resting on z with height h).
SWORD hit_things_in_box(Thing* source, SWORD x, SWORD y, SWORD z, SWORD w, SWORD d, SWORD h,
                        UWORD bits);
Thing* shot_hit_test(Thing* source, SWORD x, SWORD y, SWORD z, SWORD w, SWORD d, SWORD h,
                     UWORD bits);
Thing* first_blocking_thing(PersonRecord* person, SWORD x, SWORD y, SWORD z, SWORD w, SWORD d,
                            SWORD h);
PersonRecord* find_person_in_box(Thing* source, UWORD mask, SWORD x, SWORD y, SWORD z, SWORD w,
                                 SWORD d, SWORD h);
Thing* find_thing_in_cells(Thing* source, UBYTE type, SWORD x, SWORD y, SWORD columns, SWORD rows);
PersonRecord* find_companion(PersonRecord* person, SWORD x, SWORD y, SWORD z, SWORD w, SWORD d,
                             SWORD h);
void set_attacker(Thing* source, Thing* target);
