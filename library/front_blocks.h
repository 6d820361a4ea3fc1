// Putting the scenery in front of a thing back over its sprite. Right after a
// thing's frame is drawn, the block parts that lie in front of it in each
// screen cell of its box are found with the tile cache's probe order, and
// their opaque pixels are copied from the already painted ring over the
// sprite. Works in screen mode 2 only.
#pragma once

#include "library/tile_cache_probes.h"

// One mask word per cell row, in screen byte order: 1 = covered by an opaque
// pixel of a part in front.
extern ULONG FrontMask[16];

// Budgets (number of leading probes that count as in front), read flat at
// index 16 x level + k.
constexpr int kFrontProbeCountEntries = 224;
extern const UBYTE FrontProbeCounts[kFrontProbeCountEntries];

struct FrontCover {
    UBYTE found; // parts found in front
    bool whole;  // the cell is wholly covered
};

// x, y, z: the thing's world position; (x + x_add, y + y_add) the world point
// at its height that projects onto the box's bottom-left corner; left, top,
// right, bottom: the drawn frame's box in map-view pixels (x from screen x
// 128, y from screen y 0; right and bottom exclusive).
void RedrawFrontBlocks(SWORD x, SWORD x_add, SWORD y, SWORD y_add, SWORD z, SWORD left, SWORD top,
                       SWORD right, SWORD bottom);
// One row of count screen cells from the one that world point (x, y) selects,
// starting at byte column offset column_offset (4 per cell, from the view's
// left edge) and byte row offset row_offset (1,280 per cell row).
void RedrawFrontRow(SWORD x, SWORD y, SLONG count, SLONG budget, SLONG column_offset,
                    SLONG row_offset);
FrontCover CollectFrontPhaseA(SLONG budget, SLONG base_cell);
FrontCover CollectFrontPhaseB(SLONG budget, SLONG base_cell);
void ClearFrontMask();
// Adds a part's opaque pixels to the mask; returns 16 less the rows that were
// already full before it.
SLONG AddToFrontMask(const BlockPart* part);
// 32 x 16 pixels, four planes; rows 80 bytes apart, planes 32,000 apart.
void CopyCellMasked(const UBYTE* source, UBYTE* destination);
void CopyCellWhole(const UBYTE* source, UBYTE* destination);

// The budget of a table index; indexes outside the table (a thing far below
// the ground or above the top level, or a very tall box) get the nearest
// sensible budget: every probe but the last below, none above.
UBYTE front_budget(SLONG index);
