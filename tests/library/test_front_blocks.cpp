// The front-block redraw: scenery in front of a drawn sprite is put back over
// it, scenery behind it is not; the budgets by level and box row; boxes that
// reach out of the view; the ring origin.
#include "library/front_blocks.h"
#include "test_tile_cache_support.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kFloor = 5, kWall = 6, kSprite = 13;

class FrontBlocks : public TileWorld {
  protected:
    int vx = 60, vy = 40; // the view's half-cell origin

    void SetUp() override {
        TileWorld::SetUp();
        // The floor shows only its top diamond (colour 2 on the left, 5 on the right).
        set_block(kFloor, [](int p) { return diamond_part(p, 2 + 3 * (p / 3)); });
        // Wall parts are opaque everywhere, colours 8..12 (never the sprite's).
        set_block(kWall, [](int p) { return PartPicture::filled(8 + p % 5); });
        for (int y = 20; y < 60; ++y)
            for (int x = 20; x < 70; ++x)
                level_of(x, y, 0) = kFloor;
        paint_view();
    }

    // Walls on every level above the floor, painted.
    void walls_everywhere() {
        for (int y = 20; y < 60; ++y)
            for (int x = 20; x < 70; ++x)
                for (int l = 1; l < 12; ++l)
                    level_of(x, y, l) = kWall;
        paint_view();
    }

    void paint_view() {
        for (int r = 0; r < kRingRows; ++r)
            DrawCacheRow(SWORD(vx + r), SWORD(vy + r), 16, 0, r);
        // The background into the work screen, as the view's compose does.
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 16; ++c)
                CopyCacheCell(c, r);
    }

    // Screen position of a world point, as the view projects things.
    SWORD screen_x(int x, int y) const {
        return SWORD(((x - 128 * vx - (y - 128 * vy)) >> 3) + 128);
    }
    SWORD screen_y(int x, int y, int z) const {
        return SWORD(((((x - 128 * vx) + (y - 128 * vy)) / 2 - z) >> 3) + 16);
    }

    int work_pixel(int x, int y) const { return planar_pixel(WScreen, x, y); }
    void set_work_pixel(int x, int y, int colour) {
        for (int p = 0; p < 4; ++p) {
            UBYTE& b = WScreen[p * 32000 + y * 80 + x / 8];
            b        = UBYTE((colour & (1 << p)) ? b | (0x80 >> (x % 8)) : b & ~(0x80 >> (x % 8)));
        }
    }

    struct Box {
        int x, y, w, h;
    };
    // A person-sized sprite (16 x 24, its feet at the thing's position) filled
    // with the sprite colour, then the redraw for it.
    Box draw_thing(int x, int y, int z) {
        const int dx = -8, dy = -24, w = 16, h = 24;
        const Box b{screen_x(x, y) + dx, screen_y(x, y, z) + dy, w, h};
        for (int py = b.y; py < b.y + h; ++py)
            for (int px = b.x; px < b.x + w; ++px)
                if (px >= 0 && px < 640 && py >= 0 && py < 400) set_work_pixel(px, py, kSprite);
        RedrawFrontBlocks(SWORD(x), SWORD(8 * (h + dy) + 4 * dx), SWORD(y),
                          SWORD(8 * (h + dy) - 4 * dx), SWORD(z), SWORD(b.x - 128), SWORD(b.y),
                          SWORD(b.x - 128 + w), SWORD(b.y + h));
        return b;
    }
    std::string picture(const Box& b) const {
        std::string s;
        for (int y = b.y; y < b.y + b.h; ++y) {
            for (int x = b.x; x < b.x + b.w; ++x)
                s += "0123456789abcdef"[work_pixel(x, y)];
            s += '\n';
        }
        return s;
    }
};

TEST_F(FrontBlocks, AWallInFrontIsDrawnOverTheSpriteAndOneBehindIsNot) {
    // A wall of five levels in cell (40, 22), mid-view; people stand on the
    // floor (z 128).
    for (int l = 1; l <= 5; ++l)
        level_of(40, 22, l) = kWall;
    paint_view();
    const std::vector<UBYTE> background(WScreen, WScreen + kWorkScreenSize);
    auto background_pixel = [&](int x, int y) { return planar_pixel(background.data(), x, y); };
    // Behind the wall and half beside it: where the wall stands the sprite is
    // covered by the wall's pixels, elsewhere (the floor) it stays.
    const Box behind = draw_thing(39 * 256 + 224, 20 * 256 + 224, 128);
    int covered      = 0;
    for (int y = behind.y; y < behind.y + behind.h; ++y)
        for (int x = behind.x; x < behind.x + behind.w; ++x) {
            const int bg    = background_pixel(x, y);
            const bool wall = bg >= 8 && bg <= 12;
            covered += wall;
            ASSERT_EQ(work_pixel(x, y), wall ? bg : kSprite) << x << ", " << y << "\n"
                                                             << picture(behind);
        }
    EXPECT_EQ(covered, 8 * 24) << picture(behind);
    // In front of the wall nothing is redrawn over the sprite.
    const Box in_front = draw_thing(41 * 256 + 60, 23 * 256 + 60, 128);
    std::string sprite_only;
    for (int i = 0; i < 24; ++i)
        sprite_only += std::string(16, 'd') + "\n";
    EXPECT_EQ(picture(in_front), sprite_only);
}

TEST_F(FrontBlocks, BudgetsFollowTheLevelAndTheBoxRow) {
    const UBYTE row0[16] = {35, 35, 35, 32, 29, 26, 23, 20, 17, 14, 11, 8, 5, 2, 0, 0};
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(FrontProbeCounts[k], row0[k]) << k;
        for (int l = 1; l < 14; ++l)
            EXPECT_EQ(FrontProbeCounts[16 * l + k], std::max(0, row0[k] - 3 * l)) << l << ", " << k;
    }
    // Outside the table: every probe but the last below it, none above.
    EXPECT_EQ(front_budget(-1), 35);
    EXPECT_EQ(front_budget(224), 0);
    EXPECT_EQ(front_budget(223), 0);
}

// Each row of a box is redrawn from the screen cell of the box's left column
// in that row, with the bottom row's budget 35 - 3 l and one level (three
// probes) less for each row above; when the thing's fractions reach 256 the
// two lowest rows share the bottom budget. The world has walls at random, each
// (level, part) opaque in pixels of its own, so the copied pixels tell which
// cell and which probes a row used.
TEST_F(FrontBlocks, EachRowOfABoxUsesItsOwnCellAndBudget) {
    for (int l = 0; l < 12; ++l)
        set_block(20 + l, [l](int p) {
            return PartPicture::drawn([l, p](int x, int y) {
                return y == l + 2 && x >= 5 * p && x < 5 * p + 4 ? 1 + l % 12 : -1;
            });
        });
    ULONG seed = 12345;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x)
            for (int l = 0; l < 12; ++l) {
                seed              = seed * 1103515245u + 12345u;
                level_of(x, y, l) = UBYTE((seed >> 16) % 2 != 0 ? 20 + l : 0);
            }
    paint_view();
    struct Case {
        int x, y, z;
        std::vector<int> budgets; // from the bottom row up
    } cases[] = {
        {40 * 256 + 30, 22 * 256 + 40, 0, {35, 32, 29, 26, 23}},
        {40 * 256 + 200, 22 * 256 + 120, 0, {35, 35, 32, 29, 26}},
        {41 * 256 + 90, 24 * 256 + 10, 128, {32, 29, 26, 23, 20}},
        {43 * 256 + 180, 23 * 256 + 190, 300, {26, 26, 23, 20, 17}},
    };
    const std::vector<UBYTE> before(WScreen, WScreen + kWorkScreenSize);
    for (const Case& c : cases) {
        // The box of a 48 x 56 frame whose feet are at the thing.
        const int dx = -24, dy = -56, w = 48, h = 56;
        const Box b{screen_x(c.x, c.y) + dx, screen_y(c.x, c.y, c.z) + dy, w, h};
        const int cl = (b.x - 128) >> 5, cr = (b.x - 128 + w) >> 5;
        const int rt = b.y >> 4, rb = (b.y + h) >> 4;
        ASSERT_EQ(int(c.budgets.size()), rb - rt + 1) << c.x << ", " << c.y;
        auto sprite = [&] {
            std::memcpy(WScreen, before.data(), before.size());
            for (int py = std::max(b.y, 0); py < b.y + h; ++py)
                for (int px = b.x; px < b.x + w; ++px)
                    set_work_pixel(px, py, kSprite);
        };
        sprite();
        const std::vector<UBYTE> drawn(WScreen, WScreen + kWorkScreenSize);
        RedrawFrontBlocks(SWORD(c.x), SWORD(8 * (h + dy) + 4 * dx), SWORD(c.y),
                          SWORD(8 * (h + dy) - 4 * dx), SWORD(c.z), SWORD(b.x - 128), SWORD(b.y),
                          SWORD(b.x - 128 + w), SWORD(b.y + h));
        const std::vector<UBYTE> redrawn(WScreen, WScreen + kWorkScreenSize);
        // The same rows one by one: view cell (C, R) is the one that the
        // half-cell position (vx + R + C, vy + R - C) selects.
        sprite();
        for (int r = rt; r <= rb; ++r)
            RedrawFrontRow(SWORD(128 * (vx + r + cl)), SWORD(128 * (vy + r - cl)), cr - cl + 1,
                           c.budgets[size_t(rb - r)], 4 * cl, 1280 * r);
        EXPECT_TRUE(redrawn != drawn) << c.x << ", " << c.y;
        EXPECT_TRUE(std::equal(redrawn.begin(), redrawn.end(), WScreen)) << c.x << ", " << c.y;
    }
}

TEST_F(FrontBlocks, OnlyTheFirstBudgetProbesCountAndAFullMaskCopiesWhole) {
    // The phase-A cell of base (40, 30): level 1 is probes 30..32, (X, Y + 1)
    // part 3, (X, Y) part 1, (X - 1, Y) part 5; level 0 starts at probe 33
    // with (X, Y) part 0.
    const SLONG base    = 30 * 128 + 40;
    level_of(40, 30, 0) = kFloor; // probe 33: part 0 of the floor
    EXPECT_EQ(CollectFrontPhaseA(33, base).found, 0);
    EXPECT_EQ(CollectFrontPhaseA(34, base).found, 1);
    level_of(40, 31, 1) = kWall; // probe 30: an opaque part
    FrontCover cover    = CollectFrontPhaseA(31, base);
    EXPECT_EQ(cover.found, 1);
    EXPECT_FALSE(cover.whole); // full with the last part found: not reported
    cover = CollectFrontPhaseA(36, base);
    EXPECT_EQ(cover.found, 2);
    EXPECT_TRUE(cover.whole);
    for (ULONG m : FrontMask)
        EXPECT_EQ(m, 0xFFFFFFFFu);
}

TEST_F(FrontBlocks, ThingsAboveTheTopLevelsGetNoRedraw) {
    // Walls everywhere at every level: any budget above 0 copies scenery.
    walls_everywhere();
    struct Case {
        int z;
        bool redrawn;
    } cases[] = {{128, true}, {1409, false}, {1663, false}, {1664, false}};
    for (const Case& c : cases) {
        const Box b{300, 200, 16, 24};
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x)
                set_work_pixel(x, y, kSprite);
        RedrawFrontBlocks(SWORD(40 * 256), 0, SWORD(22 * 256), 0, SWORD(c.z), SWORD(b.x - 128),
                          SWORD(b.y), SWORD(b.x - 128 + b.w), SWORD(b.y + b.h));
        EXPECT_EQ(work_pixel(b.x + 3, b.y + b.h - 1) != kSprite, c.redrawn) << c.z;
        EXPECT_EQ(work_pixel(b.x + 3, b.y) != kSprite, c.redrawn) << c.z;
    }
}

TEST_F(FrontBlocks, BoxesReachingOutOfTheViewTouchOnlyTheViewInsideTheirCells) {
    // Walls everywhere in front, so every cell of a box gets copied.
    walls_everywhere();
    // The panel strip holds its own picture; it must stay.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 128; ++x)
            set_work_pixel(x, y, 7);
    const std::vector<UBYTE> before(WScreen, WScreen + kWorkScreenSize);
    struct Case {
        int x, y; // screen position of the sprite's box
    } cases[] = {{120, 100}, {112, 390}, {400, -10}, {632, 200}};
    for (const Case& c : cases) {
        std::memcpy(WScreen, before.data(), before.size());
        for (int py = std::max(c.y, 0); py < std::min(c.y + 24, 400); ++py)
            for (int px = c.x; px < std::min(c.x + 16, 640); ++px)
                set_work_pixel(px, py, kSprite);
        const std::vector<UBYTE> drawn(WScreen, WScreen + kWorkScreenSize);
        RedrawFrontBlocks(SWORD(40 * 256), 0, SWORD(22 * 256), 0, 128, SWORD(c.x - 128), SWORD(c.y),
                          SWORD(c.x - 128 + 16), SWORD(c.y + 24));
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool in_box = x >= c.x && x < c.x + 16 && y >= c.y && y < c.y + 24;
                if (x < 128 || !in_box) {
                    ASSERT_EQ(work_pixel(x, y), planar_pixel(drawn.data(), x, y))
                        << "box " << c.x << ", " << c.y << " at " << x << ", " << y;
                } else {
                    ASSERT_NE(work_pixel(x, y), kSprite) << c.x << ", " << c.y;
                }
            }
    }
}

TEST_F(FrontBlocks, TheRingIsReadThroughItsOrigin) {
    // With the origin at (15, 24) view cell (1, 1) is ring cell (0, 0).
    CacheOriginCol      = 15;
    CacheOriginRow      = 24;
    level_of(40, 31, 1) = kWall;
    UBYTE* ring         = ring_cell(0, 0);
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < 16; ++r)
            std::memset(ring + p * 32000 + r * 80, p == 1 || p == 2 ? 0xFF : 0, 4);
    // The phase-A cell of base (40, 30) from its world point.
    RedrawFrontRow(SWORD(40 * 256), SWORD(30 * 256 + 128), 1, 36, 4, 1280);
    CellPixels six;
    six.fill(6);
    EXPECT_EQ(read_cell(WScreen + 16 + 4 + 1280), six);
}

} // namespace
