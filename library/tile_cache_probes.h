// The isometric geometry shared by the tile-cache painter, the front-block
// redraw and map picking: which screen cell a world point or a half-cell
// position selects, how to step to the next cell down or to the right, and the
// 36 (cell, level, part) probes that cover one screen cell, front to back.
//
// A screen cell is named by its phase and its base map cell, kept as a linear
// cell index (Y x 128 + X). Steps and probes are plain offsets on that index,
// so a cell left of column 0 or right of column 127 stands for a cell of the
// neighbouring row, and only the final index is tested against the map.
#pragma once

#include "host/dpmi.h"
#include "library/blocks.h"

#include <array>
#include <cstring>

// The map's column table (set up with the mission's map): 128 x 96 linear
// addresses of 12-byte columns, index Y x 128 + X.
extern ULONG* map_columns;

constexpr SLONG kMapCellCount    = 128 * 96; // 12,288
constexpr SLONG kMapRowCells     = 128;
constexpr int kCellProbes        = 36;
constexpr UBYTE kFirstDrawnBlock = 5; // blocks 0..4 are never drawn

struct ScreenCell {
    SLONG base; // linear index of the base map cell
    bool phase_b;
};

struct CellProbe {
    SWORD offset; // from the base cell, dx + 128 dy
    UBYTE level;
    UBYTE part;
};

namespace tile_geometry {

struct ProbeSpec {
    int dx, dy, part;
};

// Per phase and level parity, the three probes of a level with m = level / 2,
// nearest cell first. Cells are (X + m + dx, Y + m + dy).
constexpr ProbeSpec kProbeSpecs[2][2][3] = {
    // phase A: even level, odd level
    {{{0, 0, 0}, {-1, 0, 4}, {-1, -1, 2}}, {{0, 1, 3}, {0, 0, 1}, {-1, 0, 5}}},
    // phase B
    {{{0, 0, 3}, {0, -1, 1}, {-1, -1, 5}}, {{1, 0, 0}, {0, 0, 4}, {0, -1, 2}}},
};

constexpr std::array<CellProbe, kCellProbes> make_probes(int phase) {
    std::array<CellProbe, kCellProbes> probes{};
    int n = 0;
    for (int level = 11; level >= 0; --level) {
        const int m = level / 2;
        for (const ProbeSpec& s : kProbeSpecs[phase][level & 1]) {
            probes[size_t(n++)] = CellProbe{SWORD((m + s.dx) + kMapRowCells * (m + s.dy)),
                                            UBYTE(level), UBYTE(s.part)};
        }
    }
    return probes;
}

} // namespace tile_geometry

// The fixed probe order of each phase: level 11 down to 0, nearest cell first.
inline constexpr std::array<CellProbe, kCellProbes> kProbesA = tile_geometry::make_probes(0);
inline constexpr std::array<CellProbe, kCellProbes> kProbesB = tile_geometry::make_probes(1);

inline const std::array<CellProbe, kCellProbes>& cell_probes(bool phase_b) {
    return phase_b ? kProbesB : kProbesA;
}

// The screen cell that shows the world point (x, y) at the top of level 0.
inline ScreenCell cell_of_world_point(SWORD x, SWORD y) {
    const SLONG cx = x >> 8, cy = y >> 8, fx = x & 255, fy = y & 255;
    if (fx + fy < 256) return {cy * kMapRowCells + cx, fx >= fy};
    if (fx < fy) return {(cy + 1) * kMapRowCells + cx, true};
    return {cy * kMapRowCells + cx + 1, false};
}

// The screen cell of a half-cell position (the world point (128 x, 128 y)).
inline ScreenCell cell_of_half_cell(SLONG x, SLONG y) {
    const SLONG cx = x >> 1, cy = y >> 1;
    if ((y & 1) == 0) return {cy * kMapRowCells + cx, true};
    if ((x & 1) == 0) return {cy * kMapRowCells + cx, false};
    return {cy * kMapRowCells + cx + 1, false};
}

// The next screen cell one row down and one column right.
inline ScreenCell cell_below(ScreenCell c) {
    return c.phase_b ? ScreenCell{c.base + 1, false} : ScreenCell{c.base + kMapRowCells, true};
}
inline ScreenCell cell_right(ScreenCell c) {
    return c.phase_b ? ScreenCell{c.base + 1 - kMapRowCells, false} : ScreenCell{c.base, true};
}

// What the probes read: the map's column table and the block file, taken once
// per painted cell run, redraw or pick. A probe yields a part when its cell
// lies in the map (by its linear index), its block at the probe's level is 5
// or more, and the block's record names that part inside the loaded file.
class ProbeSource {
  public:
    ProbeSource()
        : columns_(map_columns), arena_(lin_to_ptr(1) - 1), blocks_(block_records),
          blocks_size_(block_records != nullptr && block_records_end > block_records
                           ? ULONG(block_records_end - block_records)
                           : 0) {
        if (blocks_size_ < kBlockRecordsSize) blocks_size_ = 0;
    }

    // The part, or null; `cell` gets the probe cell's linear index and
    // `block` its block number.
    const BlockPart* part(SLONG base, const CellProbe& probe, SLONG& cell, UBYTE& block) const {
        cell = base + probe.offset;
        if (cell < 0 || cell >= kMapCellCount || columns_ == nullptr) return nullptr;
        ULONG address;
        std::memcpy(&address, columns_ + cell, sizeof address);
        // Column addresses were checked against the map file when it was set
        // up; this only keeps a stray one inside the arena.
        if (address == 0 || address > kArenaSize - 12) return nullptr;
        block = arena_[address + probe.level];
        if (block < kFirstDrawnBlock || blocks_size_ == 0) return nullptr;
        ULONG offset;
        std::memcpy(&offset,
                    blocks_ + ULONG(block) * sizeof(BlockRecord) +
                        ULONG(probe.part) * sizeof(ULONG),
                    sizeof offset);
        if (offset == 0 || offset > blocks_size_ || blocks_size_ - offset < sizeof(BlockPart))
            return nullptr;
        return reinterpret_cast<const BlockPart*>(blocks_ + offset);
    }

  private:
    const ULONG* columns_;
    const UBYTE* arena_;
    const UBYTE* blocks_;
    ULONG blocks_size_;
};
