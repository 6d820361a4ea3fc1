// BIOS video, interrupt 10h: the modes the programs use (text mode 3, 12h,
// 13h), the attribute palette registers and screen refresh on and off.
#include "host/vga_detail.h"
#include "host/video.h"

#include "host/dpmi.h"
#include "host/machine.h"

#include <cstring>

namespace {

// The EGA's 64 colours as the BIOS loads them into DAC 0..63: bits 0-2 are
// blue, green, red at two thirds, bits 3-5 the same at one third.
void ega_colours() {
    for (int i = 0; i < 64; ++i) {
        g_vga.dac[i][0] = UBYTE(((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21);
        g_vga.dac[i][1] = UBYTE(((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21);
        g_vga.dac[i][2] = UBYTE((i & 1) * 42 + ((i >> 3) & 1) * 21);
    }
}

constexpr UBYTE kEgaAttributes[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                      0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr UBYTE kGreyRamp[16]      = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Mode 13h: the 16 text colours, a grey ramp, then a simple colour cube
// (6 x 6 x 6) and dark greys for the rest.
void mcga_colours() {
    ega_colours();
    UBYTE text[16][3];
    for (int i = 0; i < 16; ++i)
        std::memcpy(text[i], g_vga.dac[kEgaAttributes[i]], 3);
    std::memset(g_vga.dac, 0, sizeof g_vga.dac);
    std::memcpy(g_vga.dac, text, sizeof text);
    for (int i = 0; i < 16; ++i)
        g_vga.dac[16 + i][0] = g_vga.dac[16 + i][1] = g_vga.dac[16 + i][2] = kGreyRamp[i];
    for (int i = 0; i < 216; ++i) {
        g_vga.dac[32 + i][0] = UBYTE(i / 36 * 63 / 5);
        g_vga.dac[32 + i][1] = UBYTE(i / 6 % 6 * 63 / 5);
        g_vga.dac[32 + i][2] = UBYTE(i % 6 * 63 / 5);
    }
}

} // namespace

void vga_default_colours(UBYTE mode) {
    std::memset(g_vga.dac, 0, sizeof g_vga.dac);
    if (mode == 0x13) {
        mcga_colours();
        for (int i = 0; i < 16; ++i)
            g_vga.attribute[i] = UBYTE(i);
    } else {
        ega_colours();
        std::memcpy(g_vga.attribute, kEgaAttributes, 16);
    }
}

UBYTE bios_get_video_mode() {
    vga_install();
    host_poll();
    return g_vga.mode;
}

void bios_set_video_mode(UBYTE mode) {
    vga_install();
    host_poll();
    bool keep_memory = mode & 0x80;
    mode &= 0x7F;
    g_vga.mode          = mode;
    g_vga.map_mask      = 0x0F;
    g_vga.read_map      = 0;
    g_vga.gc_mode       = 0;
    g_vga.bit_mask      = 0xFF;
    g_vga.refresh       = true;
    g_vga.dirty         = true;
    g_vga.epoch         = host_clock();
    g_vga.waited_period = UINT64_MAX; // the periods count afresh from the mode set
    vga_default_colours(mode);
    if (!keep_memory) {
        std::memset(g_vga.planes, 0, sizeof g_vga.planes);
        std::memset(lin_to_ptr(kVideoMemory), 0, kVideoWindow);
    }
    host_reschedule();
}

void bios_set_palette_register(UBYTE reg, UBYTE value) {
    vga_install();
    host_poll();
    if (reg < 16) g_vga.attribute[reg] = value & 0x3F;
    g_vga.dirty = true;
    vga_note_drawn();
}

void bios_set_refresh(bool on) {
    vga_install();
    host_poll();
    g_vga.refresh = on;
    g_vga.dirty   = true;
}
