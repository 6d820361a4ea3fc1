// The sprite blitters against per-pixel drawings of the same pictures, with
// their clipping exactly as it is defined: the planar blitter drops a sprite
// that starts left of the screen and runs a row on into the next one at the
// right edge; the row-coded blitter clips to the 320 x 200 picture.
#include "test_screen_support.h"

namespace {

using Sprites = ScreenTest;

// A picture with clear pixels, stripes of colours and a border, from a seed.
Picture test_picture(int w, int h, int seed) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = (x * 3 + y * 5 + seed * 7) % 19;
            p.set(x, y, v < 4 ? kClear : v % 16);
        }
    p.frame(0, 0, w, h, (seed + 1) % 16);
    p.set(0, 0, kClear);
    return p;
}

// The planar sprite as defined, pixel by pixel: rows of 8 * bw pixels (the
// padding clear), mirrored as whole rows, rows outside 0..399 dropped, pixels
// past the end of a row continuing on the next.
void ref_planar(Canvas& c, const Picture& p, int x, int y, UWORD flags) {
    int bw = (p.width + 7) / 8;
    flags &= 3;
    if ((bw != 1 && bw != 2 && bw != 4 && bw != 8) || flags == 3) return;
    if ((x >> 3) < 0 || (x >> 3) >= 80) return;
    for (int r = 0; r < p.height; ++r) {
        int row = flags == 2 ? y + p.height - 1 - r : y + r;
        if (row < 0 || row >= 400) continue;
        for (int i = 0; i < 8 * bw; ++i) {
            int src    = flags == 1 ? 8 * bw - 1 - i : i;
            int colour = src < p.width ? p.at(src, r) : kClear;
            long at    = long(row) * 640 + x + i;
            if (colour != kClear && at < 640L * 400) c.px[size_t(at)] = colour;
        }
    }
}

void ref_mcga(Canvas& c, const Picture& p, int x, int y) {
    x >>= 1, y >>= 1;
    for (int r = 0; r < p.height; ++r)
        for (int i = 0; i < p.width; ++i) {
            int X = x + i, Y = y + r;
            if (p.at(i, r) != kClear && X >= 0 && X < 320 && Y >= 0 && Y < 200)
                c.at(X, Y) = p.at(i, r);
        }
}

struct Placement {
    int width, height, x, y;
    UWORD flags;
};

TEST_F(Sprites, PlanarSceneMatchesThePerPixelDrawing) {
    ArenaSprites arena;
    Canvas want = pattern(640, 400, 16);
    encode_planes(want, WScreen);
    const Placement scene[] = {
        // whole sprites of every width that draws, in every orientation
        {5, 9, 3, 4, 0},
        {8, 12, 41, 20, 1},
        {13, 30, 100, 50, 2},
        {16, 16, 205, 7, 0},
        {27, 31, 300, 100, 1},
        {32, 32, 333, 140, 2},
        {60, 40, 401, 180, 0},
        {64, 24, 470, 230, 1},
        // clipped at the top and the bottom, normal and upside down
        {16, 20, 500, -5, 0},
        {16, 20, 530, 395, 0},
        {16, 20, 560, 395, 2},
        {16, 20, 590, -5, 2},
        {32, 40, 20, -39, 1},
        {32, 40, 60, 399, 2},
        // starting in the last bytes of a row: the rest runs on into the next row
        {8, 10, 639, 300, 0},
        {32, 10, 620, 320, 1},
        {64, 10, 600, 340, 0},
        // not drawn: left of the screen, widths of 3, 5, 6 or 7 bytes, flags 3
        {16, 10, -1, 200, 0},
        {20, 10, 100, 300, 0},
        {40, 10, 150, 300, 1},
        {50, 10, 150, 300, 2},
        {16, 10, 200, 300, 3},
        // only the two low flag bits count
        {16, 12, 250, 300, 4},
        {16, 12, 280, 300, 5},
        {16, 12, 310, 300, 6},
        {16, 12, 340, 300, 7},
        // far outside
        {16, 10, 200, 400, 0},
        {16, 10, 200, -10, 2},
        {16, 10, 640, 100, 0},
    };
    int seed = 0;
    for (const Placement& s : scene) {
        Picture p     = test_picture(s.width, s.height, ++seed);
        Sprite sprite = arena.add(encode_planar(p), s.width, s.height);
        DrawASpriteVres16(SWORD(s.x), SWORD(s.y), &sprite, s.flags);
        ref_planar(want, p, s.x, s.y, s.flags);
    }
    EXPECT_TRUE(same_picture(work(), want));
}

TEST_F(Sprites, PlanarEdgeCasesByTheByte) {
    ArenaSprites arena;
    // One group, all opaque, colour 1: plane 0 bits only.
    Sprite one = arena.add({0x00, 0xFF, 0, 0, 0}, 8, 1);
    DrawASpriteVres16(639, 10, &one, 0);
    EXPECT_EQ(WScreen[10 * 80 + 79], 0x01);
    EXPECT_EQ(WScreen[11 * 80 + 0], 0xFE); // the spill byte starts the next row
    // A width of 12 mirrored: the four blank pixels end up on the left.
    Picture twelve(12, 1, 3);
    Sprite mirrored = arena.add(encode_planar(twelve), 12, 1);
    DrawASpriteVres16(16, 20, &mirrored, 1);
    Canvas c = work();
    for (int x = 16; x < 32; ++x)
        EXPECT_EQ(c.at(x, 20), x < 20 ? 0 : 3) << x;
    // A sprite at the last row and byte column spills into the gap after the
    // four planes, never further.
    std::memset(WScreen + kWorkScreenSize, 0, 16);
    Sprite wide = arena.add(Bytes(5 * 8, 0x00), 64, 1); // opaque colour 0, clears
    std::memset(WScreen + 3 * kPlaneStride + 399 * 80, 0xFF, 80);
    std::memset(WScreen + kWorkScreenSize, 0xFF, 8);
    DrawASpriteVres16(639, 399, &wide, 0);
    EXPECT_EQ(WScreen[3 * kPlaneStride + 399 * 80 + 79], 0xFE);
    EXPECT_EQ(WScreen[kWorkScreenSize + 7], 0x01); // its last pixel keeps what was there
    EXPECT_EQ(WScreen[kWorkScreenSize + 8], 0x00); // untouched (was 0)
    EXPECT_EQ(WScreen[kPanelBufferOffset], 0x00);
}

TEST_F(Sprites, PlanarBlitterDrawsOnlyInHires) {
    ArenaSprites arena;
    Sprite s = arena.add(encode_planar(test_picture(16, 8, 1)), 16, 8);
    for (UBYTE mode : {kScreenMcga, kScreenLowres}) {
        ScreenMode = mode;
        DrawASpriteVres16(10, 10, &s, 0);
        DrawASpritePanel(10, 10, &s, 0);
    }
    EXPECT_TRUE(same_picture(work(), Canvas(640, 400)));
    EXPECT_TRUE(same_picture(decode_planes(PanelBuffer), Canvas(640, 400)));
    ScreenMode = kScreenHires;
    DrawASpritePanel(10, 10, &s, 0);
    Canvas want(640, 400);
    ref_planar(want, test_picture(16, 8, 1), 10, 10, 0);
    EXPECT_TRUE(same_picture(decode_planes(PanelBuffer), want));
}

TEST_F(Sprites, PointerWindowBlitClipsToItsWindow) {
    ArenaSprites arena;
    struct Case {
        int width, height, x, y;
    };
    const Case cases[] = {{32, 32, 5, 0}, {32, 32, 0, -10}, {16, 20, 40, 20}, {64, 8, 7, 3},
                          {8, 40, 63, 0}, {7, 8, 0, 0},     {24, 8, 0, 0},    {16, 8, 64, 0},
                          {16, 8, -1, 0}, {16, 8, 0, 32}};
    for (const Case& k : cases) {
        std::memset(pointer_window, 0, sizeof pointer_window);
        Picture p = test_picture(k.width, k.height, k.x + k.y + 20);
        Sprite s  = arena.add(encode_planar(p), k.width, k.height);
        DrawASpritePointerWindow(SWORD(k.x), SWORD(k.y), &s);
        // The window as bytes: rows of 8 bytes, planes 256 apart; a row that
        // runs past its end goes on into the next, and past the last row of a
        // plane into the next plane.
        std::vector<UBYTE> want(sizeof pointer_window, 0);
        int bw = k.width / 8;
        if ((bw == 1 || bw == 2 || bw == 4 || bw == 8) && k.x >= 0 && k.x < 64)
            for (int r = 0; r < k.height; ++r) {
                int row = k.y + r;
                if (row < 0 || row >= 32) continue;
                for (int i = 0; i < 8 * bw; ++i) {
                    if (p.at(i, r) == kClear) continue;
                    for (int pl = 0; pl < 4; ++pl) {
                        size_t bit = size_t((pl * 256 + row * 8) * 8 + k.x + i);
                        UBYTE m    = UBYTE(0x80 >> (bit % 8));
                        if (p.at(i, r) & (1 << pl))
                            want[bit / 8] |= m;
                        else
                            want[bit / 8] &= UBYTE(~m);
                    }
                }
            }
        EXPECT_EQ(std::vector<UBYTE>(pointer_window, pointer_window + sizeof pointer_window), want)
            << k.width << "x" << k.height << " at " << k.x << "," << k.y;
    }
}

TEST_F(Sprites, RowCodedSceneMatchesThePerPixelDrawing) {
    ArenaSprites arena;
    Canvas want = pattern(320, 200, 256);
    for (int i = 0; i < 64000; ++i)
        WScreen[i] = UBYTE(want.px[size_t(i)]);
    const Placement scene[] = {
        {20, 10, 620, 30, 0},  {20, 10, -20, 60, 0},  {20, 10, -39, 90, 0},  {20, 10, -40, 120, 0},
        {30, 25, 100, -20, 0}, {30, 25, 200, 390, 0}, {30, 25, 300, -50, 0}, {30, 25, 300, 400, 0},
        {16, 16, 638, 398, 0}, {127, 60, 10, 200, 0}, {5, 3, 641, 5, 0},     {31, 9, 333, 111, 0},
        {20, 10, 602, 150, 0}, // its last pixel one past the right edge
    };
    int seed = 0;
    for (const Placement& s : scene) {
        Picture p     = test_picture(s.width, s.height, ++seed);
        Sprite sprite = arena.add(encode_row_coded(p), 2 * s.width, 2 * s.height);
        DrawASpriteMCGA(SWORD(s.x), SWORD(s.y), &sprite);
        ref_mcga(want, p, s.x, s.y);
    }
    EXPECT_TRUE(same_picture(mcga(WScreen), want));
}

TEST_F(Sprites, RowCodedSkipAcrossTheLeftEdgeAndTheScreenForm) {
    use_mcga();
    ArenaSprites arena;
    // x = -10: skip 15, three pixels: they land in columns 5..7.
    Sprite s = arena.add({0xF1, 3, 7, 8, 9, 0}, 40, 2);
    DrawASpriteMCGA(-20, 0, &s);
    EXPECT_EQ(WScreen[4], 0);
    EXPECT_EQ(WScreen[5], 7);
    EXPECT_EQ(WScreen[7], 9);
    EXPECT_EQ(WScreen[8], 0);
    DrawASpriteScreenMCGA(100, 100, &s);
    EXPECT_EQ(lin_to_ptr(kVideoMemory)[50 * 320 + 50 + 15], 7);
    EXPECT_EQ(WScreen[50 * 320 + 50 + 15], 0);
}

TEST_F(Sprites, CheckSpritesEmptiesEntriesThatLeaveTheirBlock) {
    // A data block of 200 bytes and a table whose last bytes are a part-entry.
    auto* data = static_cast<UBYTE*>(arena_alloc(200 + 300));
    std::memset(data, 0, 500);
    ULONG base      = ptr_to_lin(data);
    Sprite planar[] = {
        {base, 16, 20},     // 5 * 2 * 20 = 200 bytes: fits exactly
        {base + 1, 16, 20}, // one byte too many
        {base - 10, 8, 1},  // before the block
        {base + 200, 8, 1}, // after it
        {base + 195, 8, 1}, // exactly the last group
        {base + 300, 0, 7}, // empty: left alone
    };
    EXPECT_EQ(CheckSprites(planar, planar + 6, data, data + 200, SpriteCoding::Planar), 3);
    EXPECT_EQ(planar[0].SWidth, 16);
    EXPECT_EQ(planar[1].SWidth, 0);
    EXPECT_EQ(planar[2].SHeight, 0);
    EXPECT_EQ(planar[3].SHeight, 0);
    EXPECT_EQ(planar[4].SWidth, 8);

    const UBYTE rows[] = {
        2,    1, 2, 0xFE, 0, // row of 4 pixels (width 4 after halving 8)
        0xFB, 0,             // a skip of 5: wider than 4
        3,    1, 2,          // a run whose bytes reach the end of the block
    };
    std::memcpy(data, rows, sizeof rows);
    Sprite coded[] = {
        {base, 8, 2},     // one row: fine
        {base, 8, 4},     // two rows: the first is fine, the second has no end
        {base + 5, 8, 2}, // the skip of 5 in a 4-wide sprite
        {base + 7, 8, 2}, // the run runs out of the block (block ends at 10)
        {base, 10, 2},
    };
    const UBYTE* end = data + sizeof rows;
    const auto* table_end =
        reinterpret_cast<const Sprite*>(reinterpret_cast<const UBYTE*>(coded) + 4 * 6 + 3);
    EXPECT_EQ(CheckSprites(coded, table_end, data, end, SpriteCoding::RowCoded), 3);
    EXPECT_EQ(coded[0].SWidth, 8);
    EXPECT_EQ(coded[1].SWidth, 0);
    EXPECT_EQ(coded[2].SWidth, 0);
    EXPECT_EQ(coded[3].SWidth, 0);
    EXPECT_EQ(coded[4].SWidth, 10); // beyond the table: not an entry
    arena_free(data);
}

} // namespace
