// The tile-cache painter: the probe geometry against a painter that lays the
// covering parts back to front, the solid-part stop, the never-drawn blocks,
// probes at and past the map's ends, the ring's wrapping and the screen modes.
#include "test_tile_cache_support.h"

#include <functional>
#include <vector>

namespace {

// Blocks of the fixture: a see-through floor, an opaque wall, a striped roof
// whose stripes let what lies behind show, and a block number below 5.
constexpr int kFloor = 5, kWall = 6, kStripes = 7, kLowBlock = 3;

class TileCachePaint : public TileWorld {
  protected:
    void SetUp() override {
        TileWorld::SetUp();
        // The floor's top diamond, each part in a colour of its own.
        set_block(kFloor, [](int p) { return diamond_part(p, 2 + p); });
        set_block(kWall, [](int p) { return PartPicture::filled(8 + p); });
        set_block(kStripes, [](int p) {
            return PartPicture::drawn([p](int x, int y) { return (x / 4 + y) % 3 == 0 ? 14 : -1; });
        });
        set_block(kLowBlock, [](int p) { return PartPicture::filled(15); });
    }

    // A little town: floors everywhere in a square, walls of several heights,
    // striped roofs above some of them, never-drawn blocks under others.
    void build_town(int x0, int y0, int size) {
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) {
                level_of(x, y, 0) = kFloor;
                const int h       = (x * 7 + y * 3) % 5;
                for (int l = 1; l <= h; ++l)
                    level_of(x, y, l) = (x + y) % 4 == 0 ? kLowBlock : kWall;
                if ((x + 2 * y) % 3 == 0) level_of(x, y, h + 2) = kStripes;
            }
    }

    // Paints the whole ring as the view at (vx, vy) with the origin at 0, 0.
    static void paint_view(int vx, int vy) {
        for (int r = 0; r < kRingRows; ++r)
            DrawCacheRow(SWORD(vx + r), SWORD(vy + r), 16, 0, r);
    }
};

TEST_F(TileCachePaint, EveryRingCellEqualsTheBackToFrontPainter) {
    build_town(20, 20, 30);
    const int vx = 50, vy = 40; // both even; the view lies inside the town
    paint_view(vx, vy);
    for (int r = 0; r < kRingRows; ++r)
        for (int c = 0; c < kRingCols; ++c) {
            const auto [C, R] = projection_cell(vx + r + c, vy + r - c);
            ASSERT_EQ(ring_pixels(c, r), reference_cell(C, R)) << "view cell " << c << ", " << r;
        }
    // The odd origin of a straight scroll step paints the same geometry.
    paint_view(vx + 1, vy + 1);
    for (int r = 0; r < kRingRows; ++r)
        for (int c = 0; c < kRingCols; ++c) {
            const auto [C, R] = projection_cell(vx + 1 + r + c, vy + 1 + r - c);
            ASSERT_EQ(ring_pixels(c, r), reference_cell(C, R)) << "view cell " << c << ", " << r;
        }
}

TEST_F(TileCachePaint, CellSelectionFromHalfCellAndWorldPositions) {
    struct Case {
        int x, y;
        bool phase_b;
        int bx, by;
    } cases[] = {
        {10, 10, true, 5, 5},  {11, 10, true, 5, 5}, {10, 11, false, 5, 5},
        {11, 11, false, 6, 5}, {0, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        const ScreenCell s = cell_of_half_cell(c.x, c.y);
        EXPECT_EQ(s.phase_b, c.phase_b) << c.x << ", " << c.y;
        EXPECT_EQ(s.base, c.by * 128 + c.bx) << c.x << ", " << c.y;
        // The same cell from the world point, at every fraction of its area.
        const ScreenCell w = cell_of_world_point(SWORD(128 * c.x), SWORD(128 * c.y));
        EXPECT_EQ(w.phase_b, c.phase_b);
        EXPECT_EQ(w.base, s.base);
    }
    // The second cell of a row from (10, 10): phase A of base (6, 4).
    const ScreenCell second = cell_right(cell_of_half_cell(10, 10));
    EXPECT_FALSE(second.phase_b);
    EXPECT_EQ(second.base, 4 * 128 + 6);
    // World fractions: the four triangles of a map cell.
    struct Fraction {
        int fx, fy;
        bool phase_b;
        int dx, dy;
    } fractions[] = {{10, 200, false, 0, 0},
                     {200, 10, true, 0, 0},
                     {100, 250, true, 0, 1},
                     {250, 100, false, 1, 0}};
    for (const Fraction& f : fractions) {
        const ScreenCell s = cell_of_world_point(SWORD(5 * 256 + f.fx), SWORD(7 * 256 + f.fy));
        EXPECT_EQ(s.phase_b, f.phase_b) << f.fx << ", " << f.fy;
        EXPECT_EQ(s.base, (7 + f.dy) * 128 + 5 + f.dx) << f.fx << ", " << f.fy;
    }
}

TEST_F(TileCachePaint, ProbeOrderRunsFrontToBack) {
    // Probe 0 and 35 of each phase as (dx, dy, level, part).
    EXPECT_EQ(kProbesA[0].offset, 5 + 6 * 128);
    EXPECT_EQ(kProbesA[0].level, 11);
    EXPECT_EQ(kProbesA[0].part, 3);
    EXPECT_EQ(kProbesA[35].offset, -1 - 128);
    EXPECT_EQ(kProbesA[35].part, 2);
    EXPECT_EQ(kProbesB[0].offset, 6 + 5 * 128);
    EXPECT_EQ(kProbesB[0].part, 0);
    EXPECT_EQ(kProbesB[35].offset, -1 - 128);
    EXPECT_EQ(kProbesB[35].level, 0);
    EXPECT_EQ(kProbesB[35].part, 5);
}

TEST_F(TileCachePaint, SolidPartsHideWhatLiesBehindAndLowBlocksAreNeverDrawn) {
    // Phase A cell of base (40, 40): probe 0 is (45, 46) level 11 part 3.
    const SLONG base = 40 * 128 + 40;
    UBYTE* cell      = ring_cell(3, 4);
    // Nothing there: colour 0 in all planes (the ring held other colours).
    std::memset(TileCache, 0xFF, 64);
    for (int r = 0; r < 16; ++r)
        for (int p = 0; p < 4; ++p)
            std::memset(cell + p * 32000 + r * 80, 0xAA, 4);
    EXPECT_EQ(PaintCellPhaseA(base, cell), 0);
    EXPECT_EQ(ring_pixels(3, 4), (CellPixels{}));
    // Block numbers 1..4 have parts in their record but are never painted.
    for (int l = 0; l < 12; ++l)
        level_of(40, 40, l) = kLowBlock;
    EXPECT_EQ(PaintCellPhaseA(base, cell), 0);
    // A solid part found by the first probe is the only part painted.
    level_of(40, 40, 0)  = kFloor;
    level_of(45, 46, 11) = kWall;
    EXPECT_EQ(PaintCellPhaseA(base, cell), 1);
    EXPECT_EQ(ring_pixels(3, 4), reference_cell(0, 80));
    EXPECT_EQ(ring_pixels(3, 4)[0], 8 + 3);
    // A see-through part in front: the floor's part 0 shows through it.
    level_of(45, 46, 11) = kStripes;
    EXPECT_EQ(PaintCellPhaseA(base, cell), 2);
    const CellPixels got = ring_pixels(3, 4);
    EXPECT_EQ(got, reference_cell(0, 80));
    EXPECT_EQ(got[0], 14);           // a stripe
    EXPECT_EQ(got[15 * 32 + 16], 2); // the floor's diamond behind the stripes
}

TEST_F(TileCachePaint, PlaneBitsUnderTransparentPixelsAreAdded) {
    // A part whose clear pixels still carry plane bit 3.
    set_part(9, 0, PartPicture::drawn([](int x, int y) { return x < 16 ? 1 : -1 - 8; }));
    set_part(10, 2, PartPicture::filled(2));
    // The phase-A cell of base (30, 30): at level 0 the part 0 of cell
    // (30, 30) lies in front of the part 2 of cell (29, 29).
    const SLONG base    = 30 * 128 + 30;
    level_of(30, 30, 0) = 9;
    level_of(29, 29, 0) = 10;
    PaintCellPhaseA(base, ring_cell(0, 0));
    const CellPixels got = ring_pixels(0, 0);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[20], 2 | 8);
}

TEST_F(TileCachePaint, ProbesOutsideTheMapAreEmptyAndPastTheRowEndReadTheNextRow) {
    set_part(12, 0, PartPicture::filled(5));
    set_part(12, 3, PartPicture::filled(6));
    // Base (0, 0), phase A: probe 35 is (-1, -1), index -129: empty. Probe 34
    // is (-1, 0) level 0 part 4, index -1: empty as well.
    level_of(127, 95, 0) = 12;
    EXPECT_EQ(PaintCellPhaseA(0, ring_cell(0, 0)), 0);
    // Phase B of base (127, 10): probe (128, 10), level 1, part 0 is index
    // 10 x 128 + 128 = cell (0, 11).
    level_of(0, 11, 1) = 12;
    EXPECT_EQ(PaintCellPhaseB(10 * 128 + 127, ring_cell(0, 0)), 1);
    EXPECT_EQ(ring_pixels(0, 0)[0], 5);
    // Indexes of 12,288 and more are empty, not wrapped: phase B of base
    // (127, 95) probes (128, 95) at level 1 (index 12,288), not cell (0, 0).
    level_of(127, 95, 0) = 0;
    level_of(0, 11, 1)   = 0;
    level_of(0, 0, 1)    = 12;
    EXPECT_EQ(PaintCellPhaseB(95 * 128 + 127, ring_cell(0, 0)), 0);
}

// A damaged block file: a part whose offset lies past the file's end or whose
// rows run over it, or a file cut short of its records, gives an empty probe.
TEST_F(TileCachePaint, PartsPastTheEndOfTheBlockFileAreEmptyProbes) {
    const SLONG base    = 40 * 128 + 40;
    level_of(40, 40, 0) = kWall; // probe 33: part 0 of the base cell
    ASSERT_EQ(PaintCellPhaseA(base, ring_cell(0, 0)), 1);
    const std::vector<UBYTE> whole = blocks_file;
    struct Case {
        const char* what;
        std::function<void(std::vector<UBYTE>&)> damage;
    } cases[] = {
        {"offset at the end",
         [](std::vector<UBYTE>& f) {
             const ULONG end = ULONG(f.size());
             std::memcpy(&f[kWall * 24], &end, 4);
         }},
        {"rows over the end",
         [](std::vector<UBYTE>& f) {
             const ULONG at = ULONG(f.size() - sizeof(BlockPart) + 1);
             std::memcpy(&f[kWall * 24], &at, 4);
         }},
        {"cut short of its records",
         [](std::vector<UBYTE>& f) { f.resize(kBlockRecordsSize - 1); }},
    };
    for (const Case& c : cases) {
        blocks_file = whole;
        c.damage(blocks_file);
        publish_blocks();
        EXPECT_EQ(PaintCellPhaseA(base, ring_cell(0, 0)), 0) << c.what;
        EXPECT_EQ(ring_pixels(0, 0), (CellPixels{})) << c.what;
    }
}

TEST_F(TileCachePaint, RowsAndColumnsWrapAroundTheRing) {
    build_town(20, 20, 30);
    // A row of 16 from ring column 5 fills columns 5..15 and then 0..4.
    DrawCacheRow(60, 50, 16, 5, 9);
    for (int i = 0; i < 16; ++i) {
        const auto [C, R] = projection_cell(60 + i, 50 - i);
        EXPECT_EQ(ring_pixels((5 + i) % 16, 9), reference_cell(C, R)) << i;
    }
    // A column of 25 from ring row 7 fills rows 7..24 and then 0..6.
    DrawCacheColumn(51, 41, 25, 2, 7);
    for (int i = 0; i < 25; ++i) {
        const auto [C, R] = projection_cell(51 + i, 41 + i);
        EXPECT_EQ(ring_pixels(2, (7 + i) % 25), reference_cell(C, R)) << i;
    }
}

TEST_F(TileCachePaint, OtherScreenModesPaintNothing) {
    build_town(20, 20, 30);
    for (UBYTE mode : {kScreenMcga, kScreenLowres}) {
        ScreenMode = mode;
        std::memset(block, 0x5A, kWorkBlockSize);
        DrawCacheRow(50, 40, 16, 0, 0);
        DrawCacheColumn(50, 40, 25, 0, 0);
        PaintCellPhaseA(40 * 128 + 40, ring_cell(1, 1));
        for (ULONG i = 0; i < kWorkBlockSize; ++i)
            ASSERT_EQ(block[i], 0x5A) << "mode " << int(mode);
    }
}

} // namespace
