// The VGA stand-in: registers behind the ports, planar writes and reads as the
// hardware applies them, the retrace pulse on the machine's clock, BIOS video
// and the picture the player sees.
#include "host/video.h"

#include "host/dpmi.h"
#include "host/machine.h"
#include "host/ports.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Vga : public ::testing::Test {
  protected:
    void SetUp() override {
        host_reset();
        vga_reset();
    }
    void TearDown() override { vga_reset(); }

    static void map_mask(UBYTE m) { outpw(0x3C4, UWORD(0x02 | m << 8)); }
    static void gc(UBYTE index, UBYTE value) { outpw(0x3CE, UWORD(index | value << 8)); }
};

TEST_F(Vga, BiosModesReadBackAndClearMemory) {
    EXPECT_EQ(bios_get_video_mode(), 3);
    bios_set_video_mode(0x13);
    lin_to_ptr(kVideoMemory)[100] = 7;
    bios_set_video_mode(0x13);
    EXPECT_EQ(bios_get_video_mode(), 0x13);
    EXPECT_EQ(lin_to_ptr(kVideoMemory)[100], 0);
    bios_set_video_mode(0x12);
    vga_write_planar(5, 0xAA);
    bios_set_video_mode(0x12);
    EXPECT_EQ(bios_get_video_mode(), 0x12);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(vga_plane(p)[5], 0);
}

TEST_F(Vga, DacPortsTakeSixBitComponentsAndStepTheIndex) {
    outp(0x3C8, 10);
    for (UBYTE v : {1, 2, 3, 0xFF, 5, 6})
        outp(0x3C9, v);
    EXPECT_EQ(vga_dac(10, 0), 1);
    EXPECT_EQ(vga_dac(10, 2), 3);
    EXPECT_EQ(vga_dac(11, 0), 0x3F); // only six bits are kept
    EXPECT_EQ(vga_dac(11, 2), 6);
    outp(0x3C7, 11);
    EXPECT_EQ(inp(0x3C9), 0x3F);
    EXPECT_EQ(inp(0x3C9), 5);
    EXPECT_EQ(inp(0x3C9), 6);
}

TEST_F(Vga, PlanarWritesFollowMapMaskBitMaskLatchesAndWriteMode) {
    bios_set_video_mode(0x12);
    // Map mask: only the enabled planes change.
    map_mask(0x05);
    vga_write_planar(0, 0x3C);
    EXPECT_EQ(vga_plane(0)[0], 0x3C);
    EXPECT_EQ(vga_plane(1)[0], 0x00);
    EXPECT_EQ(vga_plane(2)[0], 0x3C);
    // Bit mask: the other bits come from the latches, loaded by a read.
    map_mask(0x0F);
    vga_write_planar(1, 0xF0);
    gc(8, 0x0F);
    vga_read_planar(1);
    vga_write_planar(1, 0x0F);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(vga_plane(p)[1], 0xFF) << p;
    // Write mode 2: bit p of the value fills plane p, under the bit mask.
    gc(5, 0x02);
    gc(8, 0x81);
    vga_read_planar(2);
    vga_write_planar(2, 0x0A);
    EXPECT_EQ(vga_plane(0)[2], 0x00);
    EXPECT_EQ(vga_plane(1)[2], 0x81);
    EXPECT_EQ(vga_plane(3)[2], 0x81);
    // The read map selects the plane a read returns.
    gc(4, 1);
    EXPECT_EQ(vga_read_planar(2), 0x81);
    gc(4, 0);
    EXPECT_EQ(vga_read_planar(2), 0x00);
}

TEST_F(Vga, BlockWritesAgreeWithByteWrites) {
    bios_set_video_mode(0x12);
    std::vector<UBYTE> src(40 * 3);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = UBYTE(i * 7 + 1);
    struct Case {
        UBYTE mode, mask;
    };
    for (Case c : {Case{0, 0xFF}, Case{0, 0x3C}, Case{2, 0xFF}}) {
        vga_reset();
        bios_set_video_mode(0x12);
        map_mask(0x0B);
        gc(5, c.mode);
        gc(8, c.mask);
        vga_write_rect(80, 80, src.data(), 40, 40, 3);
        std::vector<UBYTE> block[4];
        for (int p = 0; p < 4; ++p)
            block[p].assign(vga_plane(p), vga_plane(p) + 400);
        bios_set_video_mode(0x12);
        map_mask(0x0B);
        gc(5, c.mode);
        gc(8, c.mask);
        for (ULONG r = 0; r < 3; ++r)
            for (ULONG i = 0; i < 40; ++i)
                vga_write_planar(80 + r * 80 + i, src[r * 40 + i]);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(std::vector<UBYTE>(vga_plane(p), vga_plane(p) + 400), block[p])
                << "mode " << int(c.mode) << " plane " << p;
    }
    gc(4, 2);
    std::vector<UBYTE> back(40 * 3);
    vga_read_rect(80, 80, back.data(), 40, 40, 3);
    EXPECT_EQ(back[0], vga_plane(2)[80]);
    EXPECT_EQ(back[119], vga_plane(2)[80 + 2 * 80 + 39]);
}

// Rising edges of the retrace bit during one second of virtual time.
int retraces_per_second() {
    int edges = 0;
    bool was  = inp(0x3DA) & 8;
    for (uint64_t t = 0; t < kPitHz; t += 50) {
        host_advance(50);
        bool now = inp(0x3DA) & 8;
        edges += now && !was;
        was = now;
    }
    return edges;
}

TEST_F(Vga, RetracePulsesAtTheModesRefreshRate) {
    bios_set_video_mode(0x13);
    EXPECT_NEAR(retraces_per_second(), 70, 1);
    bios_set_video_mode(0x12);
    EXPECT_NEAR(retraces_per_second(), 60, 1);
}

TEST_F(Vga, IdleJumpsToTheNextRetrace) {
    bios_set_video_mode(0x12);
    while (inp(0x3DA) & 8)
        host_idle();
    uint64_t start = host_clock();
    while (!(inp(0x3DA) & 8))
        host_idle();
    EXPECT_LE(host_clock() - start, kPitHz / 60 + 20);
    EXPECT_TRUE(vga_retrace_active());
}

// A frame loop that draws almost nothing on the clock: wait for the retrace,
// then show the frame (a write to video memory, or colours). It meets each
// retrace once, at the refresh rate, in both modes and whichever way it shows.
TEST_F(Vga, AFrameLoopMeetsEachRetraceOnce) {
    struct Case {
        UBYTE mode;
        bool colours; // shows by setting a colour, not by writing memory
        int rate;
    } cases[] = {{0x13, false, 70}, {0x12, false, 60}, {0x13, true, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        bios_set_video_mode(c.mode);
        const uint64_t end = host_clock() + kPitHz;
        int frames         = 0;
        const UBYTE row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        while (host_clock() < end) {
            while (!(inp(0x3DA) & 8))
                host_idle();
            if (c.colours)
                outp(0x3C8, 1), outp(0x3C9, UBYTE(frames & 63)), outp(0x3C9, 0), outp(0x3C9, 0);
            else
                vga_write_rect(0, 8, row, 8, 8, 1);
            ++frames;
        }
        EXPECT_NEAR(frames, c.rate, 1);
    }
}

// Waits with nothing shown between them end together in one retrace, as on
// the PC; only the program's own drawing uses the retrace up.
TEST_F(Vga, WaitsThatShowNothingShareTheirRetrace) {
    bios_set_video_mode(0x13);
    while (!(inp(0x3DA) & 8))
        host_idle();
    EXPECT_TRUE(inp(0x3DA) & 8);
    const UBYTE pixel = 7;
    vga_write_rect(0, 1, &pixel, 1, 1, 1);
    EXPECT_FALSE(inp(0x3DA) & 8) << "the retrace it drew in is over to it";
    EXPECT_TRUE(vga_retrace_active()) << "though the beam is still in it";
}

TEST_F(Vga, PictureFollowsModeAttributesDacAndRefresh) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(vga_picture(px, w, h)); // text mode shows nothing here
    bios_set_video_mode(0x13);
    outp(0x3C8, 200);
    for (UBYTE v : {63, 0, 21})
        outp(0x3C9, v);
    lin_to_ptr(kVideoMemory)[321] = 200;
    ASSERT_TRUE(vga_picture(px, w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(px[321], 0xFFFF0055u);
    bios_set_refresh(false);
    EXPECT_FALSE(vga_picture(px, w, h));
    bios_set_refresh(true);

    bios_set_video_mode(0x12);
    // Pixel 9 of row 2 in colour 6: register 6 shows DAC 20 after the mode set;
    // point it at DAC 6, then give DAC 6 a colour.
    map_mask(0x06);
    vga_write_planar(2 * 80 + 1, 0x40);
    bios_set_palette_register(6, 6);
    outp(0x3C8, 6);
    for (UBYTE v : {0, 63, 0})
        outp(0x3C9, v);
    ASSERT_TRUE(vga_picture(px, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(px[2 * 640 + 9], 0xFF00FF00u);
    EXPECT_EQ(px[2 * 640 + 8], 0xFF000000u);
    EXPECT_EQ(px[2 * 640 + 10], 0xFF000000u);
}

} // namespace
