// The tile cache: the hi-res mission view's map background, rendered once into
// a ring of 16 x 25 screen cells of 32 x 16 pixels in the second buffer and
// repainted only by the rows and columns that a scroll exposes. The mission
// view owns the ring's origin (CacheOriginCol, CacheOriginRow) and decides
// what to paint; this module paints.
//
// Everything here works in screen mode 2 only; in any other mode the painters
// return at once.
#pragma once

#include "library/tile_cache_probes.h"

constexpr SLONG kRingCols       = 16;
constexpr SLONG kRingRows       = 25;
constexpr ULONG kCellRowBytes   = 80;      // a row of the second buffer
constexpr ULONG kCellBandBytes  = 16 * 80; // one ring row of cells: 1,280 bytes
constexpr ULONG kCellPlaneBytes = 32000;   // plane stride of the buffers

// Scratch of one cell's painting: the parts found, front first.
extern const BlockPart* CellParts[kCellProbes];

// Paints count cells down ring column col (0..15), the first into ring row row
// (0..24, wrapping from 24 to 0); (x, y) is the first cell's half-cell map
// position.
void DrawCacheColumn(SWORD x, SWORD y, SLONG count, SLONG col, SLONG row);
// Paints count cells along ring row row, the first into ring column col
// (wrapping from 15 to 0).
void DrawCacheRow(SWORD x, SWORD y, SLONG count, SLONG col, SLONG row);
// Paints one ring cell as the phase-A or phase-B screen cell of the base map
// cell (linear index; probes outside the map count as empty). Returns the
// number of parts composed.
SLONG PaintCellPhaseA(SLONG base_cell, UBYTE* cache_cell);
SLONG PaintCellPhaseB(SLONG base_cell, UBYTE* cache_cell);
// Composes a cell from the first count entries of CellParts: cleared to colour
// 0, then the parts applied back to front.
void ComposeCell(UBYTE* cache_cell, SLONG count);

// The ring cell (col, row) in TileCache.
UBYTE* ring_cell(SLONG col, SLONG row);
