// The clipped primitives against per-pixel drawings, and the edge cases of
// their clipping and of the half-resolution modes.
#include "test_screen_support.h"

#include <cstdlib>
#include <set>
#include <utility>

namespace {

using Draw = ScreenTest;

// A clip rectangle in canvas pixels. Points given to the ref_ functions count from its left, top
// corner, as the library's coordinates do after SetGraphicsWindow.
struct Window {
    int left, top, width, height;
};

// Per-pixel references: a point is drawn when it lies in the window.
void ref_pixel(Canvas& c, const Window& w, int x, int y, int colour) {
    // Only the window is tested, not the canvas, so a window must lie wholly inside the canvas it
    // is used with.
    if (x >= 0 && x < w.width && y >= 0 && y < w.height) c.at(w.left + x, w.top + y) = colour;
}
// Width and height count pixels, so the far edge is excluded. A negative extent puts the box
// before its start: x 100 with bw -20 covers columns 80 to 99. Zero draws nothing.
void ref_box(Canvas& c, const Window& w, int x, int y, int bw, int bh, int colour) {
    if (bw < 0) x += bw, bw = -bw;
    if (bh < 0) y += bh, bh = -bh;
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i)
            ref_pixel(c, w, x + i, y + j, colour);
}

TEST_F(Draw, SceneOfSpansBoxesAndPixelsMatchesAPerPixelDrawing) {
    Canvas want = pattern(640, 400, 16);
    // Both sides start from the same non-blank picture, so a stray write shows up, not just a
    // missing one. The picture is never reset between windows, and the single comparison at the
    // end judges all the drawing together.
    encode_planes(want, WScreen);
    const Window windows[] = {{0, 0, 640, 400}, {0, 272, 128, 128}, {133, 7, 301, 250}};
    for (const Window& w : windows) {
        SetGraphicsWindow(w.left, w.top, w.width, w.height);
        for (int k = 0; k < 40; ++k) {
            // x runs from -40 to 659 and y from -30 to 429, so shapes start before, inside and
            // beyond the windows.
            int x = (k * 97) % 700 - 40, y = (k * 61) % 460 - 30, colour = k % 16;
            int len = (k * 37) % 90;
            // Spans include both end points, hence len + 1 pixels in the reference. DrawBox takes
            // a size instead, so its arguments pass to ref_box unchanged.
            DrawHLine(x, x + len, y, colour);
            ref_box(want, w, x, y, len + 1, 1, colour);
            DrawVLine(y, y + len, x + 3, (colour + 5) % 16);
            ref_box(want, w, x + 3, y, 1, len + 1, (colour + 5) % 16);
            // Every third k gives a width that is negative or zero, and even k a negative height,
            // so all four growth directions occur, as does the empty box at k = 0.
            DrawBox(x + 7, y + 2, k % 3 ? len / 2 : -len / 2, k % 2 ? 9 : -9, (colour + 9) % 16);
            ref_box(want, w, x + 7, y + 2, k % 3 ? len / 2 : -len / 2, k % 2 ? 9 : -9,
                    (colour + 9) % 16);
            DrawPixel(x + 11, y + 1, (colour + 3) % 16);
            ref_pixel(want, w, x + 11, y + 1, (colour + 3) % 16);
        }
    }
    EXPECT_TRUE(same_picture(work(), want));
}

TEST_F(Draw, HorizontalSpansWriteTheirEdgeMasks) {
    struct Case {
        int x1, x2;
        std::vector<std::pair<int, UBYTE>> bytes; // byte column, bits set
    };
    // The leftmost pixel of a byte is its high bit: x 3..5 sets 0x10, 0x08 and 0x04, together
    // 0x1C. 630..700 is cut at 639 and starts at bit 6 of byte 78, giving 0x03 and then 0xFF.
    // 0..47 ends exactly on a byte boundary, so byte 6 has to stay 0.
    const Case cases[] = {
        {3, 5, {{0, 0x1C}}},
        {6, 9, {{0, 0x03}, {1, 0xC0}}},
        {0, 47, {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0x00}}},
        {630, 700, {{78, 0x03}, {79, 0xFF}}},
        {-20, 2, {{0, 0xE0}}},
    };
    for (const Case& c : cases) {
        std::memset(WScreen, 0, kWorkBlockSize);
        // Colour 1 has a single plane bit, and that plane lies at the start of WScreen with 80
        // bytes a row, so row 9 can be read directly at 9 * 80.
        DrawHLine(c.x1, c.x2, 9, 1);
        for (auto [b, bits] : c.bytes)
            EXPECT_EQ(WScreen[9 * 80 + b], bits) << c.x1 << ".." << c.x2;
        EXPECT_EQ(WScreen[10 * 80], 0); // nothing spills into the next row
    }
}

TEST_F(Draw, ClippingAtTheWindowEdges) {
    // All bits set is colour 15 everywhere, so drawing in colour 0 has to clear every plane to
    // pass.
    std::memset(WScreen, 0xFF, kWorkScreenSize);
    DrawVLine(0, 399, 128, 0);
    Canvas c = work();
    for (int y = 0; y < 400; ++y)
        ASSERT_EQ(c.at(128, y), 0) << y;
    EXPECT_EQ(c.at(127, 0), 15);
    std::memset(WScreen, 0xFF, kWorkScreenSize);
    // From here coordinates count from screen (0, 272). Each draw before the comparison is outside
    // the window or empty. Row -1 would be screen row 271, which exists, so only the window's
    // clipping can keep that span off the picture.
    SetGraphicsWindow(0, 272, 128, 128);
    DrawVLine(0, 399, 128, 0); // x = 128 is not < 128
    DrawPixel(128, 5, 0);
    DrawPixel(-1, 5, 0);
    DrawPixel(5, 128, 0);
    DrawHLine(0, 500, -1, 0);
    DrawBox(128, 0, 5, 5, 0);
    DrawBox(10, 10, 0, 5, 0);
    EXPECT_TRUE(same_picture(work(), Canvas(640, 400, 15)));
    // The last pixel inside the window: row 127 is screen row 272 + 127 = 399.
    DrawPixel(127, 127, 0);
    EXPECT_EQ(work().at(127, 399), 0);
    DrawBox(100, 100, -20, 10, 3);
    EXPECT_EQ(work().at(80, 272 + 100), 3);
    EXPECT_EQ(work().at(79, 272 + 100), 15);
}

TEST_F(Draw, LinesStayWithinHalfAPixelOfTheIdealLine) {
    // These cover both major axes, horizontal, vertical and diagonal lines, both directions of
    // travel, and one that starts off the screen.
    const int lines[][4] = {{0, 0, 5, 0},      {10, 10, 60, 31},   {10, 300, 90, 200},
                            {50, 10, 61, 200}, {400, 20, 380, 90}, {-30, -10, 30, 20},
                            {5, 5, 5, 40},     {7, 7, 27, 27}};
    for (const auto& l : lines) {
        std::memset(WScreen, 0, kWorkScreenSize);
        DrawLine(l[0], l[1], l[2], l[3], 9);
        Canvas c = work();
        int dx = std::abs(l[2] - l[0]), dy = std::abs(l[3] - l[1]);
        bool xmajor = dx >= dy;
        std::set<int> majors;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) {
                if (c.at(x, y) == 0) continue;
                // The distance from the ideal line, times the major extent.
                long cross = long(x - l[0]) * (l[3] - l[1]) - long(y - l[1]) * (l[2] - l[0]);
                // Doubling avoids fractions: the minor distance may be at most half a pixel. For
                // (10,10) to (60,31) the major extent is 50. At x 11, y 10 gives 2 * 21 = 42 and
                // passes, while y 11 gives 2 * 29 = 58 and would fail.
                EXPECT_LE(2 * std::labs(cross), long(xmajor ? dx : dy)) << x << "," << y;
                // insert reports false for a coordinate already seen, so a second point in the
                // same column, or row for a steep line, fails.
                EXPECT_TRUE(majors.insert(xmajor ? x : y).second) << "two points in one column";
            }
        int lo         = xmajor ? std::min(l[0], l[2]) : std::min(l[1], l[3]);
        int hi         = xmajor ? std::max(l[0], l[2]) : std::max(l[1], l[3]);
        size_t visible = 0;
        // Counting m >= 0 is enough because the one clipped line enters through the left edge: at
        // x 0 it is already at y 5, leaving the 31 columns 0..30. A line cut at another edge would
        // need a different count.
        for (int m = lo; m <= hi; ++m)
            visible += m >= 0;
        EXPECT_EQ(majors.size(), visible) << l[0] << "," << l[1];
    }
}

// Exact points where the rules leave no choice: a Bresenham error of 0 moves
// the minor coordinate; the midpoint circle's decision steps 6 and 10; the
// half-resolution modes step by 2 (pixels at half the logical position).
TEST_F(Draw, LinesAndCirclesPlotTheirExactPoints) {
    using Points = std::set<std::pair<int, int>>;
    // Collects every non-zero pixel, so the buffer has to be cleared before each draw. With half
    // set, the points are in 320 by 200 pixels, not logical coordinates.
    auto lit     = [&](bool half) {
        Points p;
        const Canvas c = half ? mcga(WScreen) : work();
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (c.at(x, y) != 0) p.insert({x, y});
        return p;
    };
    struct LineCase {
        bool half;
        int x1, y1, x2, y2;
        Points want;
    };
    // In the first case dx is 4 and dy 2, so the error starts at 2 * 2 - 4 = 0 and y moves at
    // once. It then goes -4, 0, -4, giving y 11, 11, 12, 12. The third case is the second one
    // doubled, so it must light the same pixels.
    const LineCase lines[] = {
        {false, 10, 10, 14, 12, {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}}},
        {false, 10, 10, 12, 14, {{10, 10}, {11, 11}, {11, 12}, {12, 13}, {12, 14}}},
        {true, 20, 20, 24, 28, {{10, 10}, {11, 11}, {11, 12}, {12, 13}, {12, 14}}},
    };
    for (const LineCase& l : lines) {
        l.half ? use_mcga() : use_hires();
        std::memset(WScreen, 0, kWorkBlockSize);
        DrawLine(l.x1, l.y1, l.x2, l.y2, 9);
        EXPECT_EQ(lit(l.half), l.want) << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
    }
    struct CircleCase {
        bool half;
        int r;
        std::vector<std::pair<int, int>> octant; // (a, b) as plotted
    };
    // For r 8 the decision starts at 3 - 16 = -13 and goes -7, 3, -11, 7, 5. b drops after each
    // value that is not negative: after a = 2 and a = 4. The octant ends once a would pass b.
    const CircleCase circles[] = {
        {false, 8, {{0, 8}, {1, 8}, {2, 8}, {3, 7}, {4, 7}, {5, 6}}},
        {false,
         13,
         {{0, 13}, {1, 13}, {2, 13}, {3, 13}, {4, 12}, {5, 12}, {6, 12}, {7, 11}, {8, 10}, {9, 9}}},
        {true, 10, {{0, 10}, {2, 10}, {4, 10}, {6, 8}, {8, 8}}},
    };
    for (const CircleCase& c : circles) {
        c.half ? use_mcga() : use_hires();
        std::memset(WScreen, 0, kWorkBlockSize);
        DrawCircle(100, 100, c.r, 4);
        Points want;
        const int k = c.half ? 2 : 1;
        for (auto [a, b] : c.octant)
            for (int sa : {-1, 1})
                for (int sb : {-1, 1}) {
                    // Each octant point gives eight reflections, and the set merges those that
                    // coincide when a is 0 or equals b. In half resolution (6, 8) lands on pixel
                    // (106 / 2, 108 / 2) = (53, 54).
                    want.insert({(100 + sa * a) / k, (100 + sb * b) / k});
                    want.insert({(100 + sb * b) / k, (100 + sa * a) / k});
                }
        EXPECT_EQ(lit(c.half), want) << "r " << c.r;
    }
}

TEST_F(Draw, CirclesLieOnTheRadiusAndDiscsFollowTheirRows) {
    for (int r : {1, 2, 5, 13, 40}) {
        std::memset(WScreen, 0, kWorkScreenSize);
        DrawCircle(200, 200, r, 4);
        Canvas c  = work();
        int count = 0;
        for (int y = 150; y < 250; ++y)
            for (int x = 150; x < 250; ++x) {
                if (!c.at(x, y)) continue;
                ++count;
                // The difference of squares is about 2 * r times the distance from the circle, so
                // a bound of r means roughly half a pixel.
                int d = (x - 200) * (x - 200) + (y - 200) * (y - 200) - r * r;
                EXPECT_LE(std::abs(d), r) << "r " << r << " at " << x << "," << y;
                // Mirrors left to right and top to bottom, then swaps the axes. The swap is simply
                // (y, x) because both centre coordinates are 200.
                EXPECT_TRUE(c.at(400 - x, y) && c.at(x, 400 - y) &&
                            c.at(200 + y - 200, x)); // symmetric
            }
        // A lower bound against gaps; radius 1 meets it exactly with its four points.
        EXPECT_GE(count, 4 * r);
    }
    std::memset(WScreen, 0, kWorkScreenSize);
    // Radius 0 plots just the centre and a negative radius nothing, so one lit pixel is expected
    // in total.
    DrawCircle(20, 20, 0, 5);
    DrawCircle(60, 60, -3, 5);
    Canvas c = work();
    int lit  = 0;
    for (int v : c.px)
        lit += v != 0;
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(c.at(20, 20), 5);

    // Returns the number of lit pixels in each row from top to bottom, leaving out blank rows. It
    // checks widths only, not where a row sits.
    auto disc_rows = [&](int size) {
        std::memset(WScreen, 0, kWorkScreenSize);
        DrawDisc(100, 100, size, 6);
        Canvas d = work();
        std::vector<int> widths;
        for (int y = 80; y <= 120; ++y) {
            int w = 0;
            for (int x = 80; x <= 120; ++x)
                w += d.at(x, y) != 0;
            if (w) widths.push_back(w);
        }
        return widths;
    };
    EXPECT_EQ(disc_rows(1), (std::vector<int>{1, 3, 1})); // a plus sign, like size 2
    EXPECT_EQ(disc_rows(2), (std::vector<int>{1, 3, 1}));
    EXPECT_EQ(disc_rows(3), (std::vector<int>{3, 5, 5, 5, 3}));
    EXPECT_EQ(disc_rows(4), (std::vector<int>{3, 5, 7, 7, 7, 5, 3}));
    EXPECT_EQ(disc_rows(5), (std::vector<int>{3, 7, 7, 9, 9, 9, 7, 7, 3}));
    EXPECT_EQ(disc_rows(6), (std::vector<int>{5, 9, 9, 11, 11, 11, 11, 11, 9, 9, 5}));
    EXPECT_EQ(disc_rows(7), (std::vector<int>{5, 9, 11, 11, 13, 13, 13, 13, 13, 11, 11, 9, 5}));
    // Size 20 yields only 15 rows of at most 15 pixels, so the disc does not keep growing with its
    // size.
    EXPECT_EQ(disc_rows(20),
              (std::vector<int>{5, 9, 11, 13, 13, 15, 15, 15, 15, 15, 13, 13, 11, 9, 5}));
}

TEST_F(Draw, PanelFormsDrawIntoTheSecondBuffer) {
    DrawHLinePanel(0, 20, 3, 15);
    DrawVLinePanel(0, 20, 30, 15);
    DrawBoxPanel(40, 0, 8, 8, 15);
    EXPECT_EQ(decode_planes(PanelBuffer).at(10, 3), 15);
    EXPECT_EQ(decode_planes(PanelBuffer).at(30, 10), 15);
    EXPECT_EQ(decode_planes(PanelBuffer).at(47, 7), 15);
    // The work screen is not cleared here, so this relies on the fixture starting it at zero.
    EXPECT_TRUE(same_picture(work(), Canvas(640, 400, 0)));
}

TEST_F(Draw, McgaSceneOfBoxesAndPixelsMatchesAPerPixelDrawing) {
    use_mcga();
    Canvas want = pattern(320, 200, 256);
    for (int i = 0; i < 64000; ++i)
        WScreen[i] = UBYTE(want.px[size_t(i)]);
    for (int k = 0; k < 60; ++k) {
        // Boxes kept inside the screen, as the MCGA callers keep them.
        int x = (k * 97) % 560, y = (k * 61) % 330, w = 3 + (k * 37) % 77, h = 2 + (k * 13) % 69;
        if (k % 4 == 1) x += w, w = -w; // a negative width starts w to the left
        int colour = 16 + k * 3;
        DrawBox(x, y, w, h, colour);
        int bx = x, bw = w;
        if (bw < 0) bx += bw, bw = -bw;
        // Position and size are each rounded down to even before halving. At k = 1 the box is x
        // 97, y 61, 40 by 15, which fills 20 columns from 48 and 7 rows from 30.
        for (int j = 0; j < (h & ~1) / 2; ++j)
            for (int i = 0; i < (bw & ~1) / 2; ++i)
                want.at((bx & ~1) / 2 + i, (y & ~1) / 2 + j) = colour;
        DrawPixel(x + 5, y + 3, colour + 1);
        want.at((x + 5) / 2, (y + 3) / 2) = colour + 1;
    }
    EXPECT_TRUE(same_picture(mcga(WScreen), want));
}

TEST_F(Draw, McgaWritesAtHalfResolutionAndLowresNotAtAll) {
    use_mcga();
    DrawLine(0, 0, 5, 0, 7);
    Canvas c = mcga(WScreen);
    // The line steps through logical x 0, 2, 4 and 6, so an odd end point of 5 still lights pixel
    // 3.
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(c.at(x, 0), x < 4 ? 7 : 0) << x;
    DrawBox(10, 21, 31, 40, 9);  // made even: x 10, y 20, w 30, h 40
    DrawBox(100, 100, 1, 30, 9); // w 1 becomes 0
    DrawPixel(7, 9, 200);
    DrawHLine(0, 100, 50, 3); // the spans are hi-res only
    c = mcga(WScreen);
    // In pixels the box covers columns 5..19 and rows 10..29; the checks take its first and last
    // corners and the pixels just beyond.
    EXPECT_EQ(c.at(5, 10), 9);
    EXPECT_EQ(c.at(19, 29), 9);
    EXPECT_EQ(c.at(20, 29), 0);
    EXPECT_EQ(c.at(19, 30), 0);
    EXPECT_EQ(c.at(50, 50), 0);
    EXPECT_EQ(c.at(3, 4), 200);
    EXPECT_EQ(c.at(0, 25), 0);

    ScreenMode = kScreenLowres;
    // Taken after the MCGA drawing, so the comparison covers a block that is not blank.
    std::vector<UBYTE> before(WScreen, WScreen + kWorkBlockSize);
    DrawPixel(5, 5, 1);
    DrawLine(0, 0, 100, 50, 1);
    DrawBox(0, 0, 50, 50, 1);
    DrawHLine(0, 50, 1, 1);
    DrawVLine(0, 50, 1, 1);
    DrawCircle(50, 50, 10, 1);
    DrawDisc(50, 50, 5, 1);
    EXPECT_EQ(std::vector<UBYTE>(WScreen, WScreen + kWorkBlockSize), before);
}

} // namespace
