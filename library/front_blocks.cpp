// The front-block redraw. A budget per cell row limits the probes to the
// levels above the thing (and the two nearer cells of its own level); the
// rows of a box higher up get fewer, since less of the scenery there stands in
// front. Copies read the tile-cache ring through the view's ring origin.
#include "library/front_blocks.h"

#include "library/screen.h"

ULONG FrontMask[16];

namespace {

constexpr SLONG kViewRowBytes     = 64;    // the map view: 16 cells of 4 bytes
constexpr SLONG kViewBytes        = 32000; // 25 cell rows of 1,280 bytes
constexpr SLONG kBandBytes        = 1280;
constexpr SLONG kViewStart        = 16; // the map view starts at byte 16 of a row (x 128)
constexpr SLONG kBufferRowBytes   = 80;
constexpr SLONG kPlane            = 32000;
constexpr UBYTE kBudgetBelowTable = 35;

ULONG load_word(const UBYTE* p) {
    ULONG v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store_word(UBYTE* p, ULONG v) {
    std::memcpy(p, &v, sizeof v);
}

FrontCover collect(const ProbeSource& source, SLONG budget, SLONG base_cell, bool phase_b) {
    const auto& probes = cell_probes(phase_b);
    if (budget > kCellProbes) budget = kCellProbes;
    UBYTE found = 0;
    for (SLONG i = 0; i < budget; ++i) {
        SLONG cell;
        UBYTE block;
        const BlockPart* part = source.part(base_cell, probes[size_t(i)], cell, block);
        if (part == nullptr) continue;
        if (found == 0) ClearFrontMask();
        ++found;
        if (AddToFrontMask(part) <= 0) return {found, true};
    }
    return {found, false};
}

} // namespace

// Entry (l, k) = max(0, 35 - 3 l - 3 max(0, k - 2)): the bottom row of a box
// at level l gets every probe of the levels above it and the two nearer cells
// of its own; each row higher up one level less.
// clang-format off
const UBYTE FrontProbeCounts[kFrontProbeCountEntries] = {
    35, 35, 35, 32, 29, 26, 23, 20, 17, 14, 11,  8,  5,  2,  0,  0,
    32, 32, 32, 29, 26, 23, 20, 17, 14, 11,  8,  5,  2,  0,  0,  0,
    29, 29, 29, 26, 23, 20, 17, 14, 11,  8,  5,  2,  0,  0,  0,  0,
    26, 26, 26, 23, 20, 17, 14, 11,  8,  5,  2,  0,  0,  0,  0,  0,
    23, 23, 23, 20, 17, 14, 11,  8,  5,  2,  0,  0,  0,  0,  0,  0,
    20, 20, 20, 17, 14, 11,  8,  5,  2,  0,  0,  0,  0,  0,  0,  0,
    17, 17, 17, 14, 11,  8,  5,  2,  0,  0,  0,  0,  0,  0,  0,  0,
    14, 14, 14, 11,  8,  5,  2,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    11, 11, 11,  8,  5,  2,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     8,  8,  8,  5,  2,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     5,  5,  5,  2,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     2,  2,  2,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};
// clang-format on

UBYTE front_budget(SLONG index) {
    if (index < 0) return kBudgetBelowTable;
    if (index >= kFrontProbeCountEntries) return 0;
    return FrontProbeCounts[index];
}

void ClearFrontMask() {
    for (ULONG& m : FrontMask)
        m = 0;
}

SLONG AddToFrontMask(const BlockPart* part) {
    SLONG full_before = 0;
    for (int r = 0; r < 16; ++r) {
        if (FrontMask[r] == 0xFFFFFFFFu) {
            ++full_before;
            continue;
        }
        FrontMask[r] |= ~part->Rows[r].Mask;
    }
    return 16 - full_before;
}

FrontCover CollectFrontPhaseA(SLONG budget, SLONG base_cell) {
    return collect(ProbeSource(), budget, base_cell, false);
}

FrontCover CollectFrontPhaseB(SLONG budget, SLONG base_cell) {
    return collect(ProbeSource(), budget, base_cell, true);
}

void CopyCellMasked(const UBYTE* source, UBYTE* destination) {
    for (SLONG r = 0; r < 16; ++r) {
        const ULONG m = FrontMask[r];
        for (SLONG p = 0; p < 4; ++p) {
            const SLONG at = p * kPlane + r * kBufferRowBytes;
            store_word(destination + at,
                       (load_word(destination + at) & ~m) | (load_word(source + at) & m));
        }
    }
}

void CopyCellWhole(const UBYTE* source, UBYTE* destination) {
    for (SLONG p = 0; p < 4; ++p)
        for (SLONG r = 0; r < 16; ++r) {
            const SLONG at = p * kPlane + r * kBufferRowBytes;
            std::memcpy(destination + at, source + at, 4);
        }
}

void RedrawFrontRow(SWORD x, SWORD y, SLONG count, SLONG budget, SLONG column_offset,
                    SLONG row_offset) {
    if (!(ScreenMode & kScreenHires) || WScreen == nullptr || TileCache == nullptr) return;
    // The ring origin is the view's; a value outside the ring copies nothing.
    if (CacheOriginCol < 0 || CacheOriginCol >= 16 || CacheOriginRow < 0 || CacheOriginRow >= 25)
        return;
    if (row_offset < 0 || row_offset >= kViewBytes) return;
    const ProbeSource source;
    ScreenCell cell = cell_of_world_point(x, y);
    SLONG n         = 0;
    do {
        if (column_offset >= kViewRowBytes) return;
        if (column_offset >= 0) {
            // The collector of the cell's phase.
            const FrontCover cover = collect(source, budget, cell.base, cell.phase_b);
            if (cover.found != 0) {
                SLONG s = 4 * CacheOriginCol + column_offset;
                if (s >= kViewRowBytes) s -= kViewRowBytes;
                SLONG t = kBandBytes * CacheOriginRow + row_offset;
                if (t >= kViewBytes) t -= kViewBytes;
                const UBYTE* source = TileCache + s + t;
                UBYTE* destination  = WScreen + kViewStart + column_offset + row_offset;
                if (cover.whole)
                    CopyCellWhole(source, destination);
                else
                    CopyCellMasked(source, destination);
            }
        }
        column_offset += 4;
        cell = cell_right(cell);
    } while (++n < count);
}

void RedrawFrontBlocks(SWORD x, SWORD x_add, SWORD y, SWORD y_add, SWORD z, SWORD left, SWORD top,
                       SWORD right, SWORD bottom) {
    if (!(ScreenMode & kScreenHires)) return;
    const SWORD cl = SWORD(left >> 5), cr = SWORD(right >> 5);
    const SWORD rt = SWORD(top >> 4), rb = SWORD(bottom >> 4);
    const SWORD columns = SWORD(cr - cl + 1), rows = SWORD(rb - rt + 1);
    // The byte offsets are kept wide: a box far below the view must end the
    // walk, not wrap round into it.
    const SLONG column_offset = 4 * SLONG(cl);
    SLONG row_offset          = kBandBytes * SLONG(rt);
    const SWORD level         = SWORD(SWORD(z + 127) >> 7);
    SWORD index               = SWORD(rows + 1 + 16 * level);
    if ((x & 255) + (y & 255) >= 256) index = SWORD(index - 1);
    const SWORD lift = SWORD(rows * 128 + z - 256);
    SWORD wx         = SWORD(x - lift + x_add);
    SWORD wy         = SWORD(y - lift + y_add);
    SWORD row        = 0;
    do {
        const UBYTE budget = front_budget(index);
        index              = SWORD(index - 1);
        if (row_offset >= kViewBytes) return;
        if (row_offset >= 0) RedrawFrontRow(wx, wy, columns, budget, column_offset, row_offset);
        wx = SWORD(wx + 128);
        wy = SWORD(wy + 128);
        row_offset += kBandBytes;
    } while (++row < rows);
}
