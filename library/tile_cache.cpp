// Painting the tile-cache ring. A cell is painted by collecting the block
// parts that cover it front to back, stopping at the first fully opaque one,
// and composing them back to front: every part row is one mask word and four
// plane words laid out as the screen row, so applying it is an AND and an OR
// per plane.
#include "library/tile_cache.h"

#include "library/screen.h"
#include "library/utils.h"

const BlockPart* CellParts[kCellProbes];

namespace {

bool painting_allowed() {
    return (ScreenMode & kScreenHires) && TileCache != nullptr;
}

void store_word(UBYTE* p, ULONG v) {
    std::memcpy(p, &v, sizeof v);
}

SLONG collect_parts(const ProbeSource& source, SLONG base_cell, bool phase_b) {
    SLONG count = 0;
    for (const CellProbe& probe : cell_probes(phase_b)) {
        SLONG cell;
        UBYTE block;
        const BlockPart* part = source.part(base_cell, probe, cell, block);
        if (part == nullptr) continue;
        CellParts[count++] = part;
        // A fully opaque part hides everything behind it.
        if (SolidTable[block] & (1u << probe.part)) break;
    }
    return count;
}

void paint_cell(const ProbeSource& source, ScreenCell cell, UBYTE* cache_cell) {
    ComposeCell(cache_cell, collect_parts(source, cell.base, cell.phase_b));
}

} // namespace

UBYTE* ring_cell(SLONG col, SLONG row) {
    return TileCache + ULONG(col) * 4 + ULONG(row) * kCellBandBytes;
}

void ComposeCell(UBYTE* cache_cell, SLONG count) {
    if (count < 0) count = 0;
    if (count > kCellProbes) count = kCellProbes;
    for (ULONG r = 0; r < 16; ++r) {
        // Cleared to colour 0, then the parts from the back one forward.
        ULONG planes[4] = {0, 0, 0, 0};
        for (SLONG i = count - 1; i >= 0; --i) {
            const BlockPartRow& row = CellParts[i]->Rows[r];
            for (int p = 0; p < 4; ++p)
                planes[p] = (planes[p] & row.Mask) | row.Plane[p];
        }
        UBYTE* at = cache_cell + r * kCellRowBytes;
        for (ULONG p = 0; p < 4; ++p)
            store_word(at + p * kCellPlaneBytes, planes[p]);
    }
}

SLONG PaintCellPhaseA(SLONG base_cell, UBYTE* cache_cell) {
    if (!painting_allowed()) return 0;
    const SLONG count = collect_parts(ProbeSource(), base_cell, false);
    ComposeCell(cache_cell, count);
    return count;
}

SLONG PaintCellPhaseB(SLONG base_cell, UBYTE* cache_cell) {
    if (!painting_allowed()) return 0;
    const SLONG count = collect_parts(ProbeSource(), base_cell, true);
    ComposeCell(cache_cell, count);
    return count;
}

void DrawCacheColumn(SWORD x, SWORD y, SLONG count, SLONG col, SLONG row) {
    if (!painting_allowed() || col < 0 || col >= kRingCols || row < 0 || row >= kRingRows) return;
    const ProbeSource source;
    ScreenCell cell = cell_of_half_cell(x, y);
    for (SLONG n = 0; n < count; ++n) {
        if (row >= kRingRows) row -= kRingRows;
        paint_cell(source, cell, ring_cell(col, row));
        ++row;
        cell = cell_below(cell);
    }
}

void DrawCacheRow(SWORD x, SWORD y, SLONG count, SLONG col, SLONG row) {
    if (!painting_allowed() || col < 0 || col >= kRingCols || row < 0 || row >= kRingRows) return;
    const ProbeSource source;
    ScreenCell cell = cell_of_half_cell(x, y);
    for (SLONG n = 0; n < count; ++n) {
        if (col >= kRingCols) col -= kRingCols;
        paint_cell(source, cell, ring_cell(col, row));
        ++col;
        cell = cell_right(cell);
    }
}
