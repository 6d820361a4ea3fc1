// The view's position and scrolling: the ring after any scroll sequence, the
// pointer and arrow-key directions, the bounds, set_view's clamping, the dirty
// cells and the present.
#include "library/map_pick.h"
#include "library/pointer.h"
#include "test_view_support.h"
#include "tools/forge/display_data.h"
#include "tools/forge/sprites_data.h"

#include <random>

namespace {

class ViewScroll : public ViewWorld {
  protected:
    // The view as the work screen shows it after a full compose.
    std::vector<UBYTE> composed_view() {
        full_redraw = 1;
        draw_map_view();
        full_redraw = 0;
        std::vector<UBYTE> out;
        for (int p = 0; p < 4; ++p)
            for (int y = 0; y < 400; ++y)
                out.insert(out.end(), WScreen + p * 32000 + y * 80 + 16,
                           WScreen + p * 32000 + y * 80 + 80);
        return out;
    }
    // A fresh paint of the whole ring for the current view, origin at 0, 0.
    std::vector<UBYTE> fresh_view() {
        const SLONG col = CacheOriginCol, row = CacheOriginRow;
        CacheOriginCol = CacheOriginRow = 0;
        for (int r = 0; r < 25; ++r)
            DrawCacheRow(SWORD(view_x + r), SWORD(view_y + r), 16, 0, r);
        std::vector<UBYTE> out = composed_view();
        CacheOriginCol = col, CacheOriginRow = row;
        return out;
    }
};

TEST_F(ViewScroll, TheRingAfterAnyScrollsEqualsAFreshPaint) {
    load_city(1);
    set_bounds(20, 18, 200, 150);
    std::mt19937 dice(7);
    const UWORD directions[] = {1, 2, 4, 5, 6, 8, 9, 10};
    for (int run = 0; run < 6; ++run) {
        set_view(SWORD(60 + 20 * run), SWORD(40 + 10 * run));
        // Long runs push the view into its bounds, where steps turn and stop.
        for (int i = 0; i < 40; ++i) {
            const UWORD d = directions[dice() % 8];
            for (int n = int(dice() % 6); n >= 0; --n)
                scroll_view(d);
        }
        ASSERT_EQ((view_x + view_y) % 2, 0);
        const std::vector<UBYTE> scrolled = composed_view();
        ASSERT_TRUE(scrolled == fresh_view())
            << "run " << run << " view " << view_x << ", " << view_y << " origin " << CacheOriginCol
            << ", " << CacheOriginRow;
    }
}

TEST_F(ViewScroll, StepsTurnAtTheBoundsAndNeverPassThem) {
    set_bounds(18, 18, 150, 120);
    struct Case {
        int vx, vy;
        UWORD direction;
        int want_x, want_y;
    } cases[] = {
        {100, 60, 8, 101, 61},
        {100, 60, 4, 99, 59},
        {100, 60, 2, 101, 59},
        {100, 60, 1, 99, 61},
        {100, 60, 5, 98, 60},
        {100, 60, 6, 100, 58},
        {100, 60, 9, 100, 62},
        {100, 60, 10, 102, 60},
        {150, 60, 8, 150, 62},   // down turns down-left
        {100, 120, 8, 102, 120}, // down turns down-right
        {150, 120, 8, 150, 120}, // blocked both ways
        {18, 60, 4, 18, 58},
        {150, 60, 2, 150, 58},
        {18, 60, 1, 18, 62},
        // A diagonal step that would pass its bound stops at it.
        {149, 60, 10, 149, 60},
        {19, 60, 5, 19, 60},
        {100, 119, 9, 100, 119},
        {100, 19, 6, 100, 19},
        {149, 61, 2, 150, 60},
    };
    for (const Case& c : cases) {
        view_x = SWORD(c.vx), view_y = SWORD(c.vy);
        for (auto& row : dirty_cells)
            std::memset(row, 0, sizeof row);
        full_redraw = 0;
        scroll_view(c.direction);
        EXPECT_EQ(view_x, c.want_x) << c.vx << ", " << c.vy << " direction " << c.direction;
        EXPECT_EQ(view_y, c.want_y) << c.vx << ", " << c.vy << " direction " << c.direction;
        // Whatever happened, everything is marked.
        EXPECT_EQ(full_redraw, 1);
        EXPECT_EQ(dirty_cells[24][15], 1);
    }
}

TEST_F(ViewScroll, PointerEdgesAndArrowKeysChooseTheDirection) {
    set_bounds(0, 0, 250, 250);
    struct Case {
        int x, y;
        std::vector<UBYTE> keys;
        int dx, dy; // expected view change
    } cases[] = {
        {0, 0, {}, -2, 0},
        {0, 398, {}, 0, 2},
        {0, 200, {}, -1, 1},
        {638, 0, {}, 0, -2},
        {638, 398, {}, 2, 0},
        {638, 200, {}, 1, -1},
        {300, 0, {}, -1, -1},
        {300, 398, {}, 1, 1},
        {300, 200, {}, 0, 0},
        {638, 200, {0x50}, 2, 0},       // down arrow with the pointer at the right: 10
        {300, 200, {0x48, 0x50}, 1, 1}, // up and down together: down wins
        {300, 200, {0x4B}, -1, 1},
        {300, 200, {0x4D, 0x48}, 0, -2},
    };
    for (const Case& c : cases) {
        view_x = 100, view_y = 100;
        full_redraw = 0;
        std::memset(KeyOn, 0, sizeof KeyOn);
        for (UBYTE k : c.keys)
            KeyOn[k] = 1;
        scroll_by_pointer(SWORD(c.x), SWORD(c.y));
        EXPECT_EQ(view_x - 100, c.dx) << c.x << ", " << c.y;
        EXPECT_EQ(view_y - 100, c.dy) << c.x << ", " << c.y;
        // No step, no marks.
        EXPECT_EQ(full_redraw, c.dx != 0 || c.dy != 0 ? 1 : 0) << c.x << ", " << c.y;
    }
}

TEST_F(ViewScroll, SetViewClampsAndMakesTheOriginEven) {
    set_bounds(18, 18, 150, 120);
    set_view(9, 300);
    EXPECT_EQ(view_x, 18);
    EXPECT_EQ(view_y, 120);
    set_view(37, 41);
    EXPECT_EQ(view_x, 36);
    EXPECT_EQ(view_y, 40);
    EXPECT_EQ(CacheOriginCol, 0);
    EXPECT_EQ(CacheOriginRow, 0);
    EXPECT_EQ(full_redraw, 1);
    // Crossed bounds: the smallest wins.
    set_bounds(100, 100, 50, 50);
    set_view(70, 70);
    EXPECT_EQ(view_x, 100);
    EXPECT_EQ(view_y, 100);
}

TEST_F(ViewScroll, TwoStepsPaintTheExposedRowsIntoTheRowsThatLeft) {
    load_city(2);
    set_bounds(0, 18, 250, 180);
    set_view(80, 60);
    scroll_view(8);
    scroll_view(8);
    EXPECT_EQ(view_x, 82);
    EXPECT_EQ(view_y, 62);
    EXPECT_EQ(CacheOriginRow, 2);
    // Ring rows 0 and 1 (which left the view) hold view rows 23 and 24.
    const std::vector<UBYTE> scrolled = composed_view();
    EXPECT_TRUE(scrolled == fresh_view());
}

TEST_F(ViewScroll, PickingFindsThePartDrawnUnderThePointer) {
    // Whatever the view shows at a pixel is the picked part's pixel there
    // (the forged parts carry no plane bits under clear pixels).
    load_city(3);
    for (auto [vx, vy] : {std::pair{80, 60}, std::pair{81, 61}}) {
        set_view(SWORD(vx & ~1), SWORD(vy & ~1));
        if (vx & 1) scroll_view(8);
        draw_map_view();
        int picked = 0;
        for (int py = 0; py < 400; py += 7)
            for (int px = 128; px < 640; px += 5) {
                MMouseX = UWORD(px), MMouseY = UWORD(py);
                PickedBlock = 0, PickedPart = 99;
                pick_map_point();
                if (PickedPart == 99) {
                    EXPECT_EQ(work_pixel(px, py), 0) << px << ", " << py; // nothing there
                    continue;
                }
                ++picked;
                const UBYTE* column = map_column(PickedBlock % kMapCells);
                ASSERT_NE(column, nullptr);
                const BlockPart* part = block_part(column[PickedBlock / kMapCells], PickedPart);
                ASSERT_NE(part, nullptr);
                const int bit = (px - 128) & 31, row = py & 15;
                const UBYTE* r = reinterpret_cast<const UBYTE*>(&part->Rows[row]);
                int colour     = 0;
                for (int p = 0; p < 4; ++p)
                    if (r[4 + 4 * p + bit / 8] & (0x80 >> (bit % 8))) colour |= 1 << p;
                ASSERT_EQ(work_pixel(px, py), colour)
                    << "view " << vx << ", " << vy << " pixel " << px << ", " << py;
            }
        EXPECT_GT(picked, 4000);
    }
}

TEST_F(ViewScroll, MarkRectTouchesTheCellsOfTheView) {
    struct Case {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> cells; // (column, row) marked; empty: none
    } cases[] = {
        {100, 10, 120, 20, {{0, 0}, {0, 1}}}, // left of the view: (-28)/32 = 0
        {200, -30, 300, -16, {}},             // above (-15 / 16 is row 0)
        {640, 10, 700, 20, {}},               // right
        {600, 390, 700, 500, {{14, 24}, {15, 24}}},
        {160, 16, 191, 31, {{1, 1}}},
    };
    for (const Case& c : cases) {
        for (auto& row : dirty_cells)
            std::memset(row, 0, sizeof row);
        mark_rect_dirty(SWORD(c.x1), SWORD(c.y1), SWORD(c.x2), SWORD(c.y2));
        int marked = 0;
        for (int r = 0; r < 25; ++r)
            for (int col = 0; col < 16; ++col)
                marked += dirty_cells[r][col] != 0;
        EXPECT_EQ(marked, int(c.cells.size())) << c.x1 << ", " << c.y1;
        for (auto [col, r] : c.cells)
            EXPECT_EQ(dirty_cells[r][col], 3) << col << ", " << r;
    }
}

TEST_F(ViewScroll, PresentCopiesDirtyCellsAndThePanelAndSpritesFadeAfterThreeFrames) {
    load_city(1);
    MMouseX = 0, MMouseY = 0; // the pointer's box lies left of the view
    set_view(80, 60);
    draw_map_view();
    present_mission_view(); // the whole picture, once
    EXPECT_EQ(full_redraw, 0);
    const int bg = work_pixel(300, 100), clean_bg = work_pixel(130, 100);
    EXPECT_EQ(video_pixel(300, 100), bg);
    // The frame after a full mark restores and shows every cell once more.
    draw_map_view();
    present_mission_view();
    for (auto& row : dirty_cells)
        for (UBYTE c : row)
            ASSERT_EQ(c, 0);
    // Now paint the whole work screen over: only what is marked goes out.
    for (int p = 0; p < 4; ++p)
        std::memset(WScreen + p * 32000, p == 0 ? 0xFF : 0, 32000);
    mark_rect_dirty(300, 100, 310, 110); // a sprite's box in cell (5, 6)
    present_mission_view();
    EXPECT_EQ(video_pixel(300, 100), 1);
    EXPECT_EQ(video_pixel(5, 5), 1);            // the panel strip
    EXPECT_EQ(video_pixel(130, 100), clean_bg); // a clean cell: not copied
    EXPECT_EQ(dirty_cells[6][5], 2);
    // The sprite is not drawn again: its cell is restored from the ring and
    // shown until its counter runs out.
    for (int frame = 0; frame < 2; ++frame) {
        draw_map_view();
        present_mission_view();
    }
    EXPECT_EQ(dirty_cells[6][5], 0);
    EXPECT_EQ(video_pixel(300, 100), bg);
    draw_map_view();
    present_mission_view(); // nothing left to copy
    EXPECT_EQ(video_pixel(300, 100), bg);
}

// The pointer at the right end of the screen is drawn past the row's end into
// the start of the rows below; the present shows the panel strip there as it
// was, not the pointer's spill.
TEST_F(ViewScroll, APointerAtTheRightEndSpillsNothingIntoThePanelStrip) {
    const Bytes t = forge_pointer_table(), d = forge_pointer_data();
    auto* table = static_cast<UBYTE*>(arena_alloc(t.size()));
    auto* data  = static_cast<UBYTE*>(arena_alloc(d.size()));
    auto* saved = static_cast<UBYTE*>(arena_alloc(5296));
    std::memcpy(table, t.data(), t.size());
    std::memcpy(data, d.data(), d.size());
    auto* first = reinterpret_cast<Sprite*>(table);
    RelocatePointerSprites(first, reinterpret_cast<Sprite*>(table + t.size()), ptr_to_lin(data));
    CurrentPointer = first + 1;
    MouseOldData   = saved;
    for (int x : {600, 630}) {
        for (int p = 0; p < 4; ++p)
            std::memset(WScreen + p * 32000, p == 2 ? 0xFF : 0, 32000); // colour 4
        mark_all_dirty();
        MMouseX = UWORD(x), MMouseY = 120;
        present_mission_view();
        for (int y = 96; y < 150; ++y)
            for (int px = 0; px < 32; ++px)
                ASSERT_EQ(video_pixel(px, y), 4) << "pointer at " << x << ": " << px << ", " << y;
        MouseOldW = 0;
    }
    CurrentPointer = nullptr;
    MouseOldData   = nullptr;
    arena_free(table);
    arena_free(data);
    arena_free(saved);
}

} // namespace
