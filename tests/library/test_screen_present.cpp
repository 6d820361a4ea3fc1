// Modes, palettes, the retrace wait and the copies between the work screen,
// the second buffer and video memory.
#include "test_screen_support.h"

#include "host/mouse.h"
#include "host/ports.h"

namespace {

using Present = ScreenTest;

TEST_F(Present, SetVideoModeSetsTheModeAndTheLogicalMouseRange) {
    mouse_set_present(true);
    mouse_reset();
    for (UWORD mode : {UWORD(0x13), UWORD(0x12)}) {
        SetVideoMode(mode);
        EXPECT_EQ(GetVideoMode(), mode);
        // The move goes far past any limit, so the position read back is the largest the mouse
        // range allows. It is 638 by 398 in both modes, so mode 0x13 also takes its mouse in 640 x
        // 400 units.
        mouse_feed_move(5000, 5000);
        SWORD x = 0, y = 0;
        mouse_position(&x, &y, nullptr);
        EXPECT_EQ(x, 638);
        EXPECT_EQ(y, 398);
    }
    ResetScreen(3);
    EXPECT_EQ(GetVideoMode(), 3);
}

TEST_F(Present, SetPaletteLoadsWhatTheModeUses) {
    std::vector<UBYTE> pal(768);
    // Values run from 1 to 61, which fits the DAC's six bits and leaves no component zero.
    for (size_t i = 0; i < pal.size(); ++i)
        pal[i] = UBYTE(i % 61 + 1);
    struct Case {
        UBYTE mode;
        UBYTE bios;
        int colours;
    };
    for (Case c : {Case{kScreenHires, 0x12, 16}, Case{kScreenLowres, 0x12, 16},
                   Case{kScreenMcga, 0x13, 256}}) {
        ScreenMode = c.mode;
        bios_set_video_mode(c.bios);
        // Port 0x3C8 selects the entry to write and three writes to 0x3C9 fill its red, green and
        // blue. A 16-colour load that ran on would replace this 0x2A (42) with pal[48], which is
        // 49.
        outp(0x3C8, 16);
        for (int i = 0; i < 3; ++i)
            outp(0x3C9, 0x2A); // colour 16 marked
        SetPalette(pal.data());
        for (int i = 0; i < 3 * c.colours; ++i)
            ASSERT_EQ(vga_dac(i / 3, i % 3), pal[size_t(i)]) << i;
        if (c.colours == 16) {
            EXPECT_EQ(vga_dac(16, 0), 0x2A);
            // The attribute registers must map each pixel value to itself. The BIOS default for
            // mode 0x12 sends colour 6 to DAC entry 0x14, for example, so the palette's first 16
            // entries would otherwise not all be the ones shown.
            for (int r = 0; r < 16; ++r)
                EXPECT_EQ(vga_attribute(r), r);
        }
    }
    set_colour(3, 63, 0, 63);
    EXPECT_EQ(vga_dac(3, 0), 63);
    EXPECT_EQ(vga_dac(3, 1), 0);
}

TEST_F(Present, WaitVbiReturnsInTheRetraceAndAtOnceDuringOne) {
    use_hires();
    // Leave any retrace already running, so that the first WaitVbi has to wait for the next one
    // and the second is called inside it.
    while (vga_retrace_active())
        host_idle();
    WaitVbi();
    EXPECT_TRUE(vga_retrace_active());
    uint64_t at = host_clock();
    WaitVbi();
    EXPECT_LT(host_clock() - at, 20u);
}

TEST_F(Present, ClearsFillOnlyInHires) {
    use_hires();
    ClearScreen(0x55AA55AA);
    for (int p = 0; p < 4; ++p) {
        // The fill value is stored as a little-endian dword, low byte first: 0x55AA55AA gives AA
        // 55 AA 55. Even offsets therefore hold 0xAA and odd ones, the plane's last byte included,
        // 0x55.
        EXPECT_EQ(vga_plane(p)[0], 0xAA);
        EXPECT_EQ(vga_plane(p)[1], 0x55);
        EXPECT_EQ(vga_plane(p)[kVideoPlaneBytes - 1], 0x55);
    }
    ClearWScreen(WScreen, 0x01010101);
    EXPECT_EQ(WScreen[0], 1);
    EXPECT_EQ(WScreen[kWorkScreenSize - 1], 1);
    EXPECT_EQ(WScreen[kWorkScreenSize], 0);
    for (UBYTE mode : {kScreenMcga, kScreenLowres}) {
        ScreenMode = mode;
        ClearWScreen(WScreen, 0x07070707);
        ClearScreen(0);
        // Both buffers still hold the hi-res fills, 1 and 0xAA; a clear that ran in these modes
        // would have left 7 and 0.
        EXPECT_EQ(WScreen[0], 1);
        EXPECT_EQ(vga_plane(0)[0], 0xAA);
    }
}

TEST_F(Present, WholeScreenCopyLandsFortyRowsDownWhateverTheRegisters) {
    use_hires();
    Canvas picture = pattern(640, 400, 16);
    encode_planes(picture, WScreen);
    ClearScreen(0xFFFFFFFF);
    // The low byte picks the graphics controller register and the high byte is its value. Left in
    // force, write mode 2 would take each byte as a colour number, and the mask 0x0F would let
    // only the right four pixels of a byte change.
    outpw(0x3CE, 0x0205); // write mode 2 ...
    outpw(0x3CE, 0x0F08); // ... and a bit mask: the copy resets both
    SwapScreens();
    EXPECT_TRUE(same_picture(decode_video(), picture));
    for (int p = 0; p < 4; ++p) {
        // The bytes just before and just after the 400 rows keep the 0xFF fill, which bounds the
        // copy at both ends in each plane.
        EXPECT_EQ(vga_plane(p)[kHiresScreenOffset - 1], 0xFF);
        EXPECT_EQ(vga_plane(p)[kHiresScreenOffset + kPlaneStride], 0xFF);
    }
}

TEST_F(Present, DirtyCellsCopyWhileTheirCounterIsPositive) {
    use_hires();
    SBYTE counters[16] = {2, 0, -1, 1};
    auto fill          = [&](UBYTE v) { std::memset(WScreen, v, kWorkScreenSize); };
    // Byte of plane p, row 16 * band + r, cell c on screen.
    auto cell = [](int p, int band, int c) {
        // Cells start after the 16-byte panel strip and are 4 bytes wide and 16 rows high. This is
        // the last byte of the cell's last row, so a copy that is a row or a byte short shows up:
        // band 3, cell 3 is at 63 * 80 + 31 = 5071.
        return vga_plane(p)[kHiresScreenOffset + (16 * band + 15) * 80 + 16 + 4 * c + 3];
    };
    fill(0x11);
    ResetVGARegisters();
    SwapDirtyCells(counters, 3);
    EXPECT_EQ(cell(0, 3, 0), 0x11);
    EXPECT_EQ(cell(3, 3, 3), 0x11);
    for (int c : {1, 2, 4})
        EXPECT_EQ(cell(2, 3, c), 0) << c;
    EXPECT_EQ(cell(1, 2, 0), 0); // other bands untouched
    EXPECT_EQ(counters[0], 1);
    EXPECT_EQ(counters[1], 0);
    // A negative counter is neither copied nor counted down; it stays at -1.
    EXPECT_EQ(counters[2], -1);
    EXPECT_EQ(counters[3], 0);
    // A new fill value tells the two presents apart. Cell 0 still has a count of 1 and takes 0x22,
    // while cell 3 has reached 0 and keeps 0x11.
    fill(0x22);
    SwapDirtyCells(counters, 3);
    EXPECT_EQ(cell(3, 3, 0), 0x22); // a counter of 2 copies in two presents
    EXPECT_EQ(cell(3, 3, 3), 0x11);
    EXPECT_EQ(counters[0], 0);
    EXPECT_EQ(vga_plane(0)[kHiresScreenOffset + 3 * 16 * 80 + 15], 0); // the panel strip
}

TEST_F(Present, PanelStripGoesToTheScreenAndFromTheSecondBuffer) {
    use_hires();
    for (ULONG p = 0; p < 4; ++p)
        for (ULONG r = 0; r < 400; ++r)
            for (ULONG b = 0; b < 80; ++b)
                PanelBuffer[p * kPlaneStride + r * 80 + b] = UBYTE(p + r + b);
    CopyPanel();
    EXPECT_EQ(WScreen[3 * kPlaneStride + 399 * 80 + 15],
              PanelBuffer[3 * kPlaneStride + 399 * 80 + 15]);
    // Byte 16 is the first one right of the strip; PanelBuffer holds 2 + 10 + 16 = 28 there, so a
    // copy wider than 16 bytes would show.
    EXPECT_EQ(WScreen[2 * kPlaneStride + 10 * 80 + 16], 0);
    // Without this fill the work screen would hold 0 here, and the check below that video byte 16
    // is still 0 would prove nothing.
    std::memset(WScreen + 16, 0x77, 10); // right of the strip on row 0
    SwapPanel();
    for (ULONG p = 0; p < 4; ++p) {
        EXPECT_EQ(vga_plane(int(p))[kHiresScreenOffset + 399 * 80 + 15], UBYTE(p + 399 + 15));
        EXPECT_EQ(vga_plane(int(p))[kHiresScreenOffset + 16], 0);
    }
}

TEST_F(Present, CacheCellsAreReadFromTheRingAtTheOrigin) {
    // Each ring cell holds its own number in all its bytes.
    for (ULONG p = 0; p < 4; ++p)
        for (ULONG rr = 0; rr < 25; ++rr)
            for (ULONG rc = 0; rc < 16; ++rc)
                for (ULONG r = 0; r < 16; ++r)
                    std::memset(TileCache + p * kPlaneStride + rr * 1280 + r * 80 + rc * 4,
                                int(rr * 16 + rc), 4);
    auto view_cell = [&](int p, int col, int row, int r) {
        return WScreen[p * kPlaneStride + (row * 16 + r) * 80 + 16 + col * 4];
    };
    CacheOriginCol = 10;
    CacheOriginRow = 20;
    // The origin is added and wrapped by the ring's 16 columns and 25 rows: column 8 + 10 = 18
    // becomes 2, row 10 + 20 = 30 becomes 5. That cell's bytes hold 5 * 16 + 2 = 82.
    CopyCacheCell(8, 10);
    EXPECT_EQ(view_cell(0, 8, 10, 0), 5 * 16 + 2);
    EXPECT_EQ(view_cell(3, 8, 10, 15), 5 * 16 + 2);
    EXPECT_EQ(view_cell(0, 9, 10, 0), 0);
    // The first two arguments are a ring column and row as they stand, without the origin still
    // set above: view cell (3, 5) gets ring column 1, row 2, number 33. The rectangle is 2 cells
    // wide and 3 high, so view column 5 and row 8 stay empty.
    CopyCacheRect(1, 2, 4 + 3, 5, 2, 3); // the caller adds the panel's 4 columns
    EXPECT_EQ(view_cell(0, 3, 5, 0), 2 * 16 + 1);
    EXPECT_EQ(view_cell(3, 4, 7, 15), 4 * 16 + 2);
    EXPECT_EQ(view_cell(0, 5, 5, 0), 0);
    EXPECT_EQ(view_cell(0, 3, 8, 0), 0);
}

TEST_F(Present, LeftEdgeSaveStopsAtRow400) {
    auto edge = [&](ULONG p, ULONG row) { return WScreen + p * kPlaneStride + row * 80; };
    std::memset(WScreen, 0x5A, kWorkScreenSize);
    SaveLeftEdge(390);
    // Wiping the buffer between save and restore means that any 0x5A found afterwards was put back
    // by RestoreLeftEdge.
    std::memset(WScreen, 0, kWorkScreenSize + 8);
    RestoreLeftEdge(390);
    for (ULONG p = 0; p < 4; ++p) {
        EXPECT_EQ(edge(p, 389)[0], 0);
        EXPECT_EQ(edge(p, 390)[0], 0x5A);
        // Four bytes are kept for each row, so byte 3 comes back and byte 4 stays wiped.
        EXPECT_EQ(edge(p, 399)[3], 0x5A);
        EXPECT_EQ(edge(p, 399)[4], 0);
    }
    EXPECT_EQ(edge(1, 0)[0], 0); // row 400 of plane 0 would be plane 1's first row
    EXPECT_EQ(WScreen[kWorkScreenSize], 0);
}

TEST_F(Present, LowresPresentsAndClearsNothing) {
    bios_set_video_mode(0x12);
    ScreenMode = kScreenLowres;
    std::memset(WScreen, 0xFF, kWorkScreenSize);
    std::memset(TileCache, 0x33, 100);
    // With every counter positive, a hi-res present would copy these cells and count each one down
    // to 0.
    SBYTE counters[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    SwapScreens();
    SwapScreensVres16();
    SwapDirtyCells(counters, 0);
    SwapPanel();
    CopyCacheCell(0, 0);
    ClearScreen(0x12345678);
    ClearWScreen(WScreen, 0);
    EXPECT_EQ(counters[0], 1);
    // Byte 16 is where view cell (0, 0) starts: CopyCacheCell would have put 0x33 here and
    // ClearWScreen 0.
    EXPECT_EQ(WScreen[16], 0xFF);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(vga_plane(p)[kHiresScreenOffset], 0);
}

TEST_F(Present, McgaCopyFillsTheWindow) {
    use_mcga();
    // An odd factor makes the bytes repeat only after 256, so a copy shifted by less than that
    // does not match.
    for (ULONG i = 0; i < kMcgaSize; ++i)
        WScreen[i] = UBYTE(i * 13);
    SwapScreensMCGA();
    EXPECT_EQ(std::memcmp(lin_to_ptr(kVideoMemory), WScreen, kMcgaSize), 0);
}

} // namespace
