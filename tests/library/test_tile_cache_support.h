// Shared by the tile-cache, front-block and picking tests: a work block in the
// arena, a small map whose cells each have their own column, a block file
// built part by part, and an independent painter that draws one screen cell
// by laying the covering parts back to front.
#pragma once

#include "host/dpmi.h"
#include "library/blocks.h"
#include "library/screen.h"
#include "library/tile_cache.h"
#include "library/utils.h"
#include "tests/support/work_block.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

// A 32 x 16 part as colour indexes (-1 transparent).
struct PartPicture {
    std::array<int, 32 * 16> px{};
    int at(int x, int y) const { return px[size_t(y * 32 + x)]; }
    static PartPicture filled(int colour) {
        PartPicture p;
        p.px.fill(colour);
        return p;
    }
    static PartPicture drawn(const std::function<int(int, int)>& f) {
        PartPicture p;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                p.px[size_t(y * 32 + x)] = f(x, y);
        return p;
    }
};

// One cell's 16 rows x 32 pixels as colour indexes.
using CellPixels = std::array<int, 32 * 16>;

class TileWorld : public ::testing::Test {
  protected:
    UBYTE* block             = nullptr;
    UBYTE* column_memory     = nullptr;
    std::vector<ULONG> table = std::vector<ULONG>(kMapCellCount);
    std::vector<UBYTE> blocks_file;

    void SetUp() override {
        block          = attach_work_block(64);
        CacheOriginCol = CacheOriginRow = 0;
        column_memory                   = static_cast<UBYTE*>(arena_alloc(kMapCellCount * 12));
        std::memset(column_memory, 0, kMapCellCount * 12);
        for (SLONG i = 0; i < kMapCellCount; ++i)
            table[size_t(i)] = ptr_to_lin(column_memory + 12 * i);
        map_columns = table.data();
        blocks_file.assign(kBlockRecordsSize, 0);
        publish_blocks();
    }
    void TearDown() override {
        map_columns   = nullptr;
        block_records = block_records_end = nullptr;
        ScreenMode                        = kScreenHires;
        CacheOriginCol = CacheOriginRow = 0;
        arena_free(column_memory);
        release_work_block(block);
    }

    void publish_blocks() {
        block_records     = blocks_file.data();
        block_records_end = blocks_file.data() + blocks_file.size();
        MakeSolidTable();
    }
    // Gives block number b its part p.
    void set_part(int b, int p, const PartPicture& pic) {
        const ULONG offset = ULONG(blocks_file.size());
        std::memcpy(&blocks_file[size_t(b) * 24 + size_t(p) * 4], &offset, 4);
        for (int y = 0; y < 16; ++y) {
            UBYTE row[20] = {};
            for (int x = 0; x < 32; ++x) {
                const UBYTE bit = UBYTE(0x80 >> (x % 8));
                const int c     = pic.at(x, y);
                // A transparent pixel -1 - v still carries the plane bits v.
                if (c < 0) row[x / 8] |= bit;
                const int planes = c < 0 ? -1 - c : c;
                for (int plane = 0; plane < 4; ++plane)
                    if (planes & (1 << plane)) row[4 + 4 * plane + x / 8] |= bit;
            }
            blocks_file.insert(blocks_file.end(), row, row + 20);
        }
        publish_blocks();
    }
    // Part p of a block that shows only its top diamond (in parts 0, 1, 3 and
    // 4), in `colour`; clear elsewhere.
    static PartPicture diamond_part(int p, int colour) {
        return PartPicture::drawn([p, colour](int x, int y) {
            if (p % 3 != 0 && p % 3 != 1) return -1;
            const int gx = (p / 3) * 32 + x, gy = (p % 3) * 16 + y;
            const int half = gy < 16 ? gy : 31 - gy;
            return gx >= 30 - 2 * half && gx <= 33 + 2 * half ? colour : -1;
        });
    }
    // Block number b with all six parts drawn by f(part).
    void set_block(int b, const std::function<PartPicture(int)>& f) {
        for (int p = 0; p < 6; ++p)
            set_part(b, p, f(p));
    }
    UBYTE& level_of(int x, int y, int level) { return column_memory[12 * (y * 128 + x) + level]; }

    // The cell's pixels at a byte position of a hi-res layout buffer.
    static CellPixels read_cell(const UBYTE* at) {
        CellPixels c{};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                c[size_t(y * 32 + x)] = planar_pixel(at, x, y);
        return c;
    }
    static CellPixels ring_pixels(int col, int row) { return read_cell(ring_cell(col, row)); }

    // The parts of block b as pictures, read back from the block file.
    PartPicture part_picture(int b, int p) const {
        PartPicture pic;
        const BlockPart* part = block_part(b, p);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                const UBYTE* row = reinterpret_cast<const UBYTE*>(&part->Rows[y]);
                const UBYTE bit  = UBYTE(0x80 >> (x % 8));
                int v            = 0;
                for (int plane = 0; plane < 4; ++plane)
                    if (row[4 + 4 * plane + x / 8] & bit) v |= 1 << plane;
                pic.px[size_t(y * 32 + x)] = (row[x / 8] & bit) ? -1 - v : v;
            }
        return pic;
    }

    // The screen cell at projection column C and row R (part p of the block at
    // (X, Y, L) covers column X - Y + p / 3 and row X + Y - L + p % 3), painted
    // by laying every covering part back to front: level 0 first and, within
    // a level, the farthest cell (smallest X + Y) first. Cells must lie well
    // inside the map.
    CellPixels reference_cell(int C, int R) const {
        CellPixels out{};
        for (int L = 0; L < 12; ++L)
            for (int r = 2; r >= 0; --r)
                for (int c = 0; c < 2; ++c) {
                    const int diff = C - c, sum = R + L - r;
                    if (((diff + sum) & 1) != 0) continue;
                    const int X = (sum + diff) / 2, Y = (sum - diff) / 2;
                    if (X < 0 || Y < 0 || X >= 128 || Y >= 96) continue;
                    const int b = column_memory[12 * (Y * 128 + X) + L];
                    if (b < 5 || block_part(b, 3 * c + r) == nullptr) continue;
                    const PartPicture pic = part_picture(b, 3 * c + r);
                    for (size_t i = 0; i < out.size(); ++i) {
                        const int v = pic.px[i];
                        // A transparent pixel keeps what lies behind, plus any
                        // plane bits set under it.
                        out[i] = v >= 0 ? v : (out[i] | (-1 - v));
                    }
                }
        return out;
    }
    // The projection cell of a half-cell position: phase A with base (X, Y) is
    // column X - Y, row X + Y; phase B one column further right.
    static std::pair<int, int> projection_cell(int hx, int hy) {
        const ScreenCell s = cell_of_half_cell(hx, hy);
        const int X = s.base % 128, Y = s.base / 128;
        return {X - Y + (s.phase_b ? 1 : 0), X + Y};
    }
};
